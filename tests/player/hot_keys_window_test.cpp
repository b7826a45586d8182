/*
 * Drives the player window with simulated keys and checks widgets, global player state and the
 * doubles for audio, playlists and waiting. Playback runs on a scripted clock: a test sets
 * waits.hook, starts the track, and runPlayback() carries it along while the hook gets the elapsed
 * milliseconds and presses keys at chosen moments. That time includes the 2 s lead-in, so 5000
 * means 3 s into the song. Other tests follow settings into the track or playlist entry they
 * belong to, and keys to and from other windows.
 */
#include "player_window_support.h"

#include "frame/player_settings.h"
#include "support/service_doubles.h"
#include "frame/frame_state.h"
#include "player/player_hot_keys.h"
#include "player/player_widgets.h"

#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace brv::test {
namespace {

using PlayerHotKeysTest = PlayerWindowTest;

TEST_F(PlayerHotKeysTest, EachKeyOfTheMapWhileStopped) {
  // t is a reference to the stored record, so the conditions below see what a key writes there and
  // not just what the widgets show.
  TrackRecord& t = loadLooped(false);
  focusPlayer();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::function<bool()> happened;
    const char* name;
  };
  // The rows build on each other and must keep their order. F3 takes back F4's step, and Ctrl+E
  // switches the loop on so that Alt+E and plain E can be seen to leave it on. Stopped, the
  // position is 0: F8 stores start 0, and F9, not past that start, stores 0 + 1. A ticked box is
  // stored as -1.
  const Case cases[] = {
      {Qt::Key_F4, {}, [&] { return player->sldTempo->value() == 1 && t.Tempo == 1; }, "F4 tempo up"},
      {Qt::Key_F3, {}, [&] { return player->sldTempo->value() == 0 && t.Tempo == 0; }, "F3 tempo down"},
      {Qt::Key_F6, {}, [&] { return player->sldPitch->value() == 1 && t.Pitch == 1; }, "F6 pitch up"},
      {Qt::Key_F5, {}, [&] { return player->sldPitch->value() == 0; }, "F5 pitch down"},
      {Qt::Key_F7, {}, [&] { return player->chkUseLoop->isChecked() && t.UseLoop == -1; }, "F7 loop on"},
      {Qt::Key_E, Qt::ShiftModifier, [&] { return !player->chkUseLoop->isChecked(); }, "Shift+E loop off"},
      {Qt::Key_E, Qt::ControlModifier, [&] { return player->chkUseLoop->isChecked(); }, "Ctrl+E loop on"},
      {Qt::Key_E, Qt::AltModifier, [&] { return player->chkUseLoop->isChecked(); }, "Alt+E nothing"},
      {Qt::Key_E, {}, [&] { return player->chkUseLoop->isChecked(); }, "E nothing"},
      {Qt::Key_F8, {}, [&] { return t.LoopStart == 0; }, "F8 start from position 0"},
      {Qt::Key_F9, {}, [&] { return t.LoopEnd == 1; }, "F9 end before start: start + 1"},
      {Qt::Key_F12, {}, [&] { return playlists.calls.count("showBreakTimer") == 1; }, "F12 break timer"},
      {Qt::Key_B, Qt::ShiftModifier, [&] { return playlists.calls.count("showBreakTimer") == 2; }, "Shift+B"},
      {Qt::Key_Home, {}, [&] { return audio->callsStartingWith("SeekSound").isEmpty(); }, "Home stopped: nothing"},
      {Qt::Key_F1, {}, [&] { return !audio->calls.contains("StopSound()"); }, "F1 stopped: nothing"},
      {Qt::Key_P, {}, [&] { return !playerState().gPaused; }, "P stopped: nothing"},
  };
  for (const Case& c : cases) {
    player->Text1->setFocus();
    // The audio calls are cleared for each row, but the playlist calls are not, which is why
    // Shift+B expects a second showBreakTimer.
    audio->calls.clear();
    QTest::keyClick(player->Text1, c.key, c.mods);
    EXPECT_TRUE(c.happened()) << c.name;
  }
  // The focus keys move the focus and do not act.
  struct Focus {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QWidget* target;
  };
  const Focus focus[] = {{Qt::Key_T, Qt::ShiftModifier, player->sldTempo},
                         {Qt::Key_P, Qt::ControlModifier, player->sldPitch},
                         {Qt::Key_P, Qt::AltModifier, player->sldPitch},
                         {Qt::Key_V, Qt::ShiftModifier, player->sldVolume},
                         {Qt::Key_F, Qt::ShiftModifier, player->Text1},
                         {Qt::Key_T, Qt::ControlModifier, player->sldTempo},
                         {Qt::Key_R, Qt::ControlModifier, player->Text1}};
  for (const Focus& f : focus) {
    // The key goes to the widget the previous row focused, so the sliders are also tried as
    // starting points.
    QWidget* from = QApplication::focusWidget();
    QTest::keyClick(from ? from : player, f.key, f.mods);
    EXPECT_EQ(QApplication::focusWidget(), f.target) << QTest::toString(f.key);
  }
  // P with Ctrl or Alt moved the focus above and must not have paused as well.
  EXPECT_FALSE(playerState().gPaused);
  // A focused slider does not swallow a hot key: F4 still steps the tempo.
  player->sldVolume->setFocus();
  QTest::keyClick(player->sldVolume, Qt::Key_F4);
  // The tempo has stood at 0 since F3 in the first table, so one step gives 1. This also shows
  // that Shift+T and Ctrl+T did not change it.
  EXPECT_EQ(player->sldTempo->value(), 1);
}

TEST_F(PlayerHotKeysTest, EmptyPlayerIgnoresThePlayKeys) {
  loadWindow();
  focusPlayer();
  for (Qt::Key k : {Qt::Key_Space, Qt::Key_F2, Qt::Key_F1, Qt::Key_F4, Qt::Key_F8}) QTest::keyClick(player->Text1, k);
  // Playing would go through the scripted waits, so an empty list shows that no playback was even
  // begun.
  EXPECT_TRUE(waits.waits.isEmpty());
  EXPECT_EQ(player->sldTempo->value(), 0);
  EXPECT_FALSE(playerState().gPlaying);
}

TEST_F(PlayerHotKeysTest, PlayingKeys) {
  loadLooped(false);
  focusPlayer();
  // Each check that holds inside the hook adds a label. The comparison at the end then names a
  // step that failed or came out of order.
  QStringList seen;
  waits.hook = [&](qint64 ms) {
    auto key = [&](Qt::Key k, QWidget* w = nullptr) { QTest::keyClick(w ? w : player->Text1, k); };
    if (ms == 5000) {  // 3 s in
      key(Qt::Key_P);
      if (playerState().gPaused) seen << "P pauses";
      // Space resumes here because P has just paused. Both happen at the same moment of the clock,
      // so no song time is lost and 15000 is still 13 s in.
      key(Qt::Key_Space);
      if (!playerState().gPaused) seen << "Space resumes";
    }
    if (ms == 15000) {  // 13 s in: past the loop start
      // The loop runs from 10000 to 20000. Jumping from 13000 to its start counts as one more loop
      // of 10000 ms, and the offset of -7000 makes up for the part not played: 10000 + 10000 -
      // 7000 = 13000.
      const qint16 loops = player->playback().LoopNum;
      const QString before = player->lblTime->text();
      key(Qt::Key_Backspace);
      if (player->playback().LoopNum == loops + 1 && audio->GetCurrentPos() == 10000) seen << "Backspace jumps";
      // The elapsed time shown does not jump: 13 s plus the jump's (13 - 20) offset and one loop.
      if (qAbs(player->playback().LoopOffset + 7000) < 20) seen << "offset kept";
      Q_UNUSED(before);
    }
    if (ms == 15500) {
      // Typing in a loop box fires no hot key; typing in the BPM box stays text.
      player->mebLoop[0]->setFocus();
      // A P that got through to the hot keys would pause the song, which the gPaused check below
      // would show.
      key(Qt::Key_P, player->mebLoop[0]);
      player->txtBPM->setFocus();
      QTest::keyClicks(player->txtBPM, QStringLiteral("p 1"));
      if (!playerState().gPaused && player->txtBPM->text() == "p 1") seen << "text stays text";
      // Later keys must act again, so the focus leaves the text box.
      player->Text1->setFocus();
    }
    if (ms == 16000) {
      // A press without a release holds the key down; winding goes on until the release at 16500.
      QTest::keyPress(player->Text1, Qt::Key_Right);
      QTest::keyPress(player->Text1, Qt::Key_Right, {}, -1);  // auto-repeat does nothing more
      if (playerState().gFF) seen << "Right winds";
      QTest::keyClick(player->Text1, Qt::Key_Left);  // Left's release does not end it
      if (playerState().gFF) seen << "Left leaves it";
    }
    if (ms == 16500) {
      QTest::keyRelease(player->Text1, Qt::Key_Right);
      if (!playerState().gFF && !playerState().gPaused) seen << "release ends it";
      // A rewind still running would disturb the position that Home is checked for at 17000.
      if (playerState().gRew) QTest::keyRelease(player->Text1, Qt::Key_Left);
    }
    if (ms == 17000) {
      key(Qt::Key_Home);
      // Home also clears the loop count and the offset of -7000 left by Backspace.
      if (audio->GetCurrentPos() == 0 && player->playback().LoopNum == 0 && player->playback().LoopOffset == 0) seen << "Home";
    }
    if (ms == 18000) key(Qt::Key_F1);
  };
  QTest::keyClick(player->Text1, Qt::Key_Space);  // plays until F1 stops it
  runPlayback();
  EXPECT_EQ(seen, QStringList({"P pauses", "Space resumes", "Backspace jumps", "offset kept", "text stays text",
                               "Right winds", "Left leaves it", "release ends it", "Home"}));
  EXPECT_FALSE(playerState().gPlaying);
}

TEST_F(PlayerHotKeysTest, SpaceInARunningPlaylistStopsAndThenPlaysTheQueuedEntry) {
  loadWindow();
  loadTrack(0, 0);
  playlistState().gPLStarted = true;
  // A started playlist with a queued entry is what makes Space on a stopped player continue the
  // list instead of playing the loaded track.
  playlists.queued = true;
  waits.hook = [&](qint64 ms) {
    if (ms == 3000) QTest::keyClick(player->Text1, Qt::Key_Space);
  };
  focusPlayer();
  QTest::keyClick(player->Text1, Qt::Key_Space);  // stopped with a queued entry: PLCont
  EXPECT_EQ(playlists.calls.count("PLCont"), 1);
  // The hook presses Space at 3000, 1 s after the lead-in.
  play();  // a second Space stops the running entry and queues the next
  EXPECT_FALSE(playerState().gPlaying);
  EXPECT_EQ(playlists.calls.count("PLQueueNext"), 1);
}

using PlayerSettingsRoundTrip = PlayerWindowTest;

TEST_F(PlayerSettingsRoundTrip, ALibraryTracksSettingsComeBackAndLandNowhereElse) {
  loadWindow();
  loadTrack(0, 0, 120000);
  player->sldTempo->setValue(-3);
  player->sldPitch->setValue(4);
  player->sldVolume->setValue(66);
  player->sldEQ[2]->setValue(-5);
  player->chkEQ->setChecked(true);
  player->chkUseLoop->setChecked(true);
  // The loop boxes take minutes, seconds and milliseconds: 00:05.250 is stored as 5250.
  player->mebLoop[0]->setText(QStringLiteral("00:05.250"));
  player->mebLoop[1]->setText(QStringLiteral("00:45.000"));
  // This is a copy, so later changes to the library record can be compared with it.
  const TrackRecord stored = libraryTrack(0, 0);
  EXPECT_EQ(stored.Tempo, -3);
  EXPECT_EQ(stored.Pitch, 4);
  EXPECT_EQ(stored.Volume, 66);
  EXPECT_EQ(stored.EQ[2], -5);
  EXPECT_EQ(stored.EQOn, -1);
  EXPECT_EQ(stored.UseLoop, -1);
  EXPECT_EQ(stored.LoopStart, 5250);
  EXPECT_EQ(stored.LoopEnd, 45000);

  // Another song loads with its own settings; the first one's stay as they were.
  loadTrack(1, 0, 90000);
  player->sldTempo->setValue(2);
  // The whole record is compared, so any field that took a value meant for the second song would
  // show.
  EXPECT_EQ(libraryTrack(0, 0), stored);
  EXPECT_EQ(libraryTrack(1, 0).Tempo, 2);
  EXPECT_EQ(libraryTrack(0, 1).Tempo, 0);  // the song's other track is untouched

  loadTrack(0, 0, 120000);
  EXPECT_EQ(player->sldTempo->value(), -3);
  EXPECT_EQ(player->sldPitch->value(), 4);
  EXPECT_EQ(player->sldVolume->value(), 66);
  EXPECT_EQ(player->sldEQ[2]->value(), -5);
  EXPECT_TRUE(player->chkEQ->isChecked());
  EXPECT_TRUE(player->chkUseLoop->isChecked());
  EXPECT_EQ(player->mebLoop[0]->text(), "00:05.250");
  EXPECT_EQ(player->mebLoop[1]->text(), "00:45.000");
  // Loading sets the widgets from the record; none of those changes may be written back altered.
  EXPECT_EQ(libraryTrack(0, 0), stored);
}

TEST_F(PlayerSettingsRoundTrip, AnOwnDataEntryKeepsItsLoopAndEqualizerOnly) {
  loadWindow();
  loadTrack(0, 0, 120000);
  // A copy of all songs, to prove at the end that the entry's changes did not reach the library.
  const auto library = libraryState().gSongs;
  PlayerLoad entry;
  entry.file = QStringLiteral("/music/own.mp3");
  entry.caption = QStringLiteral("Dance - Own");
  entry.loopStart = 3000;
  entry.loopEnd = 9000;
  entry.keepTempoPitch = true;
  entry.exactLength = true;
  audio->setDuration(entry.file, 61500);
  // OwnDataSong marks a track that is not in the library; track is then the key of the playlist
  // entry, here 3.
  entry.song = OwnDataSong;
  entry.track = 3;
  entry.settings = playlists.entrySettings(3);
  ASSERT_TRUE(player->loadTrack(entry));
  EXPECT_EQ(playerState().gMaxLoopEnd, 61500);
  // 61500 ms is 61.5 s, and a half goes to the even neighbour, 62. The loop limit keeps the exact
  // milliseconds.
  EXPECT_EQ(playerState().gSongSecs, 62);
  player->sldTempo->setValue(9);  // heard, kept nowhere
  EXPECT_EQ(audio->tempo(), 9.0f);
  player->sldEQ[0]->setValue(3);
  player->chkEQ->setChecked(true);
  player->chkUseLoop->setChecked(true);
  // The scroll bar nudges the loop end by one millisecond, from 9000 to 9001, and leaves the start
  // at 3000.
  player->fsbLoop[1]->setValue(1);
  const auto& e = playlists.entries[3];
  EXPECT_EQ(e.eq[0], 3);
  EXPECT_TRUE(e.eqOn);
  EXPECT_TRUE(e.useLoop);
  EXPECT_EQ(e.loop[0], 3000);
  EXPECT_EQ(e.loop[1], 9001);
  EXPECT_EQ(libraryState().gSongs, library);
  // A change stored under another key would have added a second entry.
  EXPECT_EQ(playlists.entries.size(), 1);
}

using PlayerStartUp = PlayerWindowTest;

TEST_F(PlayerStartUp, PlaysOnTheSoundCardKeptInPlayerCfg) {
  PlayerSettings kept = PlayerSettings::builtIn();
  kept.soundCard = 1;
  kept.volume = 70;
  kept.defaultVolume = 70;
  kept.showRemaining = true;
  kept.tipTimerText = QStringLiteral("5");
  // The settings must be on disk before loadWindow(), which reads them.
  ASSERT_TRUE(SavePlayerData_1_3(frameState().gPlayerFile, kept));
  loadWindow();
  EXPECT_EQ(playerState().gSoundCard, 1);
  EXPECT_EQ(audio->device(), 1);
  EXPECT_EQ(player->sldVolume->value(), 70);
  EXPECT_EQ(player->cmbTipTimer->currentText(), "5");
  // The tip timer's text is in minutes: 5 * 60000 = 300000 ms.
  EXPECT_EQ(playerState().gTipMs, 300000);
  EXPECT_TRUE(player->optRemain->isChecked());
  EXPECT_EQ(player->cmbTipTimer->count(), 21);
  EXPECT_EQ(player->picPlay->image(), 7);  // nothing to play yet
  EXPECT_FALSE(player->isVisible());
}

}  // namespace
}  // namespace brv::test

namespace brv::test {
namespace {

using PlayerHotKeysOutside = PlayerWindowTest;

TEST_F(PlayerHotKeysOutside, KeysThatReachOtherWindows) {
  CallLog log;
  CueSheetsDouble sheets(log);
  QMainWindow main;
  QMenu* addSong = main.menuBar()->addMenu(QStringLiteral("&Add Song"));
  addSong->addAction(QStringLiteral("Manual Entry"));
  main.show();
  int raised = 0;
  // The viewer is reached through this replaceable function, so counting its calls is enough and
  // no viewer window is needed.
  playerNeighbours().raiseDocumentViewer = [&] {
    ++raised;
    return true;
  };
  loadWindow();
  loadTrack(0, 0);
  focusPlayer();
  QTest::keyClick(player->Text1, Qt::Key_F11);
  EXPECT_EQ(log.calls(), QStringList{"ShowSheet(" + frameState().gInstructionsFile + ")"});
  QTest::keyClick(player->Text1, Qt::Key_Q, Qt::ShiftModifier);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(QApplication::focusWidget(), player->Text1);  // the focus does not move
  // F2 plays like Space; F fades and stops.
  focusPlayer();
  waits.hook = [&](qint64 ms) {
    if (ms == 4000) QTest::keyClick(player->Text1, Qt::Key_F);
  };
  QTest::keyClick(player->Text1, Qt::Key_F2);
  runPlayback();
  // The fade takes ten waits of 500 ms, 5 s in all, before the track stops.
  EXPECT_EQ(waits.waits.count(500), 10);
  EXPECT_FALSE(playerState().gPlaying);
  // F10 opens the main window's "&Add Song" menu, as Alt+A does.
  player->Text1->setFocus();
  QTest::keyClick(player->Text1, Qt::Key_F10);
  EXPECT_EQ(main.menuBar()->activeAction(), addSong->menuAction());
  // An open popup menu grabs keyboard and mouse, so it is closed before the test ends.
  addSong->close();
}

TEST_F(PlayerHotKeysOutside, ARelayWindowPassesItsKeysToThePlayer) {
  loadWindow();
  loadTrack(0, 0);
  QWidget relay;
  auto* list = new QLineEdit(&relay);  // a text box there keeps its text
  auto* button = new QPushButton(QStringLiteral("Go"), &relay);
  relay.show();
  PlayerHotKeys::instance().addRelayWindow(&relay);
  // A widget gets the keyboard focus only while its window is the active one.
  QApplication::setActiveWindow(&relay);
  button->setFocus();
  QTest::keyClick(button, Qt::Key_F4);
  EXPECT_EQ(player->sldTempo->value(), 1);
  list->setFocus();
  // Both characters must stay in the box; a hot key that took one would leave the text shorter.
  QTest::keyClicks(list, QStringLiteral("E7"));
  EXPECT_EQ(list->text(), "E7");
  QTest::keyClick(list, Qt::Key_F4);  // function keys still reach the player
  // One step came from the button and one from the text box.
  EXPECT_EQ(player->sldTempo->value(), 2);
}

}  // namespace
}  // namespace brv::test

namespace brv::test {
namespace {

using PlayerLeadIn = PlayerWindowTest;

// A key pressed during the 2 s lead-in acts as if pressed when the song starts: P holds the
// song at its start (and the next P plays it), F1 stops it before a sound.
TEST_F(PlayerLeadIn, KeysPressedBeforeTheSoundActAsTheSongStarts) {
  struct Case {
    const char* name;
    Qt::Key key;
    bool stops;
  } cases[] = {{"Pause", Qt::Key_P, false}, {"Stop", Qt::Key_F1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loadWindow();
    loadTrack(0, 0, 60000);
    focusPlayer();
    bool checkedAtStart = false;
    int stopped = 0;
    // Both signals are connected before playing starts, so neither can be missed.
    QObject::connect(&player->playback(), &PlaybackControl::playbackStopped, player, [&] { ++stopped; });
    // After P the song starts already paused and silent. After F1 this signal must not come, so
    // checkedAtStart stays false; it also proves that the checks in here really ran for P.
    QObject::connect(&player->playback(), &PlaybackControl::songStarted, player, [&] {
      checkedAtStart = true;
      EXPECT_TRUE(playerState().gPaused);
      EXPECT_FALSE(audio->playing());
    });
    // The clock goes back to 0 so that the times in the hook hold for the second case too.
    waits.elapsed = 0;
    player->PlayLoadedTrack();
    // 1000 ms is the middle of the lead-in.
    waits.at(waits.elapsed + 1000, [&] {
      EXPECT_TRUE(player->inLeadIn());
      QTest::keyClick(player->Text1, c.key);
      if (c.stops) {
        EXPECT_FALSE(player->playbackRunning());  // at once
        // The stop is reported during the key press itself. The same count after runPlayback()
        // shows that it is not reported twice.
        EXPECT_EQ(stopped, 1);
      }
    });
    waits.hook = [&](qint64 ms) {
      if (!c.stops && ms == 5000) {
        // Held at the start since the lead-in ended; the next P plays from there.
        EXPECT_EQ(audio->GetCurrentPos(), 0);
        QTest::keyClick(player->Text1, Qt::Key_P);
        EXPECT_TRUE(audio->playing());
      }
      if (!c.stops && ms == 7000) {
        // The song has run since the P at 5000, so 7000 - 5000 = 2000 ms.
        EXPECT_EQ(audio->GetCurrentPos(), 2000);
        // Without this stop the song would play on through its 60 s.
        player->StopTrack(true);
      }
    };
    runPlayback();
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(checkedAtStart, !c.stops);
    EXPECT_EQ(audio->callsStartingWith(QStringLiteral("PlaySound")).size(), c.stops ? 0 : 1);
    // The connected functions refer to variables of this pass, so the window must not carry them
    // into the next one.
    unloadPlayerWindow();
  }
}

}  // namespace
}  // namespace brv::test
