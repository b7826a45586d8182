/*
 * Prepares and clears the surroundings of tests that run the program's windows inside the test
 * process. One function resets the program's global state, one fills a folder with starting files,
 * and one takes the windows down. The functions keep no state of their own, so a test has to call
 * each where it needs it.
 */
#include "support/first_start_folder.h"

#include "cue_sheets/cue_sheets.h"
#include "frame/error_report.h"
#include "frame/shipped_defaults.h"
#include "frame/startup_state.h"
#include "library/library_file.h"
#include "library/library_state.h"
#include "library_window/frm_shell.h"
#include "library_window/shell_state.h"
#include "library_window/song_grid_state.h"
#include "online/online_state.h"
#include "player/frm_player.h"
#include "player/player_state.h"
#include "playlists/frm_play_list.h"
#include "playlists/playlist_state.h"
#include "support/temp_program_folder.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace brv::test {

void resetProgramState() {
  resetStartupState();
  resetShellState();
  resetPlayerState();
  resetLibraryState();
  resetPlaylistState();
  resetSongGridState();
  resetOnlineState();
}

void writeFirstStartFolder(const TempProgramFolder& folder) {
  QStringList failures;
  // An expectation rather than an assertion: a failure is reported with its reasons, and the
  // remaining files are still written.
  EXPECT_TRUE(writeShippedDefaults(folder.file(QStringLiteral("\\default")), &failures)) << failures.join(u' ').toStdString();
  SongRecord song;
  song.Title = QStringLiteral("Rhythm of the Rain");
  song.PartNo = QStringLiteral("RR 101");
  TrackRecord track;
  track.Description = QStringLiteral("Instrumental");
  // The library only names this path; no sound file is written here.
  track.FileName = folder.file(QStringLiteral("\\rain.mp3"));
  song.Tracks = {track};
  folder.write(QStringLiteral("\\library.kel"), writeLibraryBytes({song}, kLibraryVersion));
  folder.write(QStringLiteral("\\sheet.txt"), "Heads square thru four\r\n");
}

void closeProgram(std::unique_ptr<frmShell>& shell) {
  cueSheets().unloadAll();
  unloadPlaylistWindow();
  unloadPlayerWindow();
  // deleteLater only queues the deletion, so the pointers in this copied list stay valid during
  // the walk. The shell is left out because its unique_ptr deletes it below, and a second deletion
  // must not be queued.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != shell.get()) w->deleteLater();
  shell.reset();
  QCoreApplication::processEvents();
  setProgramEnder({});
}

}  // namespace brv::test
