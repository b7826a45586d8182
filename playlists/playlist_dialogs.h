#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace brv {

// The save-as name check: the full path to save under, or empty when the dialog stays open
// (no name, a name that would leave the playlist folder, or "No" to replacing a playlist).
QString saveAsPathFor(const QString& typedName);
// Deletes a saved playlist after asking; the open one is closed first, without a save
// question. True when it was deleted.
bool deleteSavedPlaylist(const QString& name);

// The playlist file dialog: the saved playlists, to save under a name or to delete.
class frmPLFiles : public QDialog {
  Q_OBJECT
 public:
  explicit frmPLFiles(QWidget* parent = nullptr);

  void PLSaveAs(const QString& name);
  void ConfigForSaveAs();
  void PLDel();
  // The list of saved playlists, and the main window's menu with it.
  void FillPLMenu();
  bool saveMode() const { return mSaveMode; }
  QString passedPath() const { return m_passed; }

  QListWidget* lstFiles;
  QLabel* lblName;
  QLineEdit* txtName;
  QPushButton* cmdOK;
  QPushButton* cmdRemove;
  QPushButton* cmdCancel;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void ok();
  void cancel();
  void removeSelected();
  bool mSaveMode = false;
  QString m_passed;
};

// The one dialog (made on first use, as a child of the main window when there is one).
frmPLFiles* playlistFileDialog();
QString askPlaylistSaveAsPath(const QString& name);
void showPlaylistDeleteDialog();

}  // namespace brv
