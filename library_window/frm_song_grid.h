#pragma once

#include "frame/grid_settings.h"
#include "library/grid_fill.h"
#include "library/library_grid.h"
#include "library_window/song_grid_layout.h"
#include "library_window/song_grid_view.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace brv {

class AudioPlayer;
class BpmMeter;
struct BpmScanData;
class SongGridModel;

// The library window: the song grid with its type filter, the side panel of the selected
// song (tracks, cue sheet) and the song counters. Grid rows are counted as the program has
// always counted them: row 0 is the heading row, rows 1 to N the songs (song_grid_rows.h).
class frmSongGrid : public QWidget {
  Q_OBJECT

 public:
  explicit frmSongGrid(QWidget* parent = nullptr);
  ~frmSongGrid() override;

  // Builds the grid: headings, grid.cfg (upgraded when old), the first fill and sort.
  void InitGrid();
  // Refills with the current filters and sort, then shows the current row's side panel.
  void RefreshGrid();
  void FillGrid();
  void ReListSong();
  // The grid row showing a song, 0 when none does (filtered out or no such song).
  int FindGridRow(qint32 song) const;
  // A song's record changed (its LAST USED date, its BPM): its row is drawn again.
  void redrawSong(qint32 song);

  void GridReLight();
  void SortGrid(int col);
  void RowDarken(int row);
  void SortGridByKeyList(const QString& keys);
  void MarkActiveColumn(int col);
  // The wheel as the program has always taken it: only the rotation counts (above 0: away
  // from the user), and one notch moves the top row by a page of rows, at least 10.
  void MouseWheel(qint32 keys, qint32 rotation, qint32 x, qint32 y);
  void ClickAddtoPlayList();

  // Something dropped on the grid: files without SHIFT are imported as new songs; with SHIFT
  // one file (or an item of the cue-sheet library) is given to the current row's song.
  void OLEDragDrop(const QMimeData& dropped, Qt::KeyboardModifiers keys);

  // Measures the BPM of every song the grid lists, one after another, on the hidden audio
  // control; returns when all are done or the scan was stopped.
  void RunBpmScan();
  // Cancel: the scan stops before its next song.
  void cancelBpmScan();
  bool bpmScanRunning() const;
  // How long the scan waits for one song's result: passes of event processing, each waiting
  // at most passMs for an event.
  void setBpmWait(int passes, int passMs);

  // The grid's current cell (row 0: none) and top row, in grid rows.
  int currentRow() const;
  int currentColumn() const;
  int topRow() const;
  int rowCount() const;  // data rows
  // The text of column 0 of a grid row: the song index, "-1" on the placeholder row.
  QString indexText(int row) const;
  // The nine visible cells of every row, in grid order, for the printed library page.
  QList<QStringList> visibleRows() const;
  SongGridModel* model() const { return m_model; }
  const QString& typedText() const;

  // The layout grid.cfg keeps, and its application (the window frame is the MDI child).
  GridSettings gridSettings() const;
  void applyGridSettings(const GridSettings& s);

  // The library store's removal: drawing off and the highlight cleared before the refill,
  // the row made current again after it.
  void beginRemoval();
  void endRemoval(int row);

  // The controls, named as the window has always named them.
  SongGridView* Grid;
  QGroupBox* fmeFilter;
  QCheckBox* chkSC;
  QCheckBox* chkHD;
  QCheckBox* chkRD;
  QCheckBox* chkCLOG;
  QCheckBox* chkOther;
  QCheckBox* chkShowAll;
  QCheckBox* chkSheet;
  QGroupBox* fmeSong;
  QListWidget* listTracks;
  QPushButton* cmdLoadTrack;
  QPushButton* cmdAddTrackToPList;
  QPushButton* cmdViewSheet;
  QPushButton* cmdPrint;
  QPushButton* RunBPMDetection;
  QLabel* lblWhat;
  QLabel* lblSongCountLabel;
  QLabel* lblFilteredSongsLabel;
  QLabel* lblTotalCueSheets;
  QFrame* pctInfo;
  QLabel* Label2;  // "Close" on the help panel
  QFrame* pctDetection;        // the scan's progress panel
  QLabel* lblDetectProgress;   // "Detecting song X of Y"
  BpmMeter* pctMeter;          // the moving activity meter
  QLabel* Label5;              // "Cancel"
  // The hidden audio control that measures BPM; made with the window.
  AudioPlayer* mp3SongGridLoader() const;

 signals:
  // The main window's "Add Song To Playlist" follows the grid's content.
  void addToPlaylistEnabled(bool enabled);
  // A right click on a song row asks for the main window's pop-up menu.
  void contextMenuRequested(const QPoint& globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildControls();
  void buildBpmPanel();
  void DetectAllBPM();
  bool waitForBpm(qint32 song);
  void dropOnSong(const QMimeData& dropped);
  void dropCueSheetItem(qint32 song, const QString& text);
  void dropOneFile(qint32 song, const QStringList& files);
  void attachCueSheet(qint32 song, const QString& path);
  void showSheetCount();
  QWidget* frameWindow() const;
  void setCurrentCell(int row, int col);
  bool rowVisible(int row) const;
  // The song of the current row, -1 when it holds none.
  qint32 currentSong() const;
  void onCurrentChanged();
  void onFilterClicked(QCheckBox* box);
  void onShowAllClicked();
  void onSheetToggled(bool checked);
  bool onGridKey(QKeyEvent* event);
  void typeAhead(QChar c);
  void onGridPress(QMouseEvent* event, const QModelIndex& pressed);
  void onHeaderPress(QMouseEvent* event);
  void onGridDoubleClick();
  void onWheel(QWheelEvent* event);
  void LoadSelectedSong(qint32 index, bool fromTrackList = false);
  void showSheet(const QString& file);
  void ScaleControls(bool columns = true);
  GridPanelLayout panelLayout() const;
  void setFilterBoxesEnabled(bool enabled);
  QString filterKey(const QCheckBox* box) const;

  SongGridModel* m_model;
  struct Private;
  std::unique_ptr<Private> d;
  std::unique_ptr<BpmScanData> m_scan;
};

// The one library window, or nullptr before start-up loaded it.
frmSongGrid* songGridWindow();

}  // namespace brv
