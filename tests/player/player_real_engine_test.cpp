// The player window on the real audio engine, on its silent output: real decoding, real
// time, real waits. Checks only what does not depend on the machine's speed.
#include "audio/audio_players.h"
#include "interfaces/audio_fixtures.h"
#include "support/dance_music.h"
#include "player_window_support.h"

#include "frame/error_report.h"
#include "audio/audio_engine.h"
#include "library/library_state.h"
#include "player/frm_player.h"
#include "player/player_state.h"
#include "player/player_widgets.h"
#include "playlists/playlist_links.h"
#include "playlists/playlist_state.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace brv::test {
namespace {

class PlayerRealEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPlayerWorld(folder);
    useSilentAudioEngine();
    tone = folder.file(QStringLiteral("\\tone.wav"));
    std::vector<int16_t> samples(size_t(44100 * 3) * 2);
    for (size_t i = 0; i < samples.size() / 2; ++i) {
      const auto v = int16_t(8000 * std::sin(2 * 3.14159265 * 440 * double(i) / 44100));
      samples[2 * i] = samples[2 * i + 1] = v;
    }
    ASSERT_TRUE(writeWav(tone, samples));
    SongRecord song;
    song.Title = QStringLiteral("Tone");
    TrackRecord t;
    t.FileName = tone;
    t.LoopStart = 500;
    t.LoopEnd = 1500;
    t.UseLoop = -1;
    song.Tracks = {t};
    libraryState().gSongs = {song};
    player = loadPlayerWindow(nullptr);
  }
  void TearDown() override {
    unloadPlayerWindow();
    setAudioPlayerFactory(nullptr);
    setProgramEnder({});
  }

  void load(const QString& file) {
    libraryState().gSongs[0].Tracks[0].FileName = file;
    playerState().gCurSong = 0;
    playerState().gCurTrack = 0;
    playerState().gNoTrackLoaded = false;
    player->LoadSongIntoPlayer(file, QStringLiteral("Tone - "));
    // The file opens on a thread of its own; the steps after the load follow its answer.
    EXPECT_TRUE(runEventsUntil([this] { return !player->loadPending(); }));
  }
  // The message of a track whose length cannot be read, which names its file.
  static QString lengthMessage(const QString& file) {
    return QStringLiteral("Failed to get track length. This track may be corrupt.\n\n") + file;
  }
  // Plays the loaded track, looking at it every 10 ms while it plays, until `enough` says so
  // (or a minute has gone by, which fails the test); returns whether `enough` ended it.
  bool playUntil(const std::function<bool()>& enough, const std::function<void()>& look = {}) {
    QElapsedTimer since;
    since.start();
    bool ended = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, player, [&] {
      if (look) look();
      ended = enough();
      if (!ended && !since.hasExpired(60000)) return;
      // The stop resets what was looked at: no further look.
      poll.stop();
      player->StopTrack(true);
    });
    poll.start();
    play();  // until the poll stopped it
    return ended;
  }

  // Plays the loaded track until its playback stops.
  void play() {
    player->PlayLoadedTrack();
    EXPECT_TRUE(runEventsUntil([this] { return !player->playbackRunning(); }));
  }

  TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
  QString tone;
  frmPlayer* player = nullptr;
};

TEST_F(PlayerRealEngine, PlaysLoopsAndStopsOnTheSilentOutput) {
  load(tone);
  ASSERT_EQ(boxes.count(), 0);
  EXPECT_EQ(playerState().gSongSecs, 3);
  EXPECT_TRUE(player->chkUseLoop->isChecked());
  qint32 heard = -1, furthest = -1;
  // Two jumps back of a 1 s loop from 0, every position seen on the way.
  EXPECT_TRUE(playUntil([&] { return player->LoopNum >= 2; },
                        [&] {
                          heard = player->audio()->GetCurrentPos();
                          furthest = std::max(furthest, heard);
                        }));
  EXPECT_GE(heard, 400);
  EXPECT_LE(furthest, 1600);  // never far past the loop end
  EXPECT_FALSE(playerState().gPlaying);
  EXPECT_EQ(player->lblTime->text(), "0:00 ");
  EXPECT_EQ(player->LoopNum, 0);
}

TEST_F(PlayerRealEngine, TheLoopHoldsWhileTheWindowIsBlocked) {
  load(tone);
  qint32 afterBlock = -1, heard = -1;
  bool jumpedWhileBlocked = false;
  QTimer::singleShot(2000 + 700, player, [&] {
    // A long save holds the thread, across the loop end at 1.5 s, until the engine has
    // jumped back (or a minute has gone by).
    QElapsedTimer held;
    held.start();
    while (!(jumpedWhileBlocked = player->audio()->GetPlayPoint().loopJumps >= 1) && !held.hasExpired(60000))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    afterBlock = player->audio()->GetCurrentPos();
  });
  EXPECT_TRUE(playUntil([&] { return player->LoopNum >= 1; }, [&] { heard = player->audio()->GetCurrentPos(); }));
  // The engine went back to the loop start by itself; the window counted it afterwards.
  EXPECT_TRUE(jumpedWhileBlocked);
  EXPECT_GE(afterBlock, 450);
  EXPECT_LE(afterBlock, 1500);
  EXPECT_GE(heard, 450);
  EXPECT_LE(heard, 1500);
}

TEST_F(PlayerRealEngine, ADamagedFileGivesTheLengthMessage) {
  const QString bad = folder.file(QStringLiteral("\\bad.mp3"));
  folder.write(QStringLiteral("\\bad.mp3"), QByteArray("this is not a song"));
  load(bad);
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown()[0].text, lengthMessage(bad));
  EXPECT_EQ(boxes.shown()[0].title, "Player Error");
  EXPECT_FALSE(playerState().gPlayerInUse);
}

TEST_F(PlayerRealEngine, PlayWithATrackThatFailedToLoadLeavesTheTransportStopped) {
  // The playback loop of a track that never loaded has no end of song to stop it; a run
  // past this timer means Play started one.
  bool ranAway = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, player, [&] {
    ranAway = true;
    player->StopTrack(true);
  });
  struct Start {
    const char* how;
    std::function<void()> play;
  };
  const Start starts[] = {
      {"Play button", [&] { QTest::mouseClick(player->picPlay, Qt::LeftButton); }},
      {"Space hot key",
       [&] {
         player->frameWindow()->show();
         QApplication::setActiveWindow(player->frameWindow());
         player->Text1->setFocus();
         QTest::keyClick(player->Text1, Qt::Key_Space);
       }},
      {"playlist",
       [&] {
         playlistState().gPLStarted = true;
         playlistLinks().PlayLoadedTrack();
         playlistState().gPLStarted = false;
       }},
      {"fast-forward key",
       [&] {
         player->StartFF();
         player->StopFF();
       }},
      {"rewind key",
       [&] {
         player->StartRew();
         player->StopRew();
       }},
  };
  const std::pair<const char*, QByteArray> files[] = {{"\\empty.mp3", QByteArray()},
                                                      {"\\text.mp3", QByteArray("not a song at all")}};
  for (const auto& [name, bytes] : files) {
    folder.write(QString::fromLatin1(name), bytes);
    for (const Start& start : starts) {
      SCOPED_TRACE(std::string(name) + " from the " + start.how);
      boxes.clear();
      load(folder.file(QString::fromLatin1(name)));
      ASSERT_EQ(boxes.count(), 1);
      EXPECT_EQ(boxes.shown()[0].text, lengthMessage(folder.file(QString::fromLatin1(name))));
      ranAway = false;
      guard.start(10000);
      start.play();
      guard.stop();
      EXPECT_FALSE(ranAway);
      EXPECT_FALSE(playerState().gPlaying);
      EXPECT_FALSE(playerState().gPaused);
      EXPECT_EQ(player->audio()->GetCurrentPos(), 0);
    }
  }
  EXPECT_TRUE(folder.read(QStringLiteral("\\trace.log")).contains("no playable track"));
}

// A song with a short real beginning and gigabytes of junk after it (a sparse file).
QString junkTailed(const QString& path, const QByteArray& start) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(start) != start.size() || !f.resize(qint64(2) << 30)) return {};
  return path;
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(PlayerRealEngine, ASongWithAHugeJunkTailLoadsWhileTheWindowAnswers) {
  const QString wav = folder.file(QStringLiteral("\\short.wav"));
  const QString mp3 = folder.file(QStringLiteral("\\short.mp3"));
  const QString flac = folder.file(QStringLiteral("\\short.flac"));
  ASSERT_TRUE(makeToneWav(wav, 0.131, 440));
  ASSERT_TRUE(wavToMp3(wav, mp3));
  ASSERT_TRUE(runTool(QStringLiteral("sox"), {wav, flac}));
  const QByteArray midiHeader("MThd\0\0\0\x06\0\0\0\x01\x01\xe0", 14);
  struct Case {
    QString path;
    qint32 songSecs;  // 0: too short to play, the length message
  } cases[] = {
      {junkTailed(folder.file(QStringLiteral("\\junk.wav")), bytesOf(wav)), 0},
      {junkTailed(folder.file(QStringLiteral("\\junk.mp3")), bytesOf(mp3)), 0},
      {junkTailed(folder.file(QStringLiteral("\\junk.flac")), bytesOf(flac)), 0},
      {junkTailed(folder.file(QStringLiteral("\\junk.mid")),
                  danceMidi({QStringLiteral("junk"), Groove::Straight, 120, 8, 120})), 8},
      {junkTailed(folder.file(QStringLiteral("\\header.mid")), midiHeader), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    ASSERT_FALSE(c.path.isEmpty());
    libraryState().gSongs[0].Tracks[0].FileName = c.path;
    playerState().gCurSong = 0;
    playerState().gCurTrack = 0;
    boxes.clear();
    // A timer of this thread keeps ticking while the file opens elsewhere.
    int ticks = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, player, [&] { ticks += player->loadPending() ? 1 : 0; });
    tick.start();
    player->LoadSongIntoPlayer(c.path, QStringLiteral("Junk - "));
    EXPECT_TRUE(player->loadPending()) << "the load holds up the window";
    EXPECT_TRUE(runEventsUntil([this] { return !player->loadPending(); }));
    tick.stop();
    EXPECT_GT(ticks, 0);
    if (c.songSecs == 0) {
      ASSERT_EQ(boxes.count(), 1);
      EXPECT_EQ(boxes.shown()[0].text, lengthMessage(c.path));
    } else {
      EXPECT_EQ(boxes.count(), 0);
      EXPECT_EQ(playerState().gSongSecs, c.songSecs);
      EXPECT_EQ(player->windowTitle(), "Junk - ");
    }
  }
}

TEST_F(PlayerRealEngine, ALoadOnItsWayIsVoidedByTheNextLoadOrACloseAndAPlayWaitsForIt) {
  const QString junk = junkTailed(folder.file(QStringLiteral("\\junk.mp3")), QByteArray(4096, 'x'));
  ASSERT_FALSE(junk.isEmpty());
  auto* engine = static_cast<audio::AudioEngine*>(player->audio());
  // Every answer the engine is still to give has come (or been dropped).
  auto settle = [&] {
    EXPECT_TRUE(runEventsUntil([&] { return engine->openingsUnderWay() == 0 && !player->loadPending(); }));
    QCoreApplication::processEvents();
  };
  libraryState().gSongs[0].Tracks[0].FileName = junk;
  player->LoadSongIntoPlayer(junk, QStringLiteral("Junk - "));
  load(tone);
  settle();
  EXPECT_EQ(boxes.count(), 0) << "the junk's answer came after the song that replaced it";
  EXPECT_EQ(playerState().gSongSecs, 3);
  EXPECT_EQ(player->windowTitle(), "Tone - ");

  // Play pressed while the song is on its way plays it once it is in.
  player->LoadSongIntoPlayer(tone, QStringLiteral("Tone - "));
  QTest::mouseClick(player->picPlay, Qt::LeftButton);
  EXPECT_TRUE(runEventsUntil([this] { return player->playbackRunning(); }));
  player->StopTrack(true);

  // Closing the window gives the load up: the window stays closed.
  player->LoadSongIntoPlayer(junk, QStringLiteral("Junk - "));
  player->close();
  EXPECT_FALSE(player->loadPending());
  settle();
  EXPECT_FALSE(player->isVisible());
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_EQ(player->audio()->GetLoadedState(), 0);
}

TEST_F(PlayerRealEngine, WithoutASoundDeviceThePlayerSaysItPlaysSilently) {
  struct Case {
    const char* what;
    bool silenceChosen;  // BRV_AUDIO_SILENT through the program's own engine
    bool noticeShown;
  };
  const Case cases[] = {{"no sound device", false, true}, {"silence chosen", true, false}};
  // Keeps the sound system away, as on a machine without any.
  qputenv("BRV_AUDIO_SILENT", "1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unloadPlayerWindow();
    if (c.silenceChosen) {
      setAudioPlayerFactory(nullptr);
    } else {
      setAudioPlayerFactory([](AudioUse use) -> std::unique_ptr<AudioPlayer> {
        return std::make_unique<audio::AudioEngine>(use, audio::AudioEngineOptions{});
      });
    }
    player = loadPlayerWindow(nullptr);
    QLabel* notice = player->lblOutputNotice;
    load(tone);
    EXPECT_FALSE(notice->isVisibleTo(player)) << "nothing is known before the first play";
    bool shownWhilePlaying = false;
    EXPECT_TRUE(playUntil([&] { return player->audio()->GetCurrentPos() > 100; },
                          [&] { shownWhilePlaying = notice->isVisibleTo(player); }));
    EXPECT_EQ(shownWhilePlaying, c.noticeShown);
    EXPECT_EQ(notice->isVisibleTo(player), c.noticeShown) << "the next play is silent too";
    if (!c.noticeShown) continue;
    EXPECT_EQ(notice->text(), "No sound device: playing silently");
    // Whole in the window, EQ panel shown or hidden, over no control in sight (a hidden
    // panel is cut off by the window's foot).
    for (int eq = 0; eq < 2; ++eq) {
      QTest::mouseClick(player->cmdEQ, Qt::LeftButton);
      SCOPED_TRACE(player->cmdEQ->text().toStdString());
      const QRect place = notice->geometry();
      EXPECT_TRUE(player->rect().contains(place));
      EXPECT_LE(notice->fontMetrics().horizontalAdvance(notice->text()), notice->contentsRect().width());
      EXPECT_LE(notice->fontMetrics().height(), notice->contentsRect().height());
      for (QWidget* other : player->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == notice || !other->isVisibleTo(player)) continue;
        if (!player->rect().contains(other->geometry())) continue;
        EXPECT_FALSE(other->geometry().intersects(place)) << other->metaObject()->className() << " "
                                             << other->objectName().toStdString();
      }
    }
  }
  qunsetenv("BRV_AUDIO_SILENT");
}

}  // namespace
}  // namespace brv::test
