#pragma once

#include <QString>
#include <QStringList>

class QAction;
class QMdiArea;
class QWidget;

namespace brv {

// The program's main window as the rooms below the windows reach it: the parent of their
// dialogs, the MDI area their windows open in, its menu items and the entries of
// "&Playlists". The main window installs itself while it lives; until then (and in tests
// without one) the calls below answer nullptr or do nothing.
class MainWindow {
 public:
  virtual ~MainWindow() = default;

  virtual QWidget* mainWidget() = 0;
  virtual QMdiArea* mdiArea() const = 0;
  // A menu item by its control name ("mnuPLontop"); nullptr when there is none.
  virtual QAction* item(const QString& name) const = 0;
  // The playlist entries of "&Playlists" from the saved names.
  virtual void setPlaylistEntries(const QStringList& names) = 0;
  // The first entry's enabled state (the playlist file dialog disables it at load).
  virtual void setFirstPlaylistEntryEnabled(bool enabled) = 0;
  // "&Playlists" is disabled while a playlist runs.
  virtual void setPlaylistsMenuEnabled(bool enabled) = 0;
};

MainWindow* mainWindow();
void setMainWindow(MainWindow* window);  // nullptr: no main window

// The main window as a dialog's parent, and its MDI area; nullptr when there is none.
QWidget* mainWindowWidget();
QMdiArea* mainMdiArea();
// A menu item of the main window; nullptr when there is none.
QAction* mainWindowItem(const QString& name);

}  // namespace brv
