// The library window's own controls: made once with their connections, and put in their
// places (song_grid_layout.h) whenever the window changes size.

#include "library_window/frm_song_grid.h"

#include "frame/frame_state.h"
#include "library/library_state.h"
#include "library_window/frm_song_grid_private.h"
#include "library_window/song_grid_model.h"
#include "playlists/playlist_services.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace brv {

// Makes each control once, as a child of this window, and ties it to its handler. Nearly all are
// placed later by ScaleControls, so the order here matters only where one step reads another: the
// model comes before the selection model, and every panel comes before the size hints are asked
// for at the end.
void frmSongGrid::buildControls() {
  Grid = new SongGridView(this);
  Grid->setModel(m_model);
  // Has to follow setModel: without a model the header has no sections, and hiding one would do
  // nothing.
  Grid->setColumnHidden(kColIndex, true);
  Grid->onKey = [this](QKeyEvent* e) { return onGridKey(e); };
  Grid->afterPress = [this](QMouseEvent* e, const QModelIndex& pressed) { onGridPress(e, pressed); };
  Grid->onDoubleClick = [this] { onGridDoubleClick(); };
  // A row with no song behind it has a negative songIndex and gives an empty text instead of its
  // index text.
  Grid->dragText = [this](int songRow) {
    return m_model->songIndex(songRow) >= 0 ? m_model->indexText(songRow) : QString();
  };
  Grid->onDrop = [this](const QMimeData& dropped, Qt::KeyboardModifiers keys) { OLEDragDrop(dropped, keys); };
  // Mouse and wheel events of a scrolling view arrive at its viewport, not at the view itself, so
  // the window filters the viewport, the scroll bar and the header's viewport one by one.
  Grid->viewport()->installEventFilter(this);
  Grid->verticalScrollBar()->installEventFilter(this);
  Grid->horizontalHeader()->viewport()->installEventFilter(this);
  // setModel gives the view a new selection model, so this connection must be made after it; one
  // made earlier would listen to an object the view no longer uses.
  connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { onCurrentChanged(); });

  fmeFilter = new QGroupBox(QStringLiteral("Filter Song Type"), this);
  auto* filterLayout = new QGridLayout(fmeFilter);
  filterLayout->setContentsMargins(6, 2, 6, 2);
  filterLayout->setSpacing(0);
  // Every box starts ticked, which agrees with "Show All Types" being on at the start.
  auto box = [this](const char* name, const QString& caption) {
    auto* b = new QCheckBox(caption, fmeFilter);
    b->setObjectName(QString::fromLatin1(name));
    b->setChecked(true);
    return b;
  };
  chkSC = box("chkSC", QStringLiteral("Show SC"));
  chkHD = box("chkHD", QStringLiteral("Show HD"));
  chkRD = box("chkRD", QStringLiteral("Show RD"));
  chkCLOG = box("chkCLOG", QStringLiteral("Show CLOG"));
  chkOther = box("chkOther", QStringLiteral("Show Other"));
  chkShowAll = box("chkShowAll", QStringLiteral("Show All Types"));
  // chkShowAll stays out of this list: it has its own handler, and the loop below disables
  // whatever is listed.
  d->typeBoxes = {chkSC, chkHD, chkRD, chkCLOG, chkOther};
  filterLayout->addWidget(chkSC, 0, 0);
  filterLayout->addWidget(chkHD, 1, 0);
  filterLayout->addWidget(chkRD, 2, 0);
  filterLayout->addWidget(chkCLOG, 0, 1);
  filterLayout->addWidget(chkOther, 1, 1);
  filterLayout->addWidget(chkShowAll, 2, 1);
  // The single types cannot be clicked while all types are shown. The signal is clicked, not
  // toggled, so ticking a box from code does not run the handler as if the user had done it.
  for (QCheckBox* b : d->typeBoxes) {
    b->setEnabled(false);
    connect(b, &QCheckBox::clicked, this, [this, b] { onFilterClicked(b); });
  }
  connect(chkShowAll, &QCheckBox::clicked, this, [this] { onShowAllClicked(); });

  fmeSong = new QGroupBox(QStringLiteral("This Song's Tracks:"), this);
  auto* songLayout = new QGridLayout(fmeSong);
  songLayout->setContentsMargins(6, 2, 6, 4);
  songLayout->setSpacing(3);
  listTracks = new QListWidget(fmeSong);
  listTracks->setObjectName(QStringLiteral("listTracks"));
  listTracks->setMinimumWidth(100);
  cmdLoadTrack = new QPushButton(QStringLiteral("&Load Selected Track"), fmeSong);
  cmdLoadTrack->setObjectName(QStringLiteral("cmdLoadTrack"));
  cmdAddTrackToPList = new QPushButton(QStringLiteral("&Add Track to Playlist"), fmeSong);
  cmdAddTrackToPList->setObjectName(QStringLiteral("cmdAddTrackToPList"));
  cmdViewSheet = new QPushButton(QStringLiteral("&View Cue Sheet"), fmeSong);
  cmdViewSheet->setObjectName(QStringLiteral("cmdViewSheet"));
  chkSheet = new QCheckBox(QStringLiteral("&Open Sheet on Load"), fmeSong);
  chkSheet->setObjectName(QStringLiteral("chkSheet"));
  chkSheet->setEnabled(false);
  // The list spans the four rows that hold the buttons and the check box, and the stretch on its
  // column gives it the spare width.
  songLayout->addWidget(listTracks, 0, 0, 4, 1);
  songLayout->addWidget(cmdLoadTrack, 0, 1);
  songLayout->addWidget(cmdAddTrackToPList, 1, 1);
  songLayout->addWidget(cmdViewSheet, 2, 1);
  songLayout->addWidget(chkSheet, 3, 1);
  songLayout->setColumnStretch(0, 1);
  connect(cmdLoadTrack, &QPushButton::clicked, this, [this] { LoadSelectedSong(-1); });
  connect(cmdAddTrackToPList, &QPushButton::clicked, this, [this] { ClickAddtoPlayList(); });
  connect(cmdViewSheet, &QPushButton::clicked, this, [this] {
    // The song is looked up at the moment of the click, and nothing opens when the current row has
    // no song.
    if (const SongRecord* song = librarySong(currentSong()))
      showSheet(song->CueSheet);
  });
  // Unlike the filter boxes this one uses toggled, so a change made from code reaches
  // onSheetToggled too.
  connect(chkSheet, &QCheckBox::toggled, this, [this](bool on) { onSheetToggled(on); });
  // Qt reports row -1 when the list has no current line, for example after it is cleared, and both
  // track buttons then go grey.
  connect(listTracks, &QListWidget::currentRowChanged, this, [this](int row) {
    cmdAddTrackToPList->setEnabled(row >= 0);
    cmdLoadTrack->setEnabled(row >= 0);
  });
  connect(listTracks, &QListWidget::itemDoubleClicked, this,
          [this] { LoadSelectedSong(-1, true); });

  cmdPrint = new QPushButton(QStringLiteral("Print Library"), this);
  cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  connect(cmdPrint, &QPushButton::clicked, this,
          [this] { showSheet(frameState().path(QStringLiteral("\\songlibrary.htm"))); });
  RunBPMDetection = new QPushButton(QStringLiteral("Run BPM Detection"), this);
  RunBPMDetection->setObjectName(QStringLiteral("RunBPMDetection"));
  connect(RunBPMDetection, &QPushButton::clicked, this, &frmSongGrid::RunBpmScan);
  // The "#" target only makes the text clickable: the label emits linkActivated and opens nothing
  // by itself.
  lblWhat = new QLabel(QStringLiteral("<a href=\"#\">What's this?</a>"), this);
  lblWhat->setObjectName(QStringLiteral("lblWhat"));

  lblSongCountLabel = new QLabel(this);
  lblSongCountLabel->setObjectName(QStringLiteral("lblSongCountLabel"));
  lblFilteredSongsLabel = new QLabel(this);
  lblFilteredSongsLabel->setObjectName(QStringLiteral("lblFilteredSongsLabel"));
  lblTotalCueSheets = new QLabel(this);
  lblTotalCueSheets->setObjectName(QStringLiteral("lblTotalCueSheets"));

  pctInfo = new QFrame(this);
  pctInfo->setObjectName(QStringLiteral("pctInfo"));
  pctInfo->setFrameShape(QFrame::Box);
  // The panel floats over the grid in no layout, so it must paint its own background or the
  // controls beneath would show through.
  pctInfo->setAutoFillBackground(true);
  auto* infoLayout = new QVBoxLayout(pctInfo);
  auto* infoTitle = new QLabel(QStringLiteral("RUN BPM DETECTION"), pctInfo);
  QFont bold = infoTitle->font();
  bold.setBold(true);
  infoTitle->setFont(bold);
  auto* infoText = new QLabel(
      QStringLiteral("By clicking this button, the system will detect the BPM settings on each "
                     "of your songs based on the last saved tempo settings.  This may take a few "
                     "minutes depending on the size of your library."),
      pctInfo);
  infoText->setWordWrap(true);
  Label2 = new QLabel(QStringLiteral("<a href=\"#\">Close</a>"), pctInfo);
  Label2->setObjectName(QStringLiteral("Label2"));
  infoLayout->addWidget(infoTitle);
  infoLayout->addWidget(infoText);
  infoLayout->addWidget(Label2, 0, Qt::AlignRight);
  pctInfo->resize(300, 140);
  pctInfo->hide();
  // The panel is centred each time it opens, since ScaleControls does not move it. In a window 900
  // by 600 it goes to (900 - 300) / 2 = 300 and (600 - 140) / 2 = 230. It is raised because
  // controls made later would otherwise lie above it.
  connect(lblWhat, &QLabel::linkActivated, this, [this] {
    pctInfo->move((width() - pctInfo->width()) / 2, (height() - pctInfo->height()) / 2);
    pctInfo->raise();
    pctInfo->show();
  });
  connect(Label2, &QLabel::linkActivated, pctInfo, &QWidget::hide);
  buildBpmPanel();

  // The window's keys, whichever of its controls has the focus. F10 has never had a command.
  auto* f11 = new QShortcut(QKeySequence(Qt::Key_F11), this);
  // The default context would let the key work anywhere in the top-level window; this one asks for
  // the focus to be in this widget or one of its children.
  f11->setContext(Qt::WidgetWithChildrenShortcut);
  connect(f11, &QShortcut::activated, this, [this] { showSheet(frameState().gInstructionsFile); });
  auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
  f12->setContext(Qt::WidgetWithChildrenShortcut);
  connect(f12, &QShortcut::activated, this, [] { playlistServices().showBreakTimer(); });

  // Must stay last: panelLayout reads the size hints of controls made above, and their pointers
  // have to be set by then.
  setMinimumSize(smallestGridWindowSize(panelLayout()));
  resize(minimumSize());
}

// ---------------------------------------------------------------------------------------
// Layout

void frmSongGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ScaleControls();
}

// Asks the controls for their hints on every call, so a changed font or caption counts at the next
// layout. The height of one counter label stands for all three.
GridPanelLayout frmSongGrid::panelLayout() const {
  GridPanelHints hints;
  hints.filter = fmeFilter->sizeHint();
  hints.song = fmeSong->sizeHint();
  hints.songMinimum = fmeSong->minimumSizeHint();
  hints.print = cmdPrint->sizeHint();
  hints.bpm = RunBPMDetection->sizeHint();
  hints.what = lblWhat->sizeHint();
  hints.labelHeight = lblSongCountLabel->sizeHint().height();
  return gridPanelLayout(hints);
}

// Places the controls for the present window size and, if allowed, scales the grid's columns with
// it. Does nothing until gridReady is set, so the resize events of the window's construction leave
// the columns alone.
void frmSongGrid::ScaleControls(bool columns) {
  if (!d->gridReady) return;
  // The basis, not the grid's width now: a layout that left the columns alone (before the
  // window had its stored size) does not change what they are shares of.
  const int basis = d->columnsBasis > 0 ? d->columnsBasis : Grid->width();
  // The widths are read before the grid gets its new geometry. Column k is kept at index k - 1, so
  // column 1 is at index 0.
  GridColumnWidths widths{};
  for (int k = 1; k <= kGridColumns; ++k) widths[static_cast<size_t>(k - 1)] = Grid->columnWidth(k);

  const GridControlPlaces at = placeGridControls(size(), panelLayout());
  Grid->setGeometry(at.grid);
  fmeSong->setGeometry(at.song);
  fmeFilter->setGeometry(at.filter);
  cmdPrint->setGeometry(at.print);
  RunBPMDetection->setGeometry(at.bpm);
  lblWhat->setGeometry(at.what);
  // The labels must stand in the same order as the places in at.counters, which are matched by
  // index.
  const std::array<QLabel*, 3> counters = {lblSongCountLabel, lblFilteredSongsLabel,
                                           lblTotalCueSheets};
  for (size_t i = 0; i < counters.size(); ++i) counters[i]->setGeometry(at.counters[i]);

  const int gridWidth = at.grid.width();
  // With columns false, or when columnsFollowGrid says no, both the widths and their basis stay as
  // they were.
  if (columns && columnsFollowGrid(width(), d->lastLayoutWidth, widths, gridWidth)) {
    const GridColumnWidths scaled = scaledColumnWidths(
        widths, basis, gridWidth, Grid->horizontalHeader()->defaultSectionSize());
    for (int k = 1; k <= kGridColumns; ++k)
      Grid->setColumnWidth(k, scaled[static_cast<size_t>(k - 1)]);
    // The basis moves only together with the widths. A column of 150 in a basis of 600 is a
    // quarter; scaled to 200 in a grid of 800 it must be measured against 800, or the next layout
    // would take it for a third.
    d->columnsBasis = gridWidth;
  }
  // Noted after every layout, even one that left the columns alone, since the next call compares
  // the window's width with it.
  d->lastLayoutWidth = width();
}

}  // namespace brv
