/*
 * Checks how playlists are named for saving and how they are deleted, with message boxes answered
 * in advance and playlist files kept in a test folder. The name check is called on its own first
 * and gives back a path, or an empty string when the name is turned down. The dialog is then put
 * into its delete or save-as mode before its buttons are clicked, and the results are read from
 * the folder, the shared playlist state, the menu and the dialog.
 */
#include "playlists/playlist_dialogs.h"

#include "playlists/playlist_files.h"

#include "playlist_test_support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace brv::test {
namespace {

class PlaylistFileDialogTest : public PlaylistFixture {};

TEST_F(PlaylistFileDialogTest, TheSaveAsNameIsCheckedBeforeAnythingIsWritten) {
  writePlaylist(QStringLiteral("Dance"), v12Bytes(0, {}));
  // Blanks around a name are trimmed, so blanks alone count as no name. A separator is refused
  // because the name becomes a file name: "../outside" would lead out of the Playlists folder.
  struct Case {
    const char* typed;
    MsgResult answer;
    const char* path;  // under the program folder; empty: the dialog stays
    const char* message;
  } cases[] = {
      {"  Saturday  ", MsgResult::Ok, "\\Playlists\\Saturday.bvl", ""},
      {"   ", MsgResult::Ok, "", "You must name the playlist to save."},
      {"Dance", MsgResult::No, "", "Replace the previous playlist?"},
      {"Dance", MsgResult::Yes, "\\Playlists\\Dance.bvl", "Replace the previous playlist?"},
      {"../outside", MsgResult::Ok, "", "A playlist name cannot hold \"/\" or \"\\\"."},
      {"a\\b", MsgResult::Ok, "", "A playlist name cannot hold \"/\" or \"\\\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.clear();
    // An answer is queued only where a message is expected.
    if (*c.message) boxes.answer(c.answer);
    const QString path = saveAsPathFor(QString::fromLatin1(c.typed));
    EXPECT_EQ(path, *c.path ? folder.file(QString::fromLatin1(c.path)) : QString());
    EXPECT_EQ(boxes.texts(), *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
  }
  boxes.clear();
  boxes.answer(MsgResult::No);
  saveAsPathFor(QStringLiteral("Dance"));
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Playlist 'Dance' already exists."));
}

TEST_F(PlaylistFileDialogTest, DeletingTheOpenPlaylistClosesItWithoutASaveQuestion) {
  makeLibrary({1});
  writePlaylist(QStringLiteral("Dance"), v12Bytes(0, {{0, 0}}));
  writePlaylist(QStringLiteral("Other"), v12Bytes(0, {{0, 0}}));
  gPlayList().PLNew();
  gPlayList().Add(0, 0);
  playlistState().gPLName = QStringLiteral("Dance");

  frmPLFiles dialog;
  dialog.PLDel();
  EXPECT_FALSE(dialog.cmdOK->isVisible());
  EXPECT_EQ(dialog.cmdCancel->text(), QStringLiteral("Done"));
  ASSERT_EQ(dialog.lstFiles->count(), 2);
  boxes.answer(MsgResult::Yes);
  dialog.lstFiles->setCurrentRow(0);
  dialog.cmdRemove->click();
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Really delete this playlist?")});
  EXPECT_FALSE(folder.exists(plFile(QStringLiteral("Dance"))));
  EXPECT_TRUE(playlistState().gPLName.isEmpty());
  // Only the name is dropped; the entry stays in the open list, which is now untitled.
  EXPECT_EQ(gPlayList().count(), 1);
  EXPECT_EQ(links.menu, QStringList{QStringLiteral("Other")});
  EXPECT_EQ(dialog.lstFiles->count(), 1);

  // The last one: the menu has no playlists left.
  boxes.answer(MsgResult::Yes);
  dialog.lstFiles->setCurrentRow(0);
  dialog.cmdRemove->click();
  EXPECT_TRUE(links.menu.isEmpty());
  // With no playlists left, the name list still holds one empty string, while the menu is empty.
  EXPECT_EQ(playlistState().gPLNames, QStringList{QString()});
}

TEST_F(PlaylistFileDialogTest, SaveAsModeLeavesThePathOnOkAndNothingOnCancel) {
  frmPLFiles dialog;
  dialog.PLSaveAs(QStringLiteral("Night"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Playlist As..."));
  // The dialog is not shown here, so isVisible would be false; isVisibleTo tells whether the field
  // would appear with it.
  EXPECT_TRUE(dialog.txtName->isVisibleTo(&dialog));
  dialog.cmdOK->click();
  EXPECT_EQ(dialog.passedPath(), folder.file(QStringLiteral("\\Playlists\\Night.bvl")));
  // The same dialog is used again, so Cancel has to clear the path left by the OK before.
  dialog.PLSaveAs(QStringLiteral("Night"));
  dialog.cmdCancel->click();
  EXPECT_TRUE(dialog.passedPath().isEmpty());
}

}  // namespace
}  // namespace brv::test
