/*
 * Builds and runs the song editor, a window that is hidden and used again from song to song.
 * ShowSongEditor sets gEditIndex and gAddMode, then the form is filled from gTempSong or blanked
 * for a new song. Track edits go to the working list m_tracks, and listTracks must show the same
 * rows in the same order. OK runs storeSong, which checks the input and either calls finishStore
 * directly or leaves a PendingStore until BpmMeasure reports to onStoreMeasured. The library
 * record changes in finishStore, so Cancel just drops the pending store and hides the window.
 */
#include "library_window/frm_manual_data.h"

#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/session_end.h"
#include "frame/trace_log.h"
#include "interfaces/brv_error.h"
#include "interfaces/date_text.h"
#include "interfaces/message_box.h"
#include "interfaces/paths.h"
#include "interfaces/twips.h"
#include "library/data_operations.h"
#include "library/library_state.h"
#include "library/record_operations.h"
#include "library/song_store.h"
#include "library_window/bpm_measure.h"
#include "library_window/frm_shell.h"
#include "library_window/frm_track_dialog.h"
#include "library_window/song_grid.h"
#include "player/player_state.h"
#include "playlists/playlist_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace brv {
namespace {

// The pointer turns null when the window is destroyed, and ShowSongEditor then makes a new one. A
// hidden editor stays here and is used again.
QPointer<frmManualData> gEditor;

// The refill sorts the stored song to its new place: the highlight goes with it, so that
// the next command acts on it. A song the filters now hide leaves the current row as it is.
void selectStoredSong(qint32 index) {
  // A row above 0 counts as found. RowDarken runs either way, with the current row as the
  // fallback, but ReListSong runs just for a found song.
  const int row = FindGridRow(index);
  RowDarken(row > 0 ? row : gridCurrentRow());
  if (row > 0) ReListSong();
}

// The song being edited is no longer in the library: told, and nothing is stored.
bool editedSongGone() {
  const qint16 index = libraryState().gEditIndex;
  // The index is tested against the present count, because songs may have gone since the editor
  // opened: index 5 passes with 6 songs and fails with 5.
  if (index >= 0 && index < librarySongCount()) return false;
  PrepareMsgBox();
  msgBox(QStringLiteral("The song being edited is no longer in the library. Nothing was stored."));
  return true;
}

const QString kCueSheetFilter = QStringLiteral(
    "All Documents|*.htm;*.html;*.txt;*.rtf;*.doc;*.xls;*.pdf;*.wps;*.wpd|Word Files|*.doc|Excel Files|*.xls|"
    "Word Perfect Files|*.wpd|RTF Files|*.rtf|Text Files|*.txt|HTML Files|*.htm;*.html|Acrobat Files|*.pdf");

// Names a widget and returns it with its own type, so that it can be created, named and assigned
// in one statement.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace

frmManualData* songEditorWindow() { return gEditor; }

// Runs a step and keeps its errors from leaving a Qt slot, since exceptions must not travel
// through the event loop. A BrvError is traced and shown; another std::exception is traced without
// a message box. Whatever the step did before it threw stays done.
void frmManualData::guarded(const char* where, const std::function<void()>& step) {
  try {
    step();
  } catch (const BrvError& e) {
    WriteTrace(QStringLiteral("ERROR: ") + e.description + QStringLiteral(" |frmManualData_") +
               QLatin1String(where) + QLatin1Char('|'));
    PrepareMsgBox();
    msgBox(e.description + QStringLiteral(" (") + QString::number(e.number) + QLatin1Char(')'));
  } catch (const std::exception& e) {
    WriteTrace(QStringLiteral("ERROR: ") + QString::fromLocal8Bit(e.what()) + QStringLiteral(" |frmManualData_") +
               QLatin1String(where) + QLatin1Char('|'));
  }
}

frmManualData::frmManualData(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmManualData"));
  setWindowTitle(QStringLiteral("Data Input - Zedi Ve 1-2-3"));
  // Closing destroys the editor, whereas OK and Cancel hide it.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* row = new QHBoxLayout(this);
  auto* left = new QWidget(this);
  // buildSongFields finds this panel by its object name, so the two strings must stay the same.
  left->setObjectName(QStringLiteral("songFields"));
  row->addWidget(left);
  lookupPanel = named(new QWidget(this), "lookupPanel");
  row->addWidget(lookupPanel, 1);
  buildSongFields();
  buildLookupPanel();

  // The measuring object must exist before FillFromTemp runs, because that ends in DetectBPM,
  // which uses it.
  m_bpm = new BpmMeasure(this);
  connect(m_bpm, &BpmMeasure::measured, this, &frmManualData::onMeasured);
  connect(m_bpm, &BpmMeasure::measuredForStore, this, &frmManualData::onStoreMeasured);
  m_bpm->initialize(playerState().gSoundCard);
  m_trackDialog = new frmTrackInfo(this);
  // Enter clicks the button that m_default names; eventFilter switches it while a search field has
  // the focus.
  m_default = cmdOK;

  HideData();
  cmdGetData->setText(QStringLiteral("Data Lookup"));
  // The lists are filled before the song is shown: fillList selects the first entry, which would
  // otherwise replace the song's own type and level.
  fillList(cmbType, SongTypeList());
  fillList(cmbLevel, LevelList());
  if (libraryState().gAddMode)
    Blank();
  else
    FillFromTemp();
  if (txtCueSheet->text().trimmed().isEmpty()) {
    chkAutoSheet->setChecked(false);
    chkAutoSheet->setEnabled(false);
  } else {
    chkAutoSheet->setEnabled(true);
  }
}

frmManualData::~frmManualData() {
  // gEditTracks belongs to the library state and outlives the window, so it is emptied here.
  libraryState().gEditTracks.clear();
}

void frmManualData::buildSongFields() {
  QWidget* left = findChild<QWidget*>(QStringLiteral("songFields"));
  auto* grid = new QGridLayout(left);
  grid->setContentsMargins(0, 0, 0, 0);
  int r = 0;
  grid->addWidget(boldLabel(QStringLiteral("1 - Song Data"), left), r++, 0, 1, 3);
  // Puts a caption and its box on row r and moves r on. A caller that has to keep the label, as
  // with lblTitle, passes it in, and the caption is then not used.
  auto field = [&](const QString& caption, QWidget* box, QLabel* label = nullptr) {
    if (!label) label = new QLabel(caption, left);
    grid->addWidget(label, r, 0);
    grid->addWidget(box, r++, 1, 1, 2);
  };
  txtPart = named(new QLineEdit(left), "txtPart");
  // A label without a buddy shows its text as it stands: one ampersand.
  field(QStringLiteral("Label & #:"), txtPart);
  lblTitle = named(new QLabel(QStringLiteral("Title:"), left), "lblTitle");
  txtTitle = named(new QLineEdit(left), "txtTitle");
  field(QString(), txtTitle, lblTitle);
  txtArtistF = named(new QLineEdit(left), "txtArtistF");
  txtArtistL = named(new QLineEdit(left), "txtArtistL");
  auto* artists = new QHBoxLayout;
  artists->addWidget(txtArtistF);
  artists->addWidget(txtArtistL);
  grid->addWidget(new QLabel(QStringLiteral("Artist Name:"), left), r, 0);
  grid->addLayout(artists, r++, 1, 1, 2);
  cmbType = named(new QComboBox(left), "cmbType");
  cmbLevel = named(new QComboBox(left), "cmbLevel");
  for (QComboBox* box : {cmbType, cmbLevel}) {
    box->setEditable(true);
    // Text typed here stays in the edit box; with Qt's default policy, Enter would also add it to
    // the drop-down list.
    box->setInsertPolicy(QComboBox::NoInsert);
  }
  field(QStringLiteral("Type:"), cmbType);
  field(QStringLiteral("Dance Lists:"), cmbLevel);
  txtOccasion = named(new QLineEdit(left), "txtOccasion");
  field(QStringLiteral("Theme:"), txtOccasion);
  txtComments = named(new QPlainTextEdit(left), "txtComments");
  // Tab moves on to the next field instead of entering a tab character in the comments.
  txtComments->setTabChangesFocus(true);
  txtComments->setFixedHeight(60);
  field(QStringLiteral("Comments:"), txtComments);
  lblBPM = named(new QLineEdit(QStringLiteral("0"), left), "lblBPM");
  field(QStringLiteral("BPM:"), lblBPM);
  txtLastUsed = named(new QLineEdit(left), "txtLastUsed");
  field(QStringLiteral("Last Used:"), txtLastUsed);

  grid->addWidget(boldLabel(QStringLiteral("2 - Music Files"), left), r++, 0, 1, 3);
  lblTracks = named(new QLabel(QStringLiteral("Tracks:"), left), "lblTracks");
  listTracks = named(new QListWidget(left), "listTracks");
  listTracks->setFixedHeight(80);
  imgTrackUp = named(new QToolButton(left), "imgTrackUp");
  imgTrackUp->setArrowType(Qt::UpArrow);
  imgTrackUp->setToolTip(QStringLiteral("Move Selected Track Up One Position"));
  imgTrackDown = named(new QToolButton(left), "imgTrackDown");
  imgTrackDown->setArrowType(Qt::DownArrow);
  imgTrackDown->setToolTip(QStringLiteral("Move Selected Track Down One Position"));
  auto* arrows = new QVBoxLayout;
  arrows->addWidget(imgTrackUp);
  arrows->addWidget(imgTrackDown);
  arrows->addStretch();
  grid->addWidget(lblTracks, r, 0, Qt::AlignTop);
  grid->addWidget(listTracks, r, 1);
  grid->addLayout(arrows, r++, 2);
  cmdAddTrack = named(new QPushButton(QStringLiteral("Add Track..."), left), "cmdAddTrack");
  cmdEditTrack = named(new QPushButton(QStringLiteral("Edit Track..."), left), "cmdEditTrack");
  cmdRemoveTrack = named(new QPushButton(QStringLiteral("Remove  Track"), left), "cmdRemoveTrack");
  auto* trackButtons = new QHBoxLayout;
  trackButtons->addWidget(cmdAddTrack);
  trackButtons->addWidget(cmdEditTrack);
  trackButtons->addWidget(cmdRemoveTrack);
  grid->addLayout(trackButtons, r++, 0, 1, 3);
  setTrackButtonsEnabled(false);

  grid->addWidget(boldLabel(QStringLiteral("3 - Cue Sheet"), left), r++, 0, 1, 3);
  txtCueSheet = named(new QLineEdit(left), "txtCueSheet");
  cmdPickDoc = named(new QPushButton(QStringLiteral("Select File..."), left), "cmdPickDoc");
  grid->addWidget(new QLabel(QStringLiteral("Cue Sheet:"), left), r, 0);
  grid->addWidget(txtCueSheet, r, 1);
  grid->addWidget(cmdPickDoc, r++, 2);
  chkAutoSheet = named(new QCheckBox(QStringLiteral("Open Sheet On Load"), left), "chkAutoSheet");
  grid->addWidget(chkAutoSheet, r++, 1, 1, 2);

  lblNoOK = named(new QLabel(left), "lblNoOK");
  QPalette red = lblNoOK->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  lblNoOK->setPalette(red);
  // Room for the two lines of the note, so the window need not grow when it shows.
  lblNoOK->setMinimumHeight(2 * lblNoOK->fontMetrics().lineSpacing());
  grid->addWidget(lblNoOK, r++, 0, 1, 3);
  cmdGetData = named(new QPushButton(QStringLiteral("Data Lookup"), left), "cmdGetData");
  cmdOK = named(new QPushButton(QStringLiteral("OK"), left), "cmdOK");
  cmdOK->setDefault(true);
  cmdOK->setEnabled(false);
  cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), left), "cmdCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdGetData);
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  grid->addLayout(buttons, r++, 0, 1, 3);
  // After the last r++ this is an empty row. It takes up the spare height, so the fields stay
  // together at the top.
  grid->setRowStretch(r, 1);

  connect(txtTitle, &QLineEdit::textChanged, this, [this] { applyTitleRule(); });
  connect(txtCueSheet, &QLineEdit::textChanged, this, [this] { onCueSheetChanged(); });
  connect(cmdPickDoc, &QPushButton::clicked, this, [this] { guarded("cmdPickDoc_Click", [this] { onPickDoc(); }); });
  connect(cmdAddTrack, &QPushButton::clicked, this, [this] { guarded("cmdAddTrack_Click", [this] { onAddTrack(); }); });
  connect(cmdEditTrack, &QPushButton::clicked, this,
          [this] { guarded("cmdEditTrack_Click", [this] { onEditTrack(); }); });
  connect(cmdRemoveTrack, &QPushButton::clicked, this,
          [this] { guarded("cmdRemoveTrack_Click", [this] { onRemoveTrack(); }); });
  connect(imgTrackUp, &QToolButton::clicked, this, [this] { moveTrack(-1); });
  connect(imgTrackDown, &QToolButton::clicked, this, [this] { moveTrack(1); });
  connect(listTracks, &QListWidget::itemClicked, this, [this] {
    if (selectedTrack() >= 0) setTrackButtonsEnabled(true);
  });
  // cmdOK_Click calls guarded() itself, inside its m_storing flag, so it is not wrapped here like
  // the others.
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdGetData, &QPushButton::clicked, this, [this] { guarded("cmdGetData_Click", [this] { cmdGetData_Click(); }); });
  // The filter selects the whole name on focus, so that typing replaces the First and Last that
  // Blank() puts in.
  for (QLineEdit* box : {txtArtistF, txtArtistL}) box->installEventFilter(this);
}

QWidget* frmManualData::frameWindow() const {
  // Once attached, the MDI subwindow is what gets shown, hidden and resized; otherwise the editor
  // is its own window. The cast is needed because the method is const while callers change the
  // widget it returns.
  return m_frame ? static_cast<QWidget*>(m_frame.data()) : const_cast<frmManualData*>(this);
}

void frmManualData::attachTo(QMdiSubWindow* frame) {
  m_frame = frame;
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->setWindowTitle(windowTitle());
  frame->move(twipsToPixels(10), twipsToPixels(10));
  connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, &frmManualData::onFrameActivated);
  // The song fields alone ask for 4545 twips, and twice that, 9090, with the lookup panel beside
  // them.
  setWindowWidth(m_panelShown ? 9090 : 4545);
}

void frmManualData::setWindowWidth(int twips) {
  QWidget* frame = frameWindow();
  if (m_frame) m_frame->adjustSize();
  // The layout's minimum wins over the requested width: if the twips come to 300 pixels and the
  // layout needs 340, the window becomes 340 wide instead of squeezing its fields.
  frame->resize(std::max(twipsToPixels(twips), frame->minimumSizeHint().width()), frame->sizeHint().height());
}

void frmManualData::showEditor() {
  QWidget* frame = frameWindow();
  frame->show();
  frame->raise();
  if (m_frame && m_frame->mdiArea()) m_frame->mdiArea()->setActiveSubWindow(m_frame);
  activateWindow();
  // An editor whose frame was active already may get no activation signal, so the focus is set
  // here directly.
  onActivated();
}

void frmManualData::hideEditor() { frameWindow()->hide(); }

void frmManualData::onFrameActivated(QMdiSubWindow* window) {
  if (!m_frame) return;
  if (window == m_frame) {
    onActivated();
    return;
  }
  // Another window of the frame took the focus: the editor keeps it while it is shown,
  // unless it opened that window itself.
  if (window && m_frame->isVisible() && !SkipRefocus) {
    // The refocus waits for the event loop, so that the MDI area is not told to change its active
    // window from within its own activation signal. By then the frame may be destroyed or hidden,
    // hence the QPointer and the second visibility test.
    QPointer<QMdiSubWindow> frame = m_frame;
    QTimer::singleShot(0, this, [frame] {
      if (frame && frame->isVisible() && frame->mdiArea()) frame->mdiArea()->setActiveSubWindow(frame);
    });
  }
  // The permission lasts for one activation: the next window to come to the front is sent back
  // again unless SkipRefocus is set anew.
  SkipRefocus = false;
}

// Runs when the editor is shown and when its frame becomes active. The editor being in front ends
// any permission given to another window.
void frmManualData::onActivated() {
  SkipRefocus = false;
  txtPart->setFocus();
}

void frmManualData::fillList(QComboBox* box, const QStringList& entries) {
  box->clear();
  box->addItems(entries);
  box->setCurrentIndex(0);
}

// Red and bold mark a required field that is missing. Passing false sets plain black, not the
// colour the palette had before.
void frmManualData::setHighlighted(QLabel* label, bool highlighted) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, highlighted ? QColor(255, 0, 0) : QColor(0, 0, 0));
  label->setPalette(palette);
  QFont font = label->font();
  font.setBold(highlighted);
  label->setFont(font);
}

void frmManualData::setTrackButtonsEnabled(bool enabled) {
  cmdEditTrack->setEnabled(enabled);
  cmdRemoveTrack->setEnabled(enabled);
}

void frmManualData::FillFromTemp() {
  // While this is true applyTitleRule does nothing, so setting the title does not judge the form
  // before its tracks are loaded. The rollback also restores the flag if something here throws.
  QScopedValueRollback filling(Filling, true);
  const SongRecord& song = libraryState().gTempSong;
  txtArtistF->setText(song.ArtistFirst);
  txtArtistL->setText(song.ArtistLast);
  txtComments->setPlainText(song.Comments);
  txtLastUsed->setText(song.LastUsed == 0 ? QString() : formatShortDate(lastUsedToDateTime(song.LastUsed).date()));
  // Read back from the box, so that storeSong compares exactly what was shown with what is there
  // at OK.
  m_shownLastUsed = txtLastUsed->text();
  // A changed path runs onCueSheetChanged, which ticks or clears chkAutoSheet by the path alone.
  // The song's own AutoSheet therefore has to be applied after this call.
  txtCueSheet->setText(song.CueSheet);
  const bool hasSheet = !song.CueSheet.trimmed().isEmpty();
  chkAutoSheet->setEnabled(hasSheet);
  chkAutoSheet->setChecked(hasSheet && song.AutoSheet == 1);
  txtOccasion->setText(song.Occasion);
  txtPart->setText(song.PartNo);
  txtTitle->setText(song.Title);
  // setEditText also shows a type or level that is not in the list, and finishStore reads
  // currentText, so such a value survives an edit.
  cmbType->setEditText(song.SongType);
  cmbLevel->setEditText(song.Level);
  m_tracks.assign(song.Tracks);
  listTracks->clear();
  if (m_tracks.hasTracks())
    for (int i = 0; i < m_tracks.count(); ++i) listTracks->addItem(m_tracks.at(i).Description);
  listTracks->setCurrentRow(0);
  setTrackButtonsEnabled(m_tracks.hasTracks());
  // Until the measurement comes in, the box shows the song's stored BPM rather than what
  // it showed for the song before.
  lblBPM->setText(QString::number(song.BPM));
  DetectBPM();
  // A stored song that lacks its title or tracks (a damaged or imported record) is marked
  // as a new one would be, so that OK cannot store it so.
  Filling = false;
  applyRequiredRule(lblTracks, m_tracks.hasTracks());
  applyRequiredRule(lblTitle, !txtTitle->text().trimmed().isEmpty());
}

void frmManualData::Blank() {
  setTrackButtonsEnabled(false);
  txtArtistF->setText(QStringLiteral("First"));
  txtArtistL->setText(QStringLiteral("Last"));
  lblBPM->clear();
  txtComments->clear();
  txtCueSheet->clear();
  chkAutoSheet->setChecked(false);
  chkAutoSheet->setEnabled(false);
  txtOccasion->clear();
  txtPart->clear();
  txtTitle->clear();
  m_shownLastUsed.clear();
  listTracks->clear();
  m_tracks.clear();
  fillList(cmbType, SongTypeList());
  fillList(cmbLevel, LevelList());
  // Clearing a title box that is already empty sends no textChanged, so the marks and the OK
  // button are set here outright.
  setHighlighted(lblTitle, true);
  setHighlighted(lblTracks, true);
  DisableOK();
}

bool frmManualData::CheckOK() const { return !txtTitle->text().trimmed().isEmpty() && m_tracks.hasTracks(); }

void frmManualData::EnableOK() {
  lblNoOK->clear();
  cmdOK->setEnabled(true);
}

void frmManualData::DisableOK() {
  lblNoOK->setText(missingInfoText());
  cmdOK->setEnabled(false);
}

// The label follows its own field, but OK needs both: with tracks present and no title, the track
// label turns black while CheckOK() fails and OK is not enabled. A missing field disables OK at
// once.
void frmManualData::applyRequiredRule(QLabel* label, bool present) {
  setHighlighted(label, !present);
  if (!present)
    DisableOK();
  else if (CheckOK())
    EnableOK();
}

void frmManualData::applyTitleRule() {
  if (!Filling) applyRequiredRule(lblTitle, !txtTitle->text().trimmed().isEmpty());
}

void frmManualData::applyTrackRule() { applyRequiredRule(lblTracks, m_tracks.hasTracks()); }

// A path that is entered or changed ticks the box again, even if the user had cleared it; an empty
// path clears and disables it.
void frmManualData::onCueSheetChanged() {
  const bool hasSheet = !txtCueSheet->text().trimmed().isEmpty();
  chkAutoSheet->setEnabled(hasSheet);
  chkAutoSheet->setChecked(hasSheet);
}

void frmManualData::onPickDoc() {
  const QString current = txtCueSheet->text().trimmed();
  FilePickRequest request;
  request.title = QStringLiteral("Select Cue Sheet");
  request.folder = current.isEmpty() ? QString() : localPath(folderPart(current));
  request.filter = kCueSheetFilter;
  // Set before the dialog opens, or an activation it causes could make onFrameActivated pull the
  // editor back to the front.
  SkipRefocus = true;
  const QString chosen = pickEditorFile(request, this);
  SkipRefocus = false;  // the file dialog has closed, as after the track dialog
  // An empty result means that nothing was chosen, and the sheet already entered stays.
  if (chosen.isEmpty()) return;
  libraryState().gTempSong.CueSheet = chosen;
  txtCueSheet->setText(chosen);
}

// Reads the selection and not the current row, because a list can have a current row with nothing
// selected. Gives -1 when there is no selection.
int frmManualData::selectedTrack() const {
  const QList<QListWidgetItem*> selected = listTracks->selectedItems();
  return selected.isEmpty() ? -1 : listTracks->row(selected.first());
}

// Shared by add and edit, which set SkipRefocus first. exec() returns when the dialog has closed,
// and the track rule then runs whatever the outcome, since a first track may be what OK was
// waiting for.
void frmManualData::runTrackDialog(const QString& mode, const QString& description, const QString& fileName) {
  libraryState().gTrackMode = mode;
  m_trackDialog->preset(description, fileName);
  PrepareMsgBox();
  m_trackDialog->exec();
  // The dialog has closed and the editor is in front again without an activation of its own
  // to say so: the next window that takes the front is not one the editor opened.
  SkipRefocus = false;
  applyTrackRule();
}

void frmManualData::onAddTrack() {
  SkipRefocus = true;
  runTrackDialog(QStringLiteral("add"), QStringLiteral("Instrumental"), QString());
}

void frmManualData::onEditTrack() {
  SkipRefocus = true;
  LibraryState& st = libraryState();
  st.gEditTrackIdx = selectedTrack();
  // After a removal the buttons stay enabled while tracks remain, yet nothing is selected. The -1
  // must not reach m_tracks.at(), and with no dialog opening the permission is withdrawn.
  if (st.gEditTrackIdx < 0) {
    SkipRefocus = false;
    return;
  }
  const TrackRecord& entry = m_tracks.at(st.gEditTrackIdx);
  runTrackDialog(QStringLiteral("edit"), entry.Description, entry.FileName);
}

void frmManualData::onRemoveTrack() {
  const int i = selectedTrack();
  if (i < 0) return;
  PrepareMsgBox();
  if (msgBox(QStringLiteral("Are you sure you wish to remove the selected track?\r\nThe actual file will not be deleted."),
             MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Remove Track...")) != MsgResult::Yes)
    return;
  // The playlists follow when the song is stored, so that Cancel leaves them as they were.
  delete listTracks->takeItem(i);
  // Taking an item out can move the selection to a neighbour. It is cleared so that a second press
  // of Remove does not offer a track the user never picked.
  listTracks->clearSelection();
  listTracks->setCurrentRow(-1);
  // The same position leaves both lists; if one were missed, the rows after it would name the
  // wrong tracks.
  m_tracks.remove(i);
  if (!m_tracks.hasTracks()) setTrackButtonsEnabled(false);
  applyTrackRule();
}

// Swaps the selected track with its neighbour, -1 being up and 1 down, and rewrites both rows from
// m_tracks. With three tracks, row 0 going up gives -1 and row 2 going down gives 3, and both
// return unchanged. The selection follows the track, so repeated clicks carry it further.
void frmManualData::moveTrack(int step) {
  if (listTracks->selectedItems().size() != 1 || !m_tracks.hasTracks()) return;
  const int i = selectedTrack();
  const int j = i + step;
  if (j < 0 || j >= m_tracks.count() || j >= listTracks->count()) return;
  m_tracks.exchange(i, j);
  listTracks->item(i)->setText(m_tracks.at(i).Description);
  listTracks->item(j)->setText(m_tracks.at(j).Description);
  listTracks->setCurrentRow(j);
}

// Measures the selected track, or the first when none is selected; with no tracks, 0 is not below
// the count of 0 and nothing starts. The result arrives later in onMeasured.
void frmManualData::DetectBPM() {
  const int selected = selectedTrack();
  const int i = selected < 0 ? 0 : selected;
  if (i >= m_tracks.count()) return;
  const TrackRecord& entry = m_tracks.at(i);
  m_bpm->detect(entry.FileName, entry.Tempo);
}

void frmManualData::onMeasured(qint16 bpm) { lblBPM->setText(QString::number(bpm)); }

void frmManualData::cmdOK_Click() {
  // A second OK while the first one's message boxes or measurement run would store twice.
  if (m_storing || m_pending) return;
  // m_storing covers the time storeSong is on the stack, message boxes included; m_pending covers
  // the wait in the event loop after it has returned.
  QScopedValueRollback storing(m_storing, true);
  guarded("cmdOK_Click", [this] { storeSong(); });
}

// Checks the input and collects what the store needs in a PendingStore. A refusal returns with the
// form still open and the record untouched.
void frmManualData::storeSong() {
  LibraryState& st = libraryState();
  const bool adding = st.gAddMode;

  const QString lastUsedText = txtLastUsed->text().trimmed();
  double lastUsed = 0;
  if (!adding && !lastUsedText.isEmpty() && txtLastUsed->text() == m_shownLastUsed) {
    // The box shows only the date: an untouched box keeps the time of day as well.
    lastUsed = st.gTempSong.LastUsed;
  } else if (!lastUsedText.isEmpty()) {
    const QDateTime when = parseDateTime(lastUsedText);
    if (!when.isValid()) {
      PrepareMsgBox();
      msgBox(QStringLiteral("If you enter a value for 'Last Used' it must be a date. Otherwise leave this field blank"));
      // With the box now empty, pressing OK again stores a last-used value of 0.
      txtLastUsed->clear();
      return;
    }
    lastUsed = dateTimeToLastUsed(when);
  }
  // Asked before the measurement, so that the user does not wait for a store that cannot take
  // place.
  if (adding && !libraryHasRoomFor(1)) return;
  if (!adding && editedSongGone()) return;

  // The measurement comes first, so that the record is written in one step after it. Its
  // result comes later from the event loop; until then the form keeps what was typed.
  const std::optional<BpmBoxValue> box = bpmBoxValue(lblBPM->text());
  // finishStore reads the box again, so unusable text is corrected in the box itself.
  if (!box) lblBPM->setText(QStringLiteral("0"));
  // The track falls back to the first, as in DetectBPM. The target for the tempo is box->number,
  // while box->rounded decides whether to measure and is what the record's BPM gets.
  const PendingStore pending{adding, lastUsed, selectedTrack() < 0 ? 0 : selectedTrack(), box ? box->number : 0};
  // Measuring needs a BPM above 0 in the box and a track at the chosen position; otherwise the
  // store goes ahead at once.
  if (box && box->rounded > 0 && pending.selected < m_tracks.count()) {
    // This must be set before the measurement starts, because onStoreMeasured ignores a result
    // when nothing is pending.
    m_pending = pending;
    holdForm(true);
    m_bpm->measureForStore(m_tracks.at(pending.selected).FileName);
    return;
  }
  // No value leaves the track's tempo as it is, unlike 0, which finishStore would write.
  finishStore(pending, std::nullopt);
}

void frmManualData::onStoreMeasured(qint16 measured) {
  if (!m_pending) return;
  // Taken out before any message box can run the event loop, so that the same store cannot be
  // finished or given up a second time. From here on m_storing blocks another OK.
  const PendingStore pending = *std::exchange(m_pending, std::nullopt);
  // The form is released ahead of the guarded step, so it can be used again even if the store
  // fails.
  holdForm(false);
  guarded("cmdOK_Click", [&] {
    QScopedValueRollback storing(m_storing, true);
    if (measured > 0) {
      // The track was measured at its own speed, so the tempo follows from the wanted and the
      // measured BPM: for 126 wanted and 120 found, the call gets 126 and 120.
      finishStore(pending, tempoForTargetBpm(pending.target, measured));
      return;
    }
    PrepareMsgBox();
    msgBox(QStringLiteral("Unable to set automatic BPM on this selection.  Initial BPM settings were not "
                          "detectable. Try adjusting the tempo of this song on the Player by using the Tempo Slider."));
    lblBPM->setText(QStringLiteral("0"));
    // The song is stored all the same; the box now says 0, and the 0 passed here becomes the
    // chosen track's tempo.
    finishStore(pending, 0);
  });
}

// Called on Cancel, on closing and when another song is opened; it does nothing unless a store is
// waiting.
void frmManualData::giveUpStore() {
  if (!m_pending) return;
  m_pending.reset();
  m_bpm->giveUp();
  holdForm(false);
}

void frmManualData::holdForm(bool hold) {
  if (!hold) {
    // Enables exactly the widgets that the hold disabled, so a button that was off before it, such
    // as Edit Track without tracks, stays off. The list is emptied by the exchange, and widgets
    // destroyed meanwhile are skipped.
    for (const QPointer<QWidget>& w : std::exchange(m_held, {}))
      if (w) w->setEnabled(true);
    return;
  }
  // What was typed stays as it is until the store; Cancel (and Escape) give the store up.
  for (QWidget* w : findChildren<QWidget*>()) {
    // Cancel stays usable as the way out. The isEnabled test leaves out widgets that were off
    // already, and also the inner parts of a widget just disabled, which come back with their
    // parent.
    if (w == cmdCancel || w->focusPolicy() == Qt::NoFocus || !w->isEnabled()) continue;
    w->setEnabled(false);
    m_held.append(w);
  }
  cmdCancel->setFocus();
}

// Writes the song, directly from storeSong or after the wait. The checks that can still refuse
// come before the editor is hidden; then the record changes, and the grid highlight and the saving
// follow it.
void frmManualData::finishStore(const PendingStore& pending, std::optional<qint32> tempo) {
  LibraryState& st = libraryState();
  const bool adding = pending.adding;
  const double lastUsed = pending.lastUsed;
  const int selected = pending.selected;
  // The library may have changed while the measurement ran.
  if (!adding && editedSongGone()) return;
  // Read again instead of being carried in the PendingStore, since onStoreMeasured may have set
  // the box to 0.
  const std::optional<BpmBoxValue> box = bpmBoxValue(lblBPM->text());

  const qint32 index = adding ? makeRoomForNewSong() : st.gEditIndex;
  // Without a slot for the song this returns while the editor is still visible, so the typed text
  // is not lost.
  if (index < 0) return;
  // For a new song this replaces the negative index that ShowSongEditor had set.
  st.gEditIndex = static_cast<qint16>(index);
  m_bpm->close();
  // The editor is out of the way before the grid fills again from the store's notice.
  SkipRefocus = true;
  hideEditor();
  // An edited song changes through the song store, which tells of it (the grid fills again
  // in its order, where the song may now sort elsewhere); a new one is told by AddSong.
  const auto store = [&](const std::function<void(SongRecord&)>& change) {
    if (adding) {
      change(st.gSongs[static_cast<size_t>(index)]);
    } else {
      songStore().reviseSong(index, change);
    }
  };
  store([&](SongRecord& record) {
    // A copy, because the record's own list is replaced further down while the old one is still
    // needed to match the tracks.
    const std::vector<TrackRecord> oldTracks = adding ? std::vector<TrackRecord>{} : record.Tracks;

    SongEditorFields fields;
    fields.partNo = txtPart->text();
    fields.title = txtTitle->text();
    fields.artistFirst = txtArtistF->text();
    fields.artistLast = txtArtistL->text();
    fields.songType = cmbType->currentText();
    fields.level = cmbLevel->currentText();
    fields.occasion = txtOccasion->text();
    fields.comments = txtComments->toPlainText();
    fields.cueSheet = txtCueSheet->text();
    fields.autoSheet = chkAutoSheet->isChecked();
    fields.lastUsed = lastUsed;
    applyEditorFields(fields, record);

    // A new song has no earlier tracks that a playlist entry could name, so this concerns edited
    // songs alone.
    if (!adding) {
      // Playlist entries name tracks by position: each follows its recording.
      const PlaylistTrackChanges changes = playlistChangesFor(m_tracks, static_cast<int>(oldTracks.size()));
      for (qint32 removed : changes.removed) playlistServices().AdjustPlaylistsForRemoval(index, removed);
      if (!changes.remap.isEmpty()) playlistServices().RemapPlaylistTracks(index, changes.remap);
    }
    record.Tracks = tracksFromWorkingList(m_tracks, oldTracks);
    // The tempo is set after the track list has been rebuilt, as the assignment would overwrite
    // it. The size test covers a song without a track at that position.
    if (tempo && selected < static_cast<int>(record.Tracks.size()))
      record.Tracks[static_cast<size_t>(selected)].Tempo = *tempo;
    record.BPM = box ? box->rounded : 0;
  });

  if (!adding) {
    selectStoredSong(index);
    SaveData(frameState().gDataFile);
  } else {
    AddSong();
    selectStoredSong(index);
    // After an added song the editor opens again, blank, for the next one; after an edit it stays
    // hidden.
    ShowSongEditor(-1);
  }
}

void frmManualData::cmdCancel_Click() {
  // A store is still running behind one of its message boxes, and the form must not be hidden
  // under it.
  if (m_storing) return;
  giveUpStore();
  SkipRefocus = true;
  m_bpm->close();
  hideEditor();
}

// Handles keys that the focused widget left alone; in the comments, Enter starts a new line and
// does not come here. A plain QWidget has no default button as a QDialog does, so Enter is passed
// to m_default by hand, and nothing happens while that button is disabled.
void frmManualData::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (m_default && m_default->isEnabled()) m_default->click();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    cmdCancel->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void frmManualData::closeEvent(QCloseEvent* event) {
  // A store that shows its message boxes runs inside this window; one that waits for its
  // measurement is given up.
  if (m_storing) {
    event->ignore();
    return;
  }
  // The waiting store is dropped before the window goes, so that its result is not stored by a
  // closing editor.
  giveUpStore();
  // The session's end closes an open editor without storing its edit (nobody is there to
  // confirm it); the trace keeps what was dropped.
  if (sessionEndRequested() && frameWindow()->isVisible()) {
    WriteTrace(QStringLiteral("Session end: the song editor's edit of \"") + txtPart->text() +
               QStringLiteral("\" \"") + txtTitle->text() + QStringLiteral("\" was not stored"));
  }
  SkipRefocus = true;
  QWidget::closeEvent(event);
}

bool frmManualData::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == txtArtistF || watched == txtArtistL) {
      auto* box = static_cast<QLineEdit*>(watched);
      // Queued, because the mouse click that brought the focus would next place the cursor and
      // undo the selection.
      QMetaObject::invokeMethod(box, [box] { box->selectAll(); }, Qt::QueuedConnection);
    } else if (watched == txtSearch || watched == cmbSearch) {
      // While a search field has the focus, Enter searches instead of storing. keyPressEvent goes
      // by m_default; setDefault marks the button to match.
      m_default = cmdSearch;
      cmdSearch->setDefault(true);
      cmdOK->setDefault(false);
    } else if (watched == lstLookup && NoMatches) {
      // With no matches there is nothing to pick in the list, so the focus goes back to the search
      // text. It is queued to keep the change out of the focus event now being handled.
      QMetaObject::invokeMethod(
          txtSearch,
          [this] {
            txtSearch->setFocus();
            txtSearch->selectAll();
          },
          Qt::QueuedConnection);
    }
  } else if (event->type() == QEvent::FocusOut && (watched == txtSearch || watched == cmbSearch)) {
    // Leaving the search gives Enter back to OK. Between the two search fields the focus-out comes
    // first and the focus-in second, so Search ends up as the default again.
    m_default = cmdOK;
    cmdOK->setDefault(true);
    cmdSearch->setDefault(false);
  }
  return QWidget::eventFilter(watched, event);
}

// Opens the editor for the song at this index, or for a new song when it is negative. The state
// and gTempSong must be set before a window is made, because the constructor already fills the
// form from them.
void ShowSongEditor(qint16 index) {
  frmManualData::guarded("ShowSongEditor", [index] {
    LibraryState& st = libraryState();
    st.gEditIndex = index;
    st.gAddMode = index < 0;
    // Another song in the editor: an OK that waits for its measurement is given up.
    if (gEditor) gEditor->giveUpStore();
    if (!st.gAddMode) CopySongToTemp(index);
    const bool made = !gEditor;
    if (made) {
      auto* editor = new frmManualData;
      gEditor = editor;
      // Without a shell the editor stays a window of its own, and frameWindow() then returns the
      // editor itself.
      if (frmShell* shell = shellWindow()) editor->attachTo(shell->mdiArea()->addSubWindow(editor));
    }
    // A window made just now has shown the song already.
    if (!made) {
      if (st.gAddMode)
        gEditor->Blank();
      else
        gEditor->FillFromTemp();
    }
    gEditor->showEditor();
  });
}

}  // namespace brv
