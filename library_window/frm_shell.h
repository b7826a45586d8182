#pragma once

#include "frame/main_window.h"

#include <QMainWindow>

class QAction;
class QMdiArea;
class QMenu;

namespace brv {

// The program's main window: the MDI frame with the menu bar, the grid's right-click menu
// and the playlists' track menu. Every command hands off to the room that owns it.
class frmShell : public QMainWindow, public MainWindow {
  Q_OBJECT

 public:
  explicit frmShell(QWidget* parent = nullptr);
  ~frmShell() override;

  QWidget* mainWidget() override { return this; }
  QMdiArea* mdiArea() const override { return m_mdi; }

  // A menu item by its control name ("mnuPLontop"); nullptr when there is none.
  QAction* item(const QString& name) const override;
  QMenu* menu(const QString& name) const;

  // The playlist entries of "&Playlists": items 1 to N from the saved names; item 0
  // "(none)" is hidden while there are any.
  void setPlaylistEntries(const QStringList& names) override;
  QList<QAction*> playlistEntries() const { return m_mnuPL; }
  // The first entry's enabled state (the playlist file dialog disables it at load).
  void setFirstPlaylistEntryEnabled(bool enabled) override;
  // "&Playlists" is disabled while a playlist runs.
  void setPlaylistsMenuEnabled(bool enabled) override;
  void setAddToPlaylistEnabled(bool enabled);
  // "Edit Song" and "Remove Song" need songs.
  void setDataControlsEnabled(bool enabled);
  void setOpenBlankEnabled(bool enabled);

  // The pop-up menus other windows show.
  QMenu* gridMenu() const { return m_rcData; }
  QMenu* trackInfoMenu(const QString& caption);

  // The close box's work without a close box: used when the desktop session ends.
  void closeAsCloseBox() { close(); }

  // The button-less commands of "&Add Song"; the grid's F10 calls it.
  void mnuAddSong_Click() {}

 signals:
  // The shut-down has run: the program ends here.
  void unloaded();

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
  void reportShellFile(const QString& text);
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
