#pragma once

#include "frame/caption_room.h"
#include "playlists/playlist_links.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;

class QMdiArea;
class QPushButton;
class QTableWidget;
class QTimer;

namespace brv {

class BreakTimer;
class NormalGeometry;

// The playlist window, in both kinds from this one code: top-level (frmPlayListTop) or an
// MDI child of the main window (frmPlayListChild). It shows the current playlist and drives
// its play sequence, its files and a break timer; it hides instead of closing while the
// program runs.
class frmPlayList : public QWidget, public PlaylistView {
  Q_OBJECT
 public:
  enum class Kind { Top, Child };
  frmPlayList(Kind kind, QMdiArea* area);
  ~frmPlayList() override;

  Kind kind() const { return m_kind; }
  // The load: pl.cfg, the grid's columns and the break minutes.
  void load();
  // The close request: stops a running playlist and break, writes pl.cfg, asks to save and
  // forgets the playlist's name; hides unless the program is closing.
  void closeRequest();
  QWidget* frameWindow();
  // The height of the window with its frame that shows this many entries in its grid.
  int frameHeightFor(int entries);
  // The same, below the window's least height as drawn.
  int fewestFrameHeightFor(int entries);
  // Lets the window (with its frame) be as short as this, down to the height that still shows
  // four entries whole, where a short main window has no room for its least height as drawn.
  void allowFrameHeight(int frameHeight);

  // PlaylistView.
  void setCaption(const QString& caption) override;
  void setRows(const QList<PlaylistRow>& rows, int draggedRow) override;
  void setRowColours(const QList<RowColour>& colours) override;
  void setContEnabled(bool on) override;
  void setStopEnabled(bool on) override;
  void setRemoveEnabled(bool on) override;
  void setSaveEnabled(bool on) override;
  void setAutoPlayBox(bool on) override;
  void setExitLoopEnabled(bool on) override;
  void showContinue() override;
  bool isShown() const override;
  void showWindow() override;
  void unloadWindow() override { closeRequest(); }
  void makeWayForMessageBox() override;
  void focusWindow() override;

  // Controls.
  QLabel* Label1;
  QLabel* Label2;
  QTableWidget* Grid;
  QWidget* Text1;  // holds the keyboard focus, out of sight, so keys reach the hot keys
  QFrame* Frame1;
  QPushButton* cmdPLCont;
  QPushButton* cmdExitLoop;
  QPushButton* cmdPLStop;
  QPushButton* cmdSave;
  QCheckBox* chkAutoPlay;
  QPushButton* cmdBreak;
  QPushButton* cmdPrint;
  QComboBox* cmbBreakTimer;
  QLabel* Label3;
  QPushButton* cmdSaveAs;
  QLabel* lblTime;
  QPushButton* cmdRemove;
  BreakTimer* breakTimer() const { return m_break; }

  // Grid mouse handling, reachable by tests: positions in pixels of the grid's viewport.
  void gridPress(Qt::MouseButton button, const QPoint& pos);
  void gridMove(const QPoint& pos);
  void gridRelease();
  // A left button's release over the grid: the click on the row its press went down on.
  void gridClick(const QPoint& pos);
  bool holdPending() const { return mHoldPending; }
  // The window's key relay: the player's hot keys, with the playlist's own Space and Delete.
  // True when the key was used.
  bool PLPlayerKey(int keyCode, int shift);
  bool RelayReleaseKey(int keyCode);
  QMenu* trackInfoMenu() const { return m_trackInfo; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* e) override;

 private:
  void buildControls();
  void layoutPanel();
  void startDrag();
  void removeTrack();
  void playNext();
  void focusText1();
  void fitFrame();
  // The height inside the frame that shows this many entries whole.
  int insideHeightFor(int entries) const;
  // A length of the drawn layout, in twips, as pixels of this window's grown layout.
  int across(int twips) const;
  int down(int twips) const;

  Kind m_kind;
  QPointer<QWidget> m_frame;
  LayoutScale m_scale;
  NormalGeometry* m_normal = nullptr;
  BreakTimer* m_break = nullptr;
  QTimer* m_hold = nullptr;
  bool mResizing = false;
  bool mHoldPending = false;
  qint32 mDragY = 0;
  int m_pressRow = -1;
  int m_clickRow = -1;  // the row of the left press a release makes a click of
  // The playing and the next row (from 0, -1 none) the grid last scrolled to.
  int m_shownPlaying = -1;
  int m_shownNext = -1;
  QPointer<QMenu> m_trackInfo;
  QObject* m_keys = nullptr;
};

// The current playlist window (gPLForm), or nullptr before start-up made one.
frmPlayList* playlistWindow();
// The current playlist window's grid as it shows the entries (title, type, label), and its
// caption; empty without a window.
QList<QStringList> playlistWindowRows();
QString playlistWindowCaption();
// Makes a new window of the kind, hidden, in the current slot; the one it replaces goes.
frmPlayList* setPlaylistWindow(frmPlayList::Kind kind);
void unloadPlaylistWindow();

}  // namespace brv
