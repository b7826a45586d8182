#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace brv {

// The folder picker for the default music folder: a drive list (the mounted file systems),
// a folder list and a text box for a typed folder. It hides instead of closing, so a second
// use starts where the first one ended. Closing it from its title bar is Cancel.
class frmPickPath : public QDialog {
  Q_OBJECT

 public:
  explicit frmPickPath(QWidget* parent = nullptr);

  // Presets the picker to a folder that exists; does nothing otherwise.
  void SetPath(const QString& folder);
  // The chosen folder after the modal showing; empty when the user cancelled.
  QString PickedPath;

  // The folder the folder list shows, and the drive the drive list shows.
  QString folderListPath() const { return m_folder; }
  QString driveListPath() const;
  // Checks the typed folder as leaving the text box does: an existing one is applied;
  // anything else is refused with a message and the focus stays in the box.
  bool validateTypedPath();

  QComboBox* drvPath = nullptr;
  QTreeView* dirPath = nullptr;
  QLineEdit* txtPath = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void driveChanged();
  void setFolderList(const QString& folder);
  void selectDrive(const QString& root);
  void fillDrives();

  QFileSystemModel* m_model = nullptr;
  QString m_folder;
  QString mLastDrive;
  bool m_settingDrive = false;
};

// The picker, created on first use over the parent given then, and kept for the run.
frmPickPath& pickPathWindow(QWidget* parent);

}  // namespace brv
