/*
 * Runs the main window's commands by item name and checks what becomes of the song editor they
 * open. The tests share the program's global states, so the fixture resets those, fills a two-song
 * library and only then builds the shell. A command leaves its editor to be fetched through
 * songEditorWindow(), and the checks then read the MDI area, the form, the library state or the
 * trace file. Commands that open a modal dialog do not return until it closes, so their answers
 * are queued beforehand.
 */
#include "frame/frame_state.h"
#include "app/startup.h"
#include "frame/session_end.h"
#include "frame/startup_state.h"
#include "library/library_state.h"
#include "library_window/frm_manual_data.h"
#include "library_window/frm_shell.h"
#include "library_window/frm_song_location.h"
#include "library_window/frm_track_dialog.h"
#include "library_window/room_links.h"
#include "library_window/shell_state.h"
#include "player/player_state.h"
#include "playlists/playlist_state.h"

#include "library/library_test_support.h"
#include "support/fake_audio_player.h"
#include "support/scripted_message_box.h"
#include "support/service_doubles.h"
#include "support/temp_program_folder.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

namespace brv::test {
namespace {

// The song editor reached from the main window's commands.
class EditorShellTest : public ::testing::Test {
 protected:
  // The library is filled before the shell exists, so the window starts with two songs, of one and
  // two tracks. The empty flag is separate from the vector and has to be cleared along with it.
  void SetUp() override {
    resetStartupState();
    resetShellState();
    resetPlayerState();
    resetPlaylistState();
    resetLibraryState();
    FileCheck();
    RefFileCheck();
    libraryState().gSongs = sampleLibrary({1, 2});
    libraryState().gLibraryEmpty = false;
    shell = std::make_unique<frmShell>();
    shell->show();
    // Qt gives keyboard focus to widgets of the active window, which the hasFocus() check further
    // down relies on.
    QApplication::setActiveWindow(shell.get());
  }
  // The shell goes first, while the library and the doubles it may still use are alive; the
  // fixture's members are destroyed after this returns.
  void TearDown() override {
    shell.reset();
    resetLibraryState();
  }

  // The item is used without a null check, so the name has to be one the shell knows.
  void trigger(const char* name) { shell->item(QLatin1String(name))->trigger(); }

  TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
  RoomDoubles rooms;
  FakeAudioPlayers audio;
  std::unique_ptr<frmShell> shell;
};

// Both commands lead to a new song, hence the add mode and the same window title.
TEST_F(EditorShellTest, ManualInputOpensTheEditorAsAChildOfTheMainWindow) {
  for (const char* item : {"mnuASMan", "RCManualData"}) {
    trigger(item);
    frmManualData* editor = songEditorWindow();
    ASSERT_NE(editor, nullptr) << item;
    auto* frame = qobject_cast<QMdiSubWindow*>(editor->frameWindow());
    ASSERT_NE(frame, nullptr) << item;
    EXPECT_TRUE(shell->mdiArea()->subWindowList().contains(frame));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Data Input - Zedi Ve 1-2-3"));
    EXPECT_TRUE(libraryState().gAddMode);
    // Cancel hides the editor without destroying it, so the second command has to show it again to
    // pass the visibility check.
    editor->cmdCancel->click();
  }
  EXPECT_TRUE(boxes.texts().isEmpty());
}

// The current cell's text, trimmed, is the song's index: "  0 " opens song 0, -1 starts a new song
// with an empty title, and a blank cell opens nothing.
TEST_F(EditorShellTest, EditSongOpensTheEditorOnTheCurrentRowsSong) {
  struct Case {
    QString cell;
    bool opens;
    bool adding;
    QString title;
  } cases[] = {
      {"1", true, false, libraryState().gSongs[1].Title},
      {"  0 ", true, false, libraryState().gSongs[0].Title},
      {"-1", true, true, ""},  // the "(ALL SONGS FILTERED)" row: a new song
      {"", false, false, ""},
      {"   ", false, false, ""},
  };
  for (const Case& c : cases) {
    // Without this an editor left by the previous row would make a blank cell look as if it had
    // opened one. On the first pass the pointer is null and the delete does nothing.
    delete songEditorWindow();
    rooms.grid.current = c.cell;
    trigger("RCEditSong");
    frmManualData* editor = songEditorWindow();
    EXPECT_EQ(editor != nullptr, c.opens) << c.cell.toStdString();
    if (!editor) continue;
    EXPECT_EQ(libraryState().gAddMode, c.adding);
    EXPECT_EQ(editor->txtTitle->text(), c.title);
  }
}

// The session's end closes the editor with its safe answer: the edit is not stored, and the
// trace keeps which song's edit was dropped.
TEST_F(EditorShellTest, TheSessionsEndDropsAnOpenEditButTracesItsLabelAndTitle) {
  rooms.grid.current = QStringLiteral("1");
  trigger("RCEditSong");
  frmManualData* editor = songEditorWindow();
  ASSERT_NE(editor, nullptr);
  const QString stored = libraryState().gSongs[1].Title;
  editor->txtTitle->setText(QStringLiteral("Rhythm of the Rain"));
  // The watcher has to exist before the signal is raised, since SIGTERM's default action would end
  // the test process.
  SessionEndWatcher watcher;
  ::raise(SIGTERM);
  shell->close();
  EXPECT_EQ(libraryState().gSongs[1].Title, stored);
  // The label comes from the stored song and the title from the form, so the line names both the
  // record and the text that was lost.
  EXPECT_TRUE(QString::fromLatin1(folder.read(QStringLiteral("trace.log")))
                  .contains(QStringLiteral("Session end: the song editor's edit of \"") +
                            libraryState().gSongs[1].PartNo + QStringLiteral("\" \"Rhythm of the Rain\" was not stored")));
}

TEST_F(EditorShellTest, TheEditorTakesTheFocusBackFromOtherChildrenWhileShown) {
  auto* other = shell->mdiArea()->addSubWindow(new QLineEdit);
  other->show();
  trigger("mnuASMan");
  auto* frame = qobject_cast<QMdiSubWindow*>(songEditorWindow()->frameWindow());
  ASSERT_NE(frame, nullptr);
  shell->mdiArea()->setActiveSubWindow(other);
  // The focus may come back from a later event, so the wait runs the event loop. It ends as soon
  // as the condition holds; 30 seconds is just the upper bound.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->mdiArea()->activeSubWindow() == frame; }, 30000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return songEditorWindow()->txtPart->hasFocus(); }, 30000));

  // Hidden, it lets the other window be.
  songEditorWindow()->cmdCancel->click();
  shell->mdiArea()->setActiveSubWindow(other);
  // Gives a pending takeover the chance to run, so that the check would catch it.
  QCoreApplication::processEvents();
  EXPECT_EQ(shell->mdiArea()->activeSubWindow(), other);
}

// The track dialog is modal over the main window; once it has closed, the editor keeps the
// front against the library window again, song after song.
TEST_F(EditorShellTest, TheEditorStaysInFrontAfterEveryAddTrack) {
  // Each OK saves the library, so the data file is placed in the temporary folder.
  frameState().gDataFile = folder.file(QStringLiteral("\\library.kel"));
  QMdiSubWindow* library = shell->mdiArea()->addSubWindow(new QLineEdit);
  library->show();
  shell->mdiArea()->setActiveSubWindow(library);
  const QString file = folder.path() + QStringLiteral("/song.mp3");
  folder.write(QStringLiteral("\\song.mp3"), "ID3");
  trigger("mnuASMan");
  // The same form serves all the songs, because it comes back empty after storing a new one.
  for (int song = 1; song <= 100; ++song) {
    frmManualData* editor = songEditorWindow();
    ASSERT_NE(editor, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(editor->frameWindow());
    editor->txtTitle->setText(QStringLiteral("Song %1").arg(song));
    frmTrackInfo* dialog = editor->trackDialog();
    // Queued before the click, because cmdAddTrack does not return until the dialog closes; the
    // timer fires in the dialog's own event loop.
    QTimer::singleShot(0, dialog, [dialog, file] {
      dialog->txtFName->setText(file);
      dialog->cmdOK->click();
    });
    editor->cmdAddTrack->click();
    // A click on the library window afterwards: the editor takes the front back.
    shell->mdiArea()->setActiveSubWindow(library);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->mdiArea()->activeSubWindow() == frame; }, 30000))
        << "song " << song;
    // A box of 0 lets OK store within the click instead of waiting for a measurement.
    editor->lblBPM->setText(QStringLiteral("0"));
    editor->cmdOK->click();
  }
  // The two sample songs plus the hundred added here.
  EXPECT_EQ(libraryState().gSongs.size(), 102u);
}

TEST_F(EditorShellTest, TheLocationCommandOpensTheDialogOnTheMusicFolder) {
  QString preset;
  // The lambda may refer to the local preset because the trigger below blocks until the dialog has
  // closed. Had no dialog come up, preset would stay empty and the comparison would fail.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<frmSongLocation*>(QApplication::activeModalWidget());
    if (!dialog) return;
    preset = dialog->Text1->text();
    dialog->Command2->click();
  });
  trigger("mnuLocationChange");
  EXPECT_EQ(preset, QStringLiteral("C:\\MP3\\"));
  roomLinks().setMusicFolder(QString());
}

}  // namespace
}  // namespace brv::test
