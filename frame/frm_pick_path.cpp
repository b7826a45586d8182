/*
 * Lets the user choose a folder through a drive list, a folder tree or a typed path, and keeps the
 * three in step around m_folder, the folder currently applied. Tree clicks write m_folder
 * directly, a new drive goes through setFolderList, and typed text goes through validateTypedPath
 * and SetPath. Changes made by code must not come back as user input, so they are muted by
 * m_settingDrive and by a signal blocker. OK copies m_folder to PickedPath, which the caller reads
 * after the dialog ends.
 */
#include "frame/frm_pick_path.h"

#include "frame/error_report.h"
#include "interfaces/message_box.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace brv {
namespace {

// Gives a folder one spelling, so that paths can be compared as plain text: "/music/a/../b/"
// becomes "/music/b". A relative path is taken from the current directory.
QString cleanFolder(const QString& folder) {
  return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// A folder's "drive": the root of the file system that holds it.
QString driveOf(const QString& folder) {
  const QStorageInfo storage(folder);
  return storage.isValid() ? QDir::cleanPath(storage.rootPath()) : QStringLiteral("/");
}

}  // namespace

frmPickPath::frmPickPath(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPickPath"));
  setWindowTitle(QStringLiteral("Please Select a Music Folder..."));

  drvPath = new QComboBox(this);
  drvPath->setObjectName(QStringLiteral("drvPath"));
  m_model = new QFileSystemModel(this);
  m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  m_model->setRootPath(QStringLiteral("/"));
  dirPath = new QTreeView(this);
  dirPath->setObjectName(QStringLiteral("dirPath"));
  dirPath->setModel(m_model);
  for (int column = 1; column < m_model->columnCount(); ++column) dirPath->hideColumn(column);
  dirPath->header()->hide();
  txtPath = new QLineEdit(this);
  txtPath->setObjectName(QStringLiteral("txtPath"));
  // The dialog watches the text box for loss of focus; see eventFilter.
  txtPath->installEventFilter(this);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(drvPath);
  layout->addWidget(dirPath, 1);
  layout->addWidget(txtPath);
  layout->addLayout(buttons);
  resize(460, 420);

  // The lists are filled before the signals are connected, since adding the first drive already
  // changes the combo box's index and would run driveChanged too early.
  fillDrives();
  setFolderList(QDir::homePath());
  selectDrive(driveOf(m_folder));
  mLastDrive = driveOf(m_folder);

  connect(drvPath, &QComboBox::currentIndexChanged, this, [this] { driveChanged(); });
  connect(dirPath->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid()) return;
            m_folder = cleanFolder(m_model->filePath(current));
            txtPath->setText(m_folder);
          });
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // Text equal to m_folder was put there by the lists and needs no check. Other text has to name
    // an existing folder, and validateTypedPath then brings m_folder up to date before it is
    // copied; otherwise the dialog stays open.
    if (txtPath->text() != m_folder && !validateTypedPath()) return;
    // Set before done(), which emits the finished and accepted signals, so a slot on either can
    // already read the choice.
    PickedPath = m_folder;
    hide();
    setResult(QDialog::Accepted);
    done(QDialog::Accepted);
  });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
  PickedPath.clear();
}

void frmPickPath::fillDrives() {
  QStringList roots{QStringLiteral("/")};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    const QString root = QDir::cleanPath(volume.rootPath());
    // The root file system is normally among the mounted volumes as well, so the test keeps "/"
    // from appearing twice.
    if (!roots.contains(root)) roots.append(root);
  }
  drvPath->addItems(roots);
}

QString frmPickPath::driveListPath() const { return drvPath->currentText(); }

void frmPickPath::selectDrive(const QString& root) {
  // setCurrentIndex emits its signal at once, inside this call. The flag makes driveChanged return
  // early; without it, presetting a folder deep in a drive would throw the folder list back to the
  // drive's root.
  m_settingDrive = true;
  int index = drvPath->findText(root);
  // A volume mounted after the list was filled is missing from it and is added here.
  if (index < 0) {
    drvPath->addItem(root);
    index = drvPath->count() - 1;
  }
  drvPath->setCurrentIndex(index);
  m_settingDrive = false;
}

void frmPickPath::driveChanged() {
  // Presetting the drive list does not move the folder list.
  if (m_settingDrive) return;
  const QString drive = drvPath->currentText();
  if (drive == mLastDrive) return;
  setFolderList(drive);
  mLastDrive = drive;
}

void frmPickPath::setFolderList(const QString& folder) {
  m_folder = cleanFolder(folder);
  const QModelIndex index = m_model->index(m_folder);
  if (index.isValid()) {
    // Keeps the currentChanged handler from running for a move made by code. The view does not
    // hear of the move either, hence the explicit scrollTo.
    QSignalBlocker quiet(dirPath->selectionModel());
    dirPath->setCurrentIndex(index);
    dirPath->scrollTo(index);
  }
  txtPath->setText(m_folder);
}

void frmPickPath::SetPath(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  const QString clean = cleanFolder(folder);
  setFolderList(clean);
  selectDrive(driveOf(clean));
  if (txtPath->text() != clean) txtPath->setText(clean);
}

bool frmPickPath::validateTypedPath() {
  const QString typed = txtPath->text();
  if (!typed.isEmpty() && QFileInfo(typed).isDir()) {
    // Text that differs only in spelling, such as "/music/" for "/music", is accepted and left as
    // typed.
    if (cleanFolder(typed) != m_folder) SetPath(typed);
    return true;
  }
  PrepareMsgBox();
  msgBox(QStringLiteral("This specified folder does not exist"));
  txtPath->setFocus();
  return false;
}

bool frmPickPath::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtPath && event->type() == QEvent::FocusOut && isVisible()) {
    // OK checks the box itself; Cancel does not ask for a valid folder.
    QWidget* next = focusWidget();
    // When the whole window loses the focus, focusWidget() still names txtPath, so switching to
    // another program brings up no message.
    if (next != cmdOK && next != cmdCancel && next != txtPath) validateTypedPath();
  }
  return QDialog::eventFilter(watched, event);
}

void frmPickPath::reject() {
  // The window is reused, so the choice of an earlier showing would otherwise still be here after
  // a cancel.
  PickedPath.clear();
  QDialog::reject();
}

frmPickPath& pickPathWindow(QWidget* parent) {
  // The QPointer turns null when the parent deletes the window, and the next call then builds a
  // new one. While the window lives, the parent argument is ignored.
  static QPointer<frmPickPath> window;
  if (!window) window = new frmPickPath(parent);
  return *window;
}

}  // namespace brv
