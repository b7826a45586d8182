#pragma once

#include <QList>
#include <QMainWindow>
#include <QRect>

class QAction;
class QMdiArea;
class QMenu;

namespace brv {

// The main window's geometry as shell.cfg keeps it: twips and the window state
// (0 normal, 1 minimised, 2 maximised).
struct ShellGeometry {
  qint64 height = 0;
  qint64 left = 0;
  qint64 top = 0;
  qint64 width = 0;
  qint32 state = 0;
};

// A stored main-window rectangle (pixels) made safe to show: a size too small to use, or a
// place that no screen shows enough of, gives a window centred on the first screen.
QRect saneShellRect(const QRect& stored, const QList<QRect>& screens);

// The program's main window: the MDI frame with the menu bar, the grid's right-click menu
// and the playlists' track menu. Every command hands off to the room that owns it.
class frmShell : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmShell(QWidget* parent = nullptr);
  ~frmShell() override;

  QMdiArea* mdiArea() const { return m_mdi; }

  // A menu item by its control name ("mnuPLontop"); nullptr when there is none.
  QAction* item(const QString& name) const;
  QMenu* menu(const QString& name) const;

  // The playlist entries of "&Playlists": items 1 to N from the saved names; item 0
  // "(none)" is hidden while there are any.
  void setPlaylistEntries(const QStringList& names);
  QList<QAction*> playlistEntries() const { return m_mnuPL; }
  // The first entry's enabled state (the playlist file dialog disables it at load).
  void setFirstPlaylistEntryEnabled(bool enabled);
  // "&Playlists" is disabled while a playlist runs.
  void setPlaylistsMenuEnabled(bool enabled);
  void setAddToPlaylistEnabled(bool enabled);
  // "Edit Song" and "Remove Song" need songs.
  void setDataControlsEnabled(bool enabled);
  void setOpenBlankEnabled(bool enabled);

  // The pop-up menus other windows show.
  QMenu* gridMenu() const { return m_rcData; }
  QMenu* trackInfoMenu(const QString& caption);

  // shell.cfg's values: what the writer stores, and the reader's values applied. A stored
  // geometry that would leave the window unusable or out of sight is replaced.
  ShellGeometry shellGeometry() const;
  void applyShellGeometry(const ShellGeometry& stored);
  // Moves and sizes a normal-state window that is too small to use or out of sight.
  void ensureUsableGeometry();

  // The close box's work without a close box: used when the desktop session ends.
  void closeAsCloseBox() { close(); }

  // The button-less commands of "&Add Song"; the grid's F10 calls it.
  void mnuAddSong_Click() {}

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QAction* add(QMenu* menu, const char* name, const QString& caption);
  void buildMenus();
  void wireCommands();
  void onActivated();
  void onResized();
  void unload();
  void rebuildWindowMenu();

  QMdiArea* m_mdi = nullptr;
  QMenu* m_rcData = nullptr;
  QMenu* m_rcTrackInfo = nullptr;
  QMenu* m_windowMenu = nullptr;
  QList<QAction*> m_mnuPL;
  QAction* m_mnuDivPL = nullptr;
  bool m_unloaded = false;
  bool m_quietActivation = false;
};

// The one main window, or nullptr before start-up made it.
frmShell* shellWindow();

}  // namespace brv
