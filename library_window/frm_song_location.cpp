/*
 * Asks for an old and a new location text and rewrites the stored paths of the whole library with
 * them. ShowSongLocation runs the dialog over the main window; OK changes the songs through the
 * song store, saves the data file and closes, while Cancel closes without touching either.
 */
#include "library_window/frm_song_location.h"

#include "frame/frame_state.h"
#include "library/data_operations.h"
#include "library/library_state.h"
#include "library/song_store.h"
#include "library_window/frm_shell.h"
#include "library_window/frm_track_dialog.h"
#include "library_window/room_links.h"
#include "library_window/song_location_logic.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace brv {
frmSongLocation::frmSongLocation(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSongLocation"));
  setWindowTitle(QStringLiteral("Change Library Song Location"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  // Each call appends to the layout, so the order of the statements here is the order on the
  // screen.
  auto addText = [&](const QString& text) {
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    layout->addWidget(label);
  };
  addText(QStringLiteral("Use this form to change the location of songs and cuesheets of current Library entries "
                         "from one path to another."));
  addText(QStringLiteral("This Feature WILL NOT move any files.  Files should be moved prior to running this feature. "));
  addText(QStringLiteral("This will not change your Default Music Folder. To change your Default Music Folder which "
                         "is used by Drag 'n Drop, use the \"Default Music Folder...\" menu item."));
  layout->addWidget(boldLabel(QStringLiteral("Current Song/Cue Sheet Location "), this));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  layout->addWidget(Text1);
  layout->addWidget(boldLabel(QStringLiteral("New Song/Cue Sheet Location"), this));
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  layout->addWidget(Text2);
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  // Enter in either text box presses OK.
  Command1->setDefault(true);
  Command2 = new QPushButton(QStringLiteral("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  layout->addLayout(buttons);
  setMinimumWidth(480);

  Text1->setText(roomLinks().musicFolder());
  connect(Command1, &QPushButton::clicked, this, &frmSongLocation::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

// Centres the dialog on the whole screen at each show, after the base class has done its own
// placing over the parent.
void frmSongLocation::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // The screen's own origin is added so that a second screen works: at x 1920 and 1920 wide, a
    // dialog of 480 goes to 1920 + 720 = 2640.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
}

void frmSongLocation::Command1_Click() {
  LibraryState& st = libraryState();
  // An empty library has no paths to change, nor a file to write.
  if (!st.gLibraryEmpty) {
    // All songs are changed in one call to the store, with both texts passed on as typed.
    songStore().changeAll([this](std::vector<SongRecord>& songs) {
      rewriteSongLocations(songs, Text1->text(), Text2->text());
    });
    // Saving comes after the change, so the file gets the new paths.
    SaveData(frameState().gDataFile);
  }
  // The dialog closes on OK even when the library was empty and nothing was done.
  accept();
}

// The dialog is a local object and exec returns only once it is closed, so it is gone when this
// function ends.
void ShowSongLocation() {
  frmSongLocation dialog(shellWindow());
  dialog.exec();
}

}  // namespace brv
