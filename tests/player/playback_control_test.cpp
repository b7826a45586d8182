// The playback controller on its own, with no window: the engine double and the player's
// timed steps on a fake clock.
#include "player/playback_control.h"

#include "player_window_support.h"

#include "player/player_state.h"
#include "player/sound_math.h"

namespace brv::test {
namespace {

class PlaybackControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPlayerState();
    resetLibraryState();
    resetPlaylistState();
    playerState().gNoTrackLoaded = false;
    playerState().gTicks10th = clock.counterFrequency() / 10;
    SongRecord song;
    song.Title = QStringLiteral("Tone");
    song.Tracks = {track(QStringLiteral("/music/a.mp3"))};
    libraryState().gSongs = {song};
    QObject::connect(&control, &PlaybackControl::songStarting, &control,
                     [this](bool useLoop) { note(QStringLiteral("starting(%1)").arg(useLoop)); });
    QObject::connect(&control, &PlaybackControl::songStarted, &control,
                     [this] { note(QStringLiteral("started")); });
    QObject::connect(&control, &PlaybackControl::songEnded, &control, [this] { note(QStringLiteral("ended")); });
    QObject::connect(&control, &PlaybackControl::trackStopped, &control, [this](bool atSongEnd) {
      note(atSongEnd ? QStringLiteral("stopped at end") : QStringLiteral("stopped"));
    });
    QObject::connect(&control, &PlaybackControl::playbackStopped, &control,
                     [this] { note(QStringLiteral("playback over")); });
    QObject::connect(&control, &PlaybackControl::loopExited, &control,
                     [this](bool exited) { note(QStringLiteral("loop exited(%1)").arg(exited)); });
    QObject::connect(&control, &PlaybackControl::position, &control, [this](qint32 ms) { positions << ms; });
  }

  // The library track, waited for, lengthMs long.
  bool load(qint32 lengthMs) {
    PlayerLoad l = libraryTrackLoad(0, 0, QStringLiteral("/music/a.mp3"), QStringLiteral("Tone - "));
    l.wait = true;
    audio->setDuration(l.file, lengthMs);
    return control.load(l);
  }
  void note(const QString& what) { events << QStringLiteral("%1 %2").arg(waits.elapsed).arg(what); }
  void runPlayback() {
    EXPECT_TRUE(runEventsUntil([this] { return !control.playbackRunning(); }));
  }

  FixedClock clock;
  FakeAudioPlayer* audio = new FakeAudioPlayer;
  PlaybackControl control{std::unique_ptr<AudioPlayer>(audio)};
  SteppedWaits waits{clock, [this] { return audio; }};
  QStringList events;  // "ms what", in order
  QList<qint32> positions;
};

TEST_F(PlaybackControlTest, ASongGoesThroughItsLeadInItsPassesAndItsEnd) {
  ASSERT_TRUE(load(5000));
  EXPECT_EQ(playerState().gSongSecs, 5);
  EXPECT_EQ(playerState().gCurSong, 0);
  control.PlayLoadedTrack();
  EXPECT_TRUE(control.inLeadIn());
  EXPECT_FALSE(audio->playing());
  runPlayback();
  // Two seconds of lead-in, five of sound; nobody goes on, so the end stops the player.
  EXPECT_EQ(events.join(u'|'), "2000 starting(0)|2000 started|7000 ended|7000 loop exited(1)|"
                                "7000 stopped at end|7000 playback over");
  ASSERT_FALSE(positions.isEmpty());
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_EQ(positions.last(), 5000);
  EXPECT_FALSE(playerState().gPlaying);
  EXPECT_EQ(audio->calls.last(), QStringLiteral("StopSound()"));
}

TEST_F(PlaybackControlTest, ALoadWithoutALengthSaysSoAndNothingPlays) {
  QList<bool> told;
  QObject::connect(&control, &PlaybackControl::trackLoaded, &control,
                   [&](const PlayerLoad&, bool ok) { told << ok; });
  EXPECT_FALSE(load(0));
  EXPECT_EQ(told, QList<bool>{false});
  control.PlayLoadedTrack();
  EXPECT_FALSE(control.playbackRunning());
  EXPECT_TRUE(load(3000));
  EXPECT_EQ(told, (QList<bool>{false, true}));
}

// What a playlist with auto-play does: it answers the end of each song with the next one,
// from the notice alone; the player never asks it.
TEST_F(PlaybackControlTest, AListenerThatGoesOnAtTheSongsEndKeepsThePlaybackGoing) {
  int songs = 1;
  QObject::connect(&control, &PlaybackControl::songEnded, &control, [&] {
    if (songs == 3) return;
    ++songs;
    load(1000);
    control.PlayLoadedTrack();
  });
  ASSERT_TRUE(load(1000));
  control.PlayLoadedTrack();
  runPlayback();
  EXPECT_EQ(events.join(u'|'), "2000 starting(0)|2000 started|3000 ended|5000 starting(0)|5000 started|"
                                "6000 ended|8000 starting(0)|8000 started|9000 ended|9000 loop exited(1)|"
                                "9000 stopped at end|9000 playback over");
  EXPECT_EQ(audio->callsStartingWith(QStringLiteral("LoadSound(")).size(), 3);
}

TEST_F(PlaybackControlTest, TheLoopSectionRepeatsIsCountedAndOnceLeftLetsTheSongEnd) {
  TrackRecord& stored = libraryState().gSongs[0].Tracks[0];
  stored.LoopStart = 1000;
  stored.LoopEnd = 2000;
  stored.UseLoop = -1;
  ASSERT_TRUE(load(6000));
  qint16 mostLoops = 0;
  qint64 exitAt = 0;
  qint32 exitPos = 0;
  waits.hook = [&](qint64 t) {
    mostLoops = std::max(mostLoops, control.LoopNum);
    if (control.LoopNum == 3 && !control.StopLooping) {
      exitAt = t;
      exitPos = audio->GetCurrentPos();
      control.StopTheLoop();
    }
  };
  control.PlayLoadedTrack();
  runPlayback();
  EXPECT_EQ(mostLoops, 3);
  EXPECT_EQ(audio->loopJumps(), 3u);
  // The song reaches the loop end at 4 s and goes back a second, three times; left, it
  // plays on from where it was to the end.
  EXPECT_GE(exitAt, 6000);
  EXPECT_LT(exitAt, 6100);
  EXPECT_EQ(exitPos, 1000 + qint32(exitAt - 6000));
  const qint64 end = exitAt + (6000 - exitPos);
  EXPECT_EQ(events.join(u'|'), QStringLiteral("2000 starting(1)|2000 started|%1 loop exited(1)|%2 ended|"
                                              "%2 loop exited(1)|%2 stopped at end|%2 playback over")
                                   .arg(exitAt)
                                   .arg(end));
  EXPECT_EQ(control.LoopNum, 0);  // a stop resets the counters
}

TEST_F(PlaybackControlTest, AFadeStepsTheVolumeDownEveryHalfSecondThenStopsAndPutsItBack) {
  ASSERT_TRUE(load(60000));
  control.setControlVolume(100);
  waits.hook = [&](qint64 t) {
    if (t == 5000) control.FadeSongOut();
  };
  control.PlayLoadedTrack();
  runPlayback();
  // Down by one step each time until nothing is left, then the volume it started from.
  const qint16 step = fadeStep(100);
  QStringList volumes = audio->callsStartingWith(QStringLiteral("SetPlayerVolume("));
  ASSERT_GE(volumes.size(), 3);
  EXPECT_EQ(volumes.takeLast(), QStringLiteral("SetPlayerVolume(100)"));
  for (int i = 0; i < volumes.size(); ++i)
    EXPECT_EQ(volumes[i], QStringLiteral("SetPlayerVolume(%1)").arg(100 - step * (i + 1)));
  EXPECT_LE(100 - step * volumes.size(), 0);
  EXPECT_GT(100 - step * (volumes.size() - 1), 0);
  // Each step half a second after the one before; the fade's stop is not a song's end.
  const qint64 end = 5000 + 500 * volumes.size();
  EXPECT_EQ(events.mid(2).join(u'|'), QStringLiteral("%1 loop exited(1)|%1 stopped|%1 playback over").arg(end));
}

TEST_F(PlaybackControlTest, AWindFromTheStopHoldsTheSoundAndMovesASecondEachTenth) {
  ASSERT_TRUE(load(60000));
  waits.hook = [&](qint64 t) {
    if (t == 1000) control.stopScrub(true);
  };
  control.startScrub(true);
  EXPECT_TRUE(playerState().gFF);
  EXPECT_TRUE(playerState().gPaused);
  ASSERT_TRUE(runEventsUntil([&] { return !playerState().gFF; }));
  // One second of winding: a step of 1000 ms each tenth of a second after the first, with
  // the sound held.
  const QStringList seeks = audio->callsStartingWith(QStringLiteral("SeekSound("));
  ASSERT_EQ(seeks.size(), 9);
  for (int i = 0; i < seeks.size(); ++i) EXPECT_EQ(seeks[i], QStringLiteral("SeekSound(%1)").arg(1000 * (i + 1)));
  EXPECT_FALSE(audio->playing() && !audio->paused());
  control.StopTrack(true);
  EXPECT_FALSE(control.playbackRunning());
}

}  // namespace
}  // namespace brv::test
