/*
 * Keeps one song table, its side panel and its filter boxes in step with the shared library,
 * filter, sort and player state. A filter change rebuilds the model's rows, restores the current
 * cell and then reloads the panel from the row's song. Keys and mouse presses move the current
 * cell, the dark row and the active column together. The code moves the cell itself while d->busy
 * is set, because onCurrentChanged would otherwise answer its own moves. Rows here are grid rows
 * counted from 1, turned into model rows by songRowOf and back by gridRowOf.
 */
#include "library_window/frm_song_grid.h"

#include "cue_sheets/cue_sheet_services.h"
#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/startup_state.h"
#include "frame/trace_log.h"
#include "interfaces/brv_error.h"
#include "interfaces/clock.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "interfaces/paths.h"
#include "interfaces/twips.h"
#include "library/library_state.h"
#include "library/song_store.h"
#include "library_window/frm_song_grid_private.h"
#include "library_window/grid_bpm_scan.h"
#include "library_window/song_grid_model.h"
#include "library_window/song_grid_rows.h"
#include "library_window/song_grid_rules.h"
#include "library_window/song_grid_state.h"
#include "player/player_services.h"
#include "player/player_state.h"
#include "playlists/playlist_services.h"
#include "playlists/playlist_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace brv {
namespace {

frmSongGrid* gGridWindow = nullptr;

// One wheel notch.
constexpr int kNotch = 120;

// The heading texts when start-up has not set them (tests, a window made on its own).
const QStringList kDefaultHeadings = {
    QStringLiteral("TITLE"),      QStringLiteral("LABEL & #"), QStringLiteral("ARTIST"),
    QStringLiteral("TYPE"),       QStringLiteral("DANCE LISTS"), QStringLiteral("THEME"),
    QStringLiteral("BPM"),        QStringLiteral("LAST USED"), QStringLiteral("COMMENTS")};

// The mouse-key flags the wheel has always passed along: left 1, right 2, Shift 4, Ctrl 8,
// middle 16.
qint32 wheelKeys(const QWheelEvent* event) {
  qint32 keys = 0;
  if (event->buttons() & Qt::LeftButton) keys |= 1;
  if (event->buttons() & Qt::RightButton) keys |= 2;
  if (event->modifiers() & Qt::ShiftModifier) keys |= 4;
  if (event->modifiers() & Qt::ControlModifier) keys |= 8;
  if (event->buttons() & Qt::MiddleButton) keys |= 16;
  return keys;
}

// Holds a flag set for a scope.
class FlagScope {
 public:
  // The old value is kept, not assumed to be false, so scopes can nest: RowDarken called from a
  // handler that already holds d->busy leaves it set when it returns.
  explicit FlagScope(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
  ~FlagScope() { m_flag = m_was; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& m_flag;
  bool m_was;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// The window

frmSongGrid::frmSongGrid(QWidget* parent)
    : QWidget(parent), m_model(new SongGridModel(this)), d(std::make_unique<Private>()),
      m_scan(std::make_unique<BpmScanData>()) {
  setObjectName(QStringLiteral("frmSongGrid"));
  setWindowTitle(QStringLiteral("Song Library"));
  m_model->setHeadings(kDefaultHeadings);
  buildControls();
  gGridWindow = this;
}

frmSongGrid::~frmSongGrid() {
  // Only the window the pointer still names clears it. If a newer grid window has taken its place,
  // deleting the older one must not lose the newer.
  if (gGridWindow == this) gGridWindow = nullptr;
}

frmSongGrid* songGridWindow() { return gGridWindow; }

QWidget* frmSongGrid::frameWindow() const {
  // Inside the MDI area the movable frame is the parent QMdiSubWindow. Without such a parent the
  // widget is its own frame, so geometry can be read and set the same way in both cases.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<frmSongGrid*>(this);
}

// ---------------------------------------------------------------------------------------
// Current cell, rows, headings

int frmSongGrid::currentRow() const {
  const QModelIndex index = Grid->currentIndex();
  return index.isValid() ? gridRowOf(index.row()) : 0;
}

int frmSongGrid::currentColumn() const {
  const QModelIndex index = Grid->currentIndex();
  return index.isValid() ? index.column() : 0;
}

// The scroll bar's value is read as a model row, which holds only while the view scrolls by whole
// rows and not by pixels.
int frmSongGrid::topRow() const { return gridRowOf(Grid->verticalScrollBar()->value()); }

int frmSongGrid::rowCount() const { return m_model->rowCount(); }

QString frmSongGrid::indexText(int row) const { return m_model->indexText(songRowOf(row)); }

qint32 frmSongGrid::currentSong() const { return m_model->songIndex(songRowOf(currentRow())); }

const QString& frmSongGrid::typedText() const { return d->typed.text(); }

QList<QStringList> frmSongGrid::visibleRows() const {
  QList<QStringList> rows;
  for (int r = 0; r < m_model->rowCount(); ++r) {
    QStringList cells;
    for (int c = kColTitle; c < kGridColumnCount; ++c)
      cells.append(m_model->data(m_model->index(r, c)).toString());
    rows.append(cells);
  }
  return rows;
}

void frmSongGrid::setCurrentCell(int row, int col) {
  // A row outside 1 to rowCount() is dropped without a word, so callers may pass 0 or a stale row.
  // The column is clamped instead, which keeps the index column 0 from becoming current through
  // here.
  if (row < 1 || row > m_model->rowCount()) return;
  col = std::clamp(col, 1, kGridColumnCount - 1);
  // NoUpdate moves the current cell but leaves the selection alone; the dark row is drawn from the
  // model's highlight row, not from Qt's selection.
  Grid->selectionModel()->setCurrentIndex(m_model->index(songRowOf(row), col),
                                          QItemSelectionModel::NoUpdate);
}

bool frmSongGrid::rowVisible(int row) const {
  const int y = Grid->rowViewportPosition(songRowOf(row));
  // A row cut off at either edge counts as not visible. With a viewport 100 pixels high and rows
  // of 20, a row at y 80 passes (80 + 20 = 100) and one at y 81 does not.
  return y >= 0 && y + Grid->rowHeight(songRowOf(row)) <= Grid->viewport()->height();
}

int frmSongGrid::FindGridRow(qint32 song) const { return gridRowOf(m_model->rowOfSong(song)); }

void frmSongGrid::redrawSong(qint32 song) { m_model->songChanged(song); }

void frmSongGrid::MarkActiveColumn(int col) {
  if (col < 1) return;
  m_model->setActiveColumn(col);
  songGridState().gActiveCol = static_cast<qint16>(col);
  // The type-ahead's texts are ready before the first key.
  if (m_model->showsSongs()) m_model->foldedTexts(col);
}

void frmSongGrid::GridReLight() { m_model->setHighlightRow(-1); }

void frmSongGrid::RowDarken(int row) {
  // Being busy keeps the cell move below from coming back through onCurrentChanged. A row that is
  // not wholly in view is scrolled towards the top, and gDarkRow is noted last so that
  // onCurrentChanged can later tell a real row change from a mere column change.
  FlagScope busy(d->busy);
  if (row < 1 || row > m_model->rowCount()) return;
  setCurrentCell(row, currentColumn() > 0 ? currentColumn() : 1);
  if (!rowVisible(row)) Grid->verticalScrollBar()->setValue(songRowOf(row));
  m_model->setHighlightRow(songRowOf(row));
  songGridState().gDarkRow = static_cast<qint16>(row);
}

// ---------------------------------------------------------------------------------------
// Building, filling and sorting

void frmSongGrid::InitGrid() {
  d->gridReady = false;
  FlagScope busy(d->busy);
  SongGridState& st = songGridState();
  const QStringList& names = startupState().gFieldNames;
  // Column 0 holds the song index and has no name of its own, so start-up's names are taken only
  // when there is exactly one for each other column; any other count gives the defaults.
  m_model->setHeadings(names.size() == kGridColumnCount - 1 ? names : kDefaultHeadings);

  // Without grid.cfg the window's own layout stands.
  GridSettings settings = GridSettings::builtIn();
  const QString file = frameState().gGridFile;
  if (!file.isEmpty() && fileExists(file)) loadGridSettings(file, &settings);
  // This has to come before the first fill: it sets the sort column and type that FillGrid sorts
  // by.
  applyGridSettings(settings);

  if (!libraryState().gLibraryEmpty) {
    setCurrentCell(1, 1);
    RefreshGrid();
    st.gActiveCol = 1;
    MarkActiveColumn(st.sort.gSortCol);
  } else {
    FillGrid();
    MarkActiveColumn(1);
  }
  RowDarken(1);
  d->gridReady = true;
  // The controls find their places; the columns keep the widths just read.
  ScaleControls(false);
}

void frmSongGrid::RefreshGrid() {
  // The fill comes first because the side panel is looked up through the current row, and a refill
  // can put another song on that row.
  FillGrid();
  ReListSong();
}

void frmSongGrid::FillGrid() {
  LibraryState& lib = libraryState();
  SongGridState& st = songGridState();
  FlagScope busy(d->busy);
  // Row and column are read before the model gets new content. It is the row number that is kept,
  // not the song.
  const int keepRow = currentRow();
  int keepCol = currentColumn();

  GridFill fill = fillGridRows(lib.gSongs, lib.gLibraryEmpty,
                               TypeFilterView(startupState().gTypeFilter));
  const int keepHighlight = m_model->highlightRow();
  bool tellAllFiltered = false;
  switch (fill.content) {
    case GridContent::AllFiltered:
      cmdViewSheet->setEnabled(false);
      cmdAddTrackToPList->setEnabled(false);
      cmdLoadTrack->setEnabled(false);
      emit addToPlaylistEnabled(false);
      m_model->setContent(GridContent::AllFiltered, {});
      tellAllFiltered = true;
      break;
    case GridContent::Songs: {
      cmdAddTrackToPList->setEnabled(true);
      cmdLoadTrack->setEnabled(true);
      emit addToPlaylistEnabled(true);
      std::vector<qint32> rows;
      std::vector<QString> folded;
      if (!lib.gSortKeys.isEmpty()) {
        // The brv:: prefix is needed: the member function of the same name hides the free function
        // inside this class.
        rows = brv::SortGridByKeyList(lib.gSortKeys, lib.gSongs,
                                      TypeFilterView(startupState().gTypeFilter));
        // A key list stands for a two-column order, so the cursor returns to the active column.
        // After a plain sort it returns to the sorted column.
        keepCol = st.gActiveCol;
      } else {
        // The plain sort also hands back the folded texts it made for the sort column, and the
        // model takes them over with the rows.
        rows = std::move(fill.rows);
        sortGridRows(rows, lib.gSongs, st.sort.gSortCol, st.sort.gSortType, st.sort.gSortDir,
                     &folded);
        keepCol = st.sort.gSortCol;
      }
      m_model->setContent(GridContent::Songs, std::move(rows), st.sort.gSortCol, std::move(folded));
      break;
    }
    case GridContent::EmptyLibrary:
      m_model->setContent(GridContent::EmptyLibrary, {});
      break;
  }
  if (m_model->showsSongs() && st.gActiveCol > 0) m_model->foldedTexts(st.gActiveCol);
  // The grid keeps its current row number and the highlight across a refill.
  if (keepRow > 0) setCurrentCell(std::min(keepRow, m_model->rowCount()), keepCol);
  // The highlight is a model row counted from 0, hence "less than" here, while the current row
  // above is counted from 1. With 8 rows left, an old current row 12 becomes row 8, but a
  // highlight at 11 is not put back.
  if (keepHighlight >= 0 && keepHighlight < m_model->rowCount())
    m_model->setHighlightRow(keepHighlight);

  st.gShownCount = fill.content == GridContent::Songs ? fill.shownCount : 0;
  st.gSheetCount = fill.content == GridContent::Songs ? fill.sheetCount : 0;
  const qint64 total = lib.gLibraryEmpty ? 0 : static_cast<qint64>(lib.gSongs.size());
  lblSongCountLabel->setText(QStringLiteral("Total Songs In Library: ") + QString::number(total));
  lblFilteredSongsLabel->setText(QStringLiteral("Total Songs Shown (after Filtering): ") +
                                 QString::number(st.gShownCount));
  showSheetCount();
  // The message waits until the rows, buttons and counters are all up to date, so the window
  // behind it already shows the filtered state.
  if (tellAllFiltered) msgBox(kAllSongsFilteredMessage);
}

void frmSongGrid::showSheetCount() {
  lblTotalCueSheets->setText(QStringLiteral("Songs with Cue Sheets: ") +
                             QString::number(songGridState().gSheetCount));
}

void frmSongGrid::ReListSong() {
  if (m_model->content() == GridContent::AllFiltered) return;
  // With no current row, the first one is taken. The move is made under the busy flag because
  // onCurrentChanged calls this method itself and would fill the panel twice.
  if (currentRow() == 0 && m_model->rowCount() > 0) {
    {
      FlagScope busy(d->busy);
      setCurrentCell(1, 1);
    }
    if (songGridState().gDarkRow != 1) RowDarken(1);
  }
  const qint32 index = currentSong();
  const SongRecord* song = librarySong(index);
  if (!song) return;
  if (!song->CueSheet.isEmpty()) {
    cmdViewSheet->setEnabled(true);
    chkSheet->setEnabled(true);
    // A negative AutoSheet is turned positive once its song is shown with a cue sheet, so -1
    // becomes 1, and the change goes through the song store. The record pointer is read again just
    // below, so it has to stay valid across that call.
    if (song->AutoSheet < 0) {
      songStore().changeSong(index, [](SongRecord& s) { s.AutoSheet = static_cast<qint16>(-s.AutoSheet); });
    }
    chkSheet->setChecked(song->AutoSheet != 0);
  } else {
    cmdViewSheet->setEnabled(false);
    chkSheet->setEnabled(false);
    chkSheet->setChecked(false);
  }
  // Items are added in the order of the song's tracks, so the list row doubles as the track number
  // that loading and adding to a playlist pass on. For a song without tracks the list ends up with
  // no current row.
  listTracks->clear();
  for (const TrackRecord& track : song->Tracks) listTracks->addItem(track.Description);
  listTracks->setCurrentRow(0);
}

void frmSongGrid::SortGrid(int col) {
  SongGridState& st = songGridState();
  // Sorts a copy of the rows already shown, without filtering again. When the sort is turned down,
  // the model keeps its old order.
  std::vector<qint32> rows = m_model->rows();
  std::vector<QString> folded;
  if (!sortRowsByHeading(st.sort, rows, libraryState().gSongs, col, m_model->showsSongs(), &folded))
    return;
  m_model->setContent(GridContent::Songs, std::move(rows), col, std::move(folded));
  if (st.gActiveCol > 0) m_model->foldedTexts(st.gActiveCol);
}

void frmSongGrid::SortGridByKeyList(const QString& keys) {
  const LibraryState& lib = libraryState();
  if (lib.gLibraryEmpty) {
    m_model->setContent(GridContent::EmptyLibrary, {});
    return;
  }
  m_model->setContent(GridContent::Songs,
                      brv::SortGridByKeyList(keys, lib.gSongs,
                                             TypeFilterView(startupState().gTypeFilter)));
}

// ---------------------------------------------------------------------------------------
// Filters and the sheet box

QString frmSongGrid::filterKey(const QCheckBox* box) const {
  // The box's position in typeBoxes is its position in kTypeFilterKeys, so the two must keep the
  // same order. A box that is not in the list gives an empty key.
  const int i = static_cast<int>(d->typeBoxes.indexOf(const_cast<QCheckBox*>(box)));
  return i >= 0 ? kTypeFilterKeys[i] : QString();
}

void frmSongGrid::setFilterBoxesEnabled(bool enabled) {
  for (QCheckBox* box : d->typeBoxes) box->setEnabled(enabled);
}

void frmSongGrid::onFilterClicked(QCheckBox* box) {
  const auto keepGoing = [] {
    return msgBox(kSecondSortWarning, MsgButtons::YesNo, MsgIcon::None,
                  QStringLiteral("Warning")) == MsgResult::Yes;
  };
  if (!applyTypeFilterClick(startupState().gTypeFilter, libraryState().gSortKeys, filterKey(box),
                            box->isChecked(), keepGoing)) {
    // The box goes back to what the filter still says.
    QSignalBlocker quiet(box);
    box->setChecked(false);
    return;
  }
  // A refill is needed only here: on the refused path the filter was left as it was and the rows
  // still match it.
  RefreshGrid();
}

void frmSongGrid::onShowAllClicked() {
  SongGridState& st = songGridState();
  // Unticking chkShowAll or ticking boxes from inside this method must not start it again.
  if (st.gShowAllBusy) return;
  FlagScope busy(st.gShowAllBusy);
  if (!chkShowAll->isChecked()) {
    setFilterBoxesEnabled(true);
    return;
  }
  // setChecked does not emit clicked, so the click handler is called by hand for each box that was
  // off. Each accepted box refills the grid, and a refused one is switched off again while the
  // loop goes on to the next.
  for (QCheckBox* box : d->typeBoxes) {
    if (box->isChecked()) continue;
    box->setChecked(true);
    onFilterClicked(box);
  }
  // A type refused at the warning stays off, so "Show All Types" would not be true: the
  // boxes stay usable instead of locked.
  for (QCheckBox* box : d->typeBoxes) {
    if (!box->isChecked()) {
      QSignalBlocker quiet(chkShowAll);
      chkShowAll->setChecked(false);
      return;
    }
  }
  setFilterBoxesEnabled(false);
}

void frmSongGrid::onSheetToggled(bool checked) {
  // The value goes to whichever song is current at that moment, so the current cell must already
  // be on the right row before the box changes state.
  songStore().changeSong(currentSong(), [checked](SongRecord& song) { song.AutoSheet = checked ? 1 : 0; });
}

// ---------------------------------------------------------------------------------------
// Row changes, keys, the mouse

void frmSongGrid::onCurrentChanged() {
  if (d->busy) return;
  FlagScope busy(d->busy);
  SongGridState& st = songGridState();
  const int col = currentColumn();
  // A new column ends the type-ahead text, as that text was matched against the old column. Column
  // 0 is never made active; the cell is sent to column 1 instead.
  if (col != st.gActiveCol) {
    if (col > 0)
      MarkActiveColumn(col);
    else
      setCurrentCell(currentRow(), 1);
    d->typed.clear();
  }
  // Moving sideways within the dark row skips the panel reload, which also keeps the track picked
  // in the list.
  if (currentRow() != st.gDarkRow) {
    RowDarken(currentRow());
    ReListSong();
  }
}

bool frmSongGrid::onGridKey(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Left || key == Qt::Key_Right) {
    // While a song plays the arrows belong to the player.
    if (playerState().gPlaying) return true;
    const int col = currentColumn();
    // The step stops at column 1 and at the last column; it does not wrap round, and the index
    // column cannot be reached.
    const int next = key == Qt::Key_Left ? (col > 1 ? col - 1 : col)
                                         : (col < kGridColumnCount - 1 ? col + 1 : col);
    if (next != col && currentRow() > 0) {
      setCurrentCell(currentRow(), next);
      MarkActiveColumn(next);
    }
    return true;
  }
  // Shift and the keypad flag are ignored so that capitals and keypad digits still count as
  // typing, while a Ctrl or Alt combination does not.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  const QString text = event->text();
  if (mods == Qt::NoModifier && text.size() == 1 && text[0].isPrint()) {
    typeAhead(text[0]);
    return true;
  }
  // Keys that carry text but were not typed ahead, such as Enter or Backspace, end the typed text.
  // Keys without text, such as Shift alone or the up and down arrows, leave it standing.
  if (!text.isEmpty()) d->typed.clear();
  return false;
}

void frmSongGrid::typeAhead(QChar c) {
  SongGridState& st = songGridState();
  if (st.gActiveCol == 0) return;
  // The clock's counter and its frequency go in with each character, so the typed text can depend
  // on the time between keys. Without a match the current row stays where it is.
  const QString typed = d->typed.key(c, clock().counter(), clock().counterFrequency());
  if (typed.isEmpty()) return;
  const int songRow = typeAheadRow(m_model->rows(), libraryState().gSongs, st.gActiveCol, typed,
                                   &m_model->foldedTexts(st.gActiveCol));
  if (songRow < 0) return;
  const int row = gridRowOf(songRow);
  {
    FlagScope busy(d->busy);
    setCurrentCell(row, currentColumn() > 0 ? currentColumn() : st.gActiveCol);
  }
  ReListSong();
  RowDarken(row);
}

void frmSongGrid::onGridPress(QMouseEvent* event, const QModelIndex& index) {
  if (!index.isValid()) return;
  const int row = gridRowOf(index.row());
  if (event->button() == Qt::RightButton) {
    if (libraryState().gLibraryEmpty || !m_model->showsSongs()) return;
    {
      FlagScope busy(d->busy);
      setCurrentCell(row, currentColumn() > 0 ? currentColumn() : 1);
    }
    // The clicked row becomes current and its panel is loaded before the menu is asked for, so a
    // menu command acts on the song under the mouse.
    RowDarken(row);
    ReListSong();
    emit contextMenuRequested(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  FlagScope busy(d->busy);
  MarkActiveColumn(index.column());
  songGridState().gDarkRow = static_cast<qint16>(row);
  GridReLight();
  setCurrentCell(row, 1);
  RowDarken(row);
  d->typed.clear();
}

void frmSongGrid::onHeaderPress(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int col = Grid->horizontalHeader()->logicalIndexAt(event->position().toPoint());
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const HeadingClick click = headingClick(col, shift, m_model->showsSongs());
  if (click == HeadingClick::Ignored) return;
  SongGridState& st = songGridState();
  LibraryState& lib = libraryState();
  FlagScope busy(d->busy);
  if (currentRow() > 0) setCurrentCell(currentRow(), col);
  if (!shift) MarkActiveColumn(col);
  switch (click) {
    case HeadingClick::Ignored:
      return;
    case HeadingClick::OneColumnSort:
      // FillGrid prefers the key list whenever it is not empty. Left in place, it would bring the
      // two-column order back at the next refill.
      lib.gSortKeys.clear();
      SortGrid(col);
      break;
    case HeadingClick::SecondColumnSort:
      // The keys are made from the rows as they stand now and kept in the library state, so later
      // refills can build the same order again.
      lib.gSortKeys = secondColumnSortKeys(m_model->rows(), lib.gSongs, st.sort.gSortCol, col);
      SortGridByKeyList(lib.gSortKeys);
      setCurrentCell(1, st.gActiveCol);
      break;
    case HeadingClick::NoSongRows:
      RowDarken(currentRow());
      d->typed.clear();
      return;
  }
  GridReLight();
  // Row 0 is the heading, so no song row counts as dark until RowDarken below notes the new one.
  st.gDarkRow = 0;
  setCurrentCell(1, shift ? st.gActiveCol : col);
  RowDarken(currentRow());
  d->typed.clear();
}

void frmSongGrid::onGridDoubleClick() {
  switch (m_model->content()) {
    case GridContent::EmptyLibrary:
      return;
    case GridContent::AllFiltered:
      QApplication::beep();
      return;
    case GridContent::Songs:
      if (currentRow() > 0) LoadSelectedSong(currentSong());
      return;
  }
}

void frmSongGrid::MouseWheel(qint32, qint32 rotation, qint32, qint32) {
  const int headerHeight = std::max(1, Grid->horizontalHeader()->height());
  // The heading's height stands in for a row's height: a grid of 600 pixels with a heading of 24
  // moves 25 rows. Going up from row 20 then ends at row 1, and going down from row 90 of 100 ends
  // at 100. The lower bound of 1 on the height avoids a division by zero.
  const int step = std::max(10, Grid->height() / headerHeight);
  const int last = std::max(1, m_model->rowCount());
  const int top = rotation > 0 ? std::max(1, topRow() - step) : std::min(last, topRow() + step);
  Grid->verticalScrollBar()->setValue(songRowOf(top));
}

void frmSongGrid::onWheel(QWheelEvent* event) {
  // A touchpad sends small steps: they count once they add up to a whole notch.
  d->wheelSum += event->angleDelta().y();
  const QPoint at = event->position().toPoint();
  // What is left over is carried to the next event. Three steps of 50 make 150: one notch is used
  // and 30 remain. A single step of -240 gives two notches down.
  while (std::abs(d->wheelSum) >= kNotch) {
    const qint32 rotation = d->wheelSum > 0 ? kNotch : -kNotch;
    d->wheelSum -= rotation;
    MouseWheel(wheelKeys(event), rotation, at.x(), at.y());
  }
}

bool frmSongGrid::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel &&
      (watched == Grid->viewport() || watched == Grid->verticalScrollBar())) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Sideways scrolling stays the grid's own.
    if (wheel->angleDelta().y() == 0) return false;
    onWheel(wheel);
    return true;
  }
  if (watched == Grid->horizontalHeader()->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A press near a section edge resizes the column, as always.
    QHeaderView* header = Grid->horizontalHeader();
    const int x = mouse->position().toPoint().x();
    const int col = header->logicalIndexAt(x);
    if (col >= 0) {
      const int left = header->sectionViewportPosition(col);
      const int right = left + header->sectionSize(col);
      // False leaves the press to the header itself. For a section from 100 to 180, that is x 100
      // to 103 and 177 to 179; the rest of the section is a heading click.
      if (x - left <= 3 || right - x <= 3) return false;
    }
    // The second press of a double-click is no second heading click: one sort, as always.
    if (event->type() == QEvent::MouseButtonPress) onHeaderPress(mouse);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Loading and hand-offs

void frmSongGrid::LoadSelectedSong(qint32 index, bool fromTrackList) {
  SongLoadRequest request;
  request.rowSong = currentSong();
  request.index = index;
  request.trackRow = listTracks->currentRow();
  request.fromTrackList = fromTrackList;
  request.playing = playerState().gPlaying;
  request.openSheet = chkSheet->isChecked();
  const SongLoad plan = planSongLoad(request, librarySongs());
  // Playback ends before any message appears and before the new track is loaded. A refusal and a
  // load are tested separately, so a plan may carry a message and still load.
  if (plan.endPlayback) playerServices().endPlayback();
  if (!plan.refusal.isEmpty()) {
    PrepareMsgBox();
    msgBox(plan.refusal);
  }
  if (!plan.load) return;
  playerServices().setNoTrackLoaded(false);
  if (!plan.sheet.isEmpty()) showSheet(plan.sheet);
  playerServices().loadTrack(libraryTrackLoad(plan.song, plan.track, plan.file, plan.caption));
  const SongGridState& st = songGridState();
  // A result of 0 means that no column needs marking. Otherwise cell and active column move
  // together under the busy flag, and the typed text is dropped as it belonged to the old column.
  if (const int col = columnToMarkAfterLoad(libraryState().gSortKeys, st.sort, st.gActiveCol)) {
    FlagScope busy(d->busy);
    setCurrentCell(currentRow(), col);
    MarkActiveColumn(col);
    d->typed.clear();
  }
}

void frmSongGrid::ClickAddtoPlayList() {
  const qint32 song = currentSong();
  const int track = listTracks->currentRow();
  const PlaylistState& pl = playlistState();
  const PlaylistAdd plan = planPlaylistAdd(song, track, pl.gPLName, pl.gPLNew);
  if (!plan.add) return;
  PlaylistServices& playlists = playlistServices();
  // The new playlist has to exist before Add puts the song in it; the form is filled after that,
  // and shown last.
  if (plan.newPlaylistFirst) playlists.PLNew();
  playlists.Add(song, track);
  playlists.FillPlayListForm();
  playlists.showPlaylistWindow();
}

void frmSongGrid::showSheet(const QString& file) { cueSheetServices().ShowSheet(file); }

// ---------------------------------------------------------------------------------------
// grid.cfg

GridSettings frmSongGrid::gridSettings() const {
  GridSettings s;
  // The geometry comes from the NormalGeometry object once applyGridSettings has made one, and
  // before that straight from the frame window.
  const WindowGeometry g = d->normal ? d->normal->geometry() : geometryOf(frameWindow());
  s.left = g.left;
  s.top = g.top;
  s.width = g.width;
  s.height = g.height;
  s.sheetCheck = chkSheet->isChecked() ? 1 : 0;
  s.gridWidth = static_cast<qint32>(pixelsToTwips(Grid->width()));
  // Columns count from 1 and the stored widths from 0, so column 1 goes into slot 0.
  // applyGridSettings uses the same shift, and the two must stay alike.
  for (int k = 1; k <= kGridColumns; ++k)
    s.columnWidths[static_cast<size_t>(k - 1)] =
        static_cast<qint32>(pixelsToTwips(Grid->columnWidth(k)));
  s.bodyFont = fontSettingsOf(Grid->font());
  s.headingFont = fontSettingsOf(Grid->horizontalHeader()->font());
  s.eqShown = playerState().gEQShown;
  s.sortCol = songGridState().sort.gSortCol;
  s.sortType = songGridState().sort.gSortType;
  return s;
}

void frmSongGrid::applyGridSettings(const GridSettings& s) {
  {
    // Only the box's look: no song is selected yet to take the value.
    QSignalBlocker quiet(chkSheet);
    chkSheet->setChecked(s.sheetCheck != 0);
  }
  for (int k = 1; k <= kGridColumns; ++k)
    Grid->setColumnWidth(k, twipsToPixels(s.columnWidths[static_cast<size_t>(k - 1)]));
  // The stored grid width is what the column widths are shares of at the next layout.
  if (s.gridWidth > 0) Grid->resize(twipsToPixels(s.gridWidth), Grid->height());
  // Read after the resize, so the basis is the width the grid really has, also when the settings
  // held no grid width.
  d->columnsBasis = Grid->width();
  applyGridWindowGeometry(frameWindow(), s);
  if (!d->normal) d->normal = new NormalGeometry(frameWindow());
  Grid->setFont(fontFrom(s.bodyFont, Grid->font()));
  Grid->horizontalHeader()->setFont(fontFrom(s.headingFont, Grid->horizontalHeader()->font()));
  playerState().gEQShown = s.eqShown;
  // The stored column may be out of range: 0 becomes 1, and a number too high becomes the last
  // column.
  songGridState().sort.gSortCol = std::clamp<qint32>(s.sortCol, 1, kGridColumns);
  songGridState().sort.gSortType = s.sortType;
}

void frmSongGrid::closeEvent(QCloseEvent* event) {
  // A close stops a running BPM scan before its next song; when the program closes, the wait
  // for the song in progress ends too. What was measured stays in memory.
  if (m_scan->scanning) {
    m_scan->StopDetection = true;
    m_scan->closing = frameState().gClosing;
  }
  // Unless the whole program is closing, the window refuses to close, yet the settings below are
  // still written.
  if (!frameState().gClosing) event->ignore();
  clearFileFailure();
  if (!SaveGridData_1_2(frameState().gGridFile, gridSettings())) {
    const QString why = fileErrorDescription(BrvError::PathFileAccess, frameState().gGridFile);
    WriteTrace(QStringLiteral("Couldn't write to Grid File! ") + why);
    PrepareMsgBox();
    msgBox(QStringLiteral("Couldn't write to Grid File!") + QStringLiteral("\r\n") + why, MsgButtons::Ok,
           MsgIcon::Exclamation);
  }
  // A failed write is reported but does not hold up the program's closing.
  if (frameState().gClosing) event->accept();
}

// ---------------------------------------------------------------------------------------
// The library store's removal

void frmSongGrid::beginRemoval() {
  // Set by hand, not with FlagScope, because it has to last across calls until endRemoval. Each
  // beginRemoval needs its endRemoval, or onCurrentChanged stays silent.
  d->busy = true;
  // With the highlight cleared, a refill in between has none to restore and cannot darken the old
  // row number.
  GridReLight();
}

void frmSongGrid::endRemoval(int row) {
  // A row that no longer exists, or 0, is skipped and nothing is darkened. The flag is released
  // only after the move, so onCurrentChanged does not react to it.
  if (row >= 1 && row <= m_model->rowCount()) {
    setCurrentCell(row, 1);
    RowDarken(row);
  }
  d->busy = false;
}

}  // namespace brv
