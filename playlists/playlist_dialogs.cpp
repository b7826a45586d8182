/*
 * One dialog object serves two tasks: choosing a name to save the playlist under, and deleting
 * saved playlists. Each entry function sets the mode, refills the list and then shows the dialog,
 * modal for saving and modeless for deleting. In save mode the typed name goes through
 * saveAsPathFor, and the accepted path waits in m_passed until exec() returns; an empty path means
 * that no name was chosen. In delete mode the selected row goes to deleteSavedPlaylist, and the
 * list and the main window's menu are rebuilt afterwards. Because the object is reused, each mode
 * has to undo what the other one changed.
 */
#include "playlists/playlist_dialogs.h"

#include "frame/caption_room.h"
#include "frame/error_report.h"
#include "frame/main_window.h"
#include "interfaces/message_box.h"
#include "playlists/play_list.h"
#include "playlists/playlist_files.h"
#include "playlists/playlist_services.h"
#include "playlists/playlist_state.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace brv {
namespace {

// Converts twips to pixels at 15 to the pixel, dropping fractions: (120, 120, 3135, 3375) becomes
// (8, 8, 209, 225).
QRect twipsRect(int left, int top, int width, int height) {
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

}  // namespace

QString saveAsPathFor(const QString& typedName) {
  const QString name = typedName.trimmed();
  if (name.isEmpty()) {
    PrepareMsgBox();
    msgBox(QStringLiteral("You must name the playlist to save."), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Playlist Unnamed"));
    return QString();
  }
  // The name becomes a file in the playlist folder; it must not lead out of it.
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QStringLiteral(".") ||
      name == QStringLiteral("..")) {
    PrepareMsgBox();
    msgBox(QStringLiteral("A playlist name cannot hold \"/\" or \"\\\"."), MsgButtons::Ok,
           MsgIcon::Exclamation, QStringLiteral("Playlist Name"));
    return QString();
  }
  // From here on the trimmed name is used, so blanks typed around a name do not lead to a second
  // file.
  const QString path = playlistPath(name);
  if (QFile::exists(path)) {
    PrepareMsgBox();
    if (msgBox(QStringLiteral("Replace the previous playlist?"), MsgButtons::YesNo, MsgIcon::None,
               QStringLiteral("Playlist '") + name + QStringLiteral("' already exists.")) != MsgResult::Yes)
      return QString();
  }
  return path;
}

bool deleteSavedPlaylist(const QString& name) {
  // An untitled playlist has an empty gPLName, so an empty name would match it below and close it.
  if (name.isEmpty()) return false;
  PrepareMsgBox();
  if (msgBox(QStringLiteral("Really delete this playlist?"), MsgButtons::YesNo, MsgIcon::None,
             QStringLiteral("Delete Playlist?")) != MsgResult::Yes)
    return false;
  if (name == playlistState().gPLName) {
    // Cleared before the window closes, so that closing finds no changes to ask about. The name
    // goes after that, so a later Save asks for a new one instead of using the deleted name.
    gPlayList().NeedsSave = false;
    playlistServices().closePlaylistWindow();
    playlistState().gPLName.clear();
  }
  DeletePlaylistFile(name);
  brv::FillPLMenu();
  return true;
}

frmPLFiles::frmPLFiles(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPLFiles"));
  setWindowTitle(QStringLiteral("Playlist Files"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setFixedSize(3360 / 15, 4905 / 15);
  lstFiles = new QListWidget(this);
  lstFiles->setObjectName(QStringLiteral("lstFiles"));
  lstFiles->setSortingEnabled(false);  // filled in the menu's order
  lstFiles->setGeometry(twipsRect(120, 120, 3135, 3375));
  lblName = new QLabel(QStringLiteral("Name:"), this);
  lblName->setGeometry(twipsRect(120, 3600, 600, 255));  // up to the name box
  txtName = new QLineEdit(this);
  txtName->setObjectName(QStringLiteral("txtName"));
  txtName->setGeometry(twipsRect(720, 3600, 2535, 285));
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setGeometry(twipsRect(2280, 4080, 975, 255));
  // Enter presses OK. The other two buttons have autoDefault off, or they would take over Enter on
  // getting the focus.
  cmdOK->setDefault(true);
  cmdRemove = new QPushButton(QStringLiteral("Delete"), this);
  cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
  cmdRemove->setGeometry(twipsRect(120, 4080, 975, 255));
  cmdRemove->setAutoDefault(false);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setGeometry(twipsRect(2280, 4440, 975, 255));
  cmdCancel->setAutoDefault(false);
  // Measured against the font in use.
  const LayoutScale scale = fitLayoutToCaptions(this);
  // The scale applies to the 224 by 327 pixels set above. It is worked out after the widgets
  // exist, since their captions decide it.
  setFixedSize(scale.width(width()), scale.height(height()));

  connect(cmdOK, &QPushButton::clicked, this, &frmPLFiles::ok);
  connect(cmdCancel, &QPushButton::clicked, this, &frmPLFiles::cancel);
  connect(cmdRemove, &QPushButton::clicked, this, &frmPLFiles::removeSelected);
  connect(lstFiles, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* it) { txtName->setText(it->text()); });
  // In delete mode the row itself counts, not the hidden name box: removeSelected works from the
  // list's selection.
  connect(lstFiles, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
    txtName->setText(it->text());
    if (mSaveMode) {
      ok();
    } else {
      removeSelected();
    }
  });
  FillPLMenu();
}

void frmPLFiles::PLSaveAs(const QString& name) {
  // Closing the dialog from its title bar does not run cancel(), so a path left from an earlier
  // save would otherwise be returned again.
  m_passed.clear();
  txtName->setText(name);
  ConfigForSaveAs();
}

void frmPLFiles::ConfigForSaveAs() {
  setWindowTitle(QStringLiteral("Save Playlist As..."));
  mSaveMode = true;
  cmdOK->setEnabled(true);
  cmdOK->setVisible(true);
  cmdCancel->setText(QStringLiteral("Cancel"));
  lblName->setVisible(true);
  txtName->setVisible(true);
  cmdRemove->move(120 / 15, 4080 / 15);
}

void frmPLFiles::PLDel() {
  mSaveMode = false;
  setWindowTitle(QStringLiteral("Delete Playlists..."));
  cmdOK->setEnabled(false);
  cmdOK->setVisible(false);
  cmdCancel->setText(QStringLiteral("Done"));
  lblName->setVisible(false);
  txtName->setVisible(false);
  // The button moves into the row that hiding the name label and box leaves free; ConfigForSaveAs
  // moves it back.
  cmdRemove->move(2280 / 15, 3600 / 15);
}

void frmPLFiles::FillPLMenu() {
  // Clearing also drops the selection, so after a deletion a row must be picked again before the
  // next one.
  lstFiles->clear();
  lstFiles->addItems(savedPlaylistNames());
  brv::FillPLMenu();
}

void frmPLFiles::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Done at each showing, because the reused dialog would otherwise keep the focus where it last
  // was.
  if (mSaveMode) txtName->setFocus();
}

void frmPLFiles::ok() {
  const QString path = saveAsPathFor(txtName->text());
  // The user has already been told why, or has answered No to replacing; the dialog stays open for
  // another name.
  if (path.isEmpty()) return;
  m_passed = path;
  hide();
  if (isModal()) accept();
}

void frmPLFiles::cancel() {
  m_passed.clear();
  hide();
  if (isModal()) reject();
}

void frmPLFiles::removeSelected() {
  QListWidgetItem* it = lstFiles->currentItem();
  // A list widget can have a current row that is not selected, for instance when it has just
  // received the focus. Such a row must not be offered for deletion.
  if (!it || !it->isSelected()) return;
  if (deleteSavedPlaylist(it->text())) FillPLMenu();
}

frmPLFiles* playlistFileDialog() {
  // The QPointer turns null when the dialog is destroyed along with its parent window, and the
  // next call then makes a new one.
  static QPointer<frmPLFiles> dialog;
  if (!dialog) dialog = new frmPLFiles(mainWindowWidget());
  return dialog;
}

QString askPlaylistSaveAsPath(const QString& name) {
  frmPLFiles* dialog = playlistFileDialog();
  dialog->setWindowTitle(QStringLiteral("Save Playlist As..."));
  dialog->cmdOK->setText(QStringLiteral("Save"));
  dialog->PLSaveAs(name);
  dialog->FillPLMenu();
  dialog->setModal(true);
  dialog->exec();
  // The same object is later shown modeless for deleting, and ok() and cancel() look at this
  // setting.
  dialog->setModal(false);
  return dialog->passedPath();
}

void showPlaylistDeleteDialog() {
  frmPLFiles* dialog = playlistFileDialog();
  dialog->PLDel();
  dialog->FillPLMenu();
  dialog->setModal(false);
  dialog->show();
  dialog->raise();
}

}  // namespace brv
