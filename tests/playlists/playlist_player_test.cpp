// The playlists against the real player window on the audio test double.
#include "playlists/play_list.h"
#include "playlists/playlists.h"

#include "player/player_window_support.h"

#include "interfaces/audio_fixtures.h"

#include "frame/typing_focus.h"
#include "library_window/frm_manual_data.h"
#include "library_window/shell_commands.h"
#include "player/player_widgets.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSlider>

#include <execinfo.h>

namespace brv::test {
namespace {

class PlaylistPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPlayerState();
    resetLibraryState();
    resetPlaylistState();
    setProgramEnder([](int) {});
    setPlaylistServices(&playlists);
    QDir().mkpath(folder.file(QStringLiteral("\\config")));
    for (const char* name : {"a.mp3", "own.mp3"}) folder.write(QStringLiteral("\\music\\") + name, "ID3");
    SongRecord song;
    song.Title = QStringLiteral("Library Song");
    song.Tracks = {track(folder.file(QStringLiteral("\\music\\a.mp3")))};
    libraryState().gSongs = {song};
    libraryState().gLibraryEmpty = false;
    player = loadPlayerWindow(nullptr);
    audio = players.last(AudioUse::Player);
  }
  void TearDown() override {
    unloadPlayerWindow();
    setPlaylistServices(nullptr);
    setProgramEnder({});
  }

  // A list of the library's songs in turn, with auto-play, each song lengthMs long.
  colPlayList& autoPlayList(int entries, qint32 lengthMs) {
    colPlayList& list = gPlayList();
    list.PLNew();
    const auto songs = qint32(libraryState().gSongs.size());
    for (int i = 0; i < entries; ++i) list.Add(i % songs, 0);
    list.setAutoPlay(1);
    audio->setDefaultDuration(lengthMs);
    return list;
  }

  // Starts the list from the event loop, as a click would.
  void startFromEventLoop(colPlayList& list) {
    m_startPending = true;
    QTimer::singleShot(0, player, [this, &list] {
      m_startPending = false;
      list.PLStart();
    });
  }

  // Runs until the list has ended (or stopped) and the player with it.
  void runList() {
    EXPECT_TRUE(runEventsUntil(
        [this] { return !m_startPending && !playlistState().gPLStarted && !playerState().gPlaying; }, 120000));
  }

  // Library songs whose track files exist.
  void useSongs(int count) {
    libraryState().gSongs.clear();
    for (int i = 0; i < count; ++i) {
      const QString name = QStringLiteral("\\music\\s%1.mp3").arg(i);
      folder.write(name, "ID3");
      SongRecord song;
      song.Title = QStringLiteral("Song %1").arg(i);
      song.Tracks = {track(folder.file(name))};
      libraryState().gSongs.push_back(song);
    }
  }

  // Frames on the main thread's stack right now.
  static int stackDepth() {
    void* frames[4096];
    return backtrace(frames, 4096);
  }

  TempProgramFolder folder;
  FixedClock clock;
  ScriptedMessageBoxes boxes;
  FakeAudioPlayers players;
  Playlists playlists;
  FakeAudioPlayer* audio = nullptr;
  SteppedWaits waits{clock, [this] { return audio; }};
  frmPlayer* player = nullptr;
  bool m_startPending = false;
};

TEST_F(PlaylistPlayerTest, EntriesLoadWithTheExactLengthAndKeepTheirOwnLoop) {
  // A library entry without loop points gets the default section of the exact length.
  colPlayList& list = gPlayList();
  list.PLNew();
  list.Add(0, 0);
  audio->setDuration(folder.file(QStringLiteral("\\music\\a.mp3")), 70000);
  ASSERT_TRUE(list.item(1)->LoadMe(1));
  PlayerState& s = playerState();
  EXPECT_EQ(s.gLoopPts[0], 10000);
  EXPECT_EQ(s.gLoopPts[1], 60000);
  EXPECT_EQ(s.gMinLoopEnd, 10001);
  EXPECT_EQ(s.gMaxLoopStart, 59999);
  EXPECT_EQ(libraryState().gSongs[0].Tracks[0].LoopStart, 10000);

  // An own-data entry after it: the loop lands in that entry, and the length is exact.
  resetPlaylistState();
  colPlayList& own = gPlayList();
  own.OldList = true;
  own.NewItem().TrackFile = QStringLiteral("/nowhere/x.mp3");
  clsPlayList& e = own.NewItem();
  e.TrackFile = folder.file(QStringLiteral("\\music\\own.mp3"));
  e.SongTitle = QStringLiteral("Own");
  audio->setDuration(e.TrackFile, 61500);
  s.gTempo = 4;
  ASSERT_TRUE(e.LoadMe(2));
  EXPECT_EQ(s.gCurSong, OwnDataSong);
  EXPECT_EQ(s.gCurTrack, 2);
  EXPECT_EQ(s.gSongSecs, 62);
  EXPECT_EQ(s.gMaxLoopEnd, 61500);
  EXPECT_EQ(s.gTempo, 4);
  EXPECT_EQ(e.LoopStart(), s.gLoopPts[0]);
  EXPECT_EQ(e.LoopEnd(), s.gLoopPts[1]);
  EXPECT_GT(e.LoopEnd(), 0);
  EXPECT_EQ(own.item(1)->LoopEnd(), 0);
  EXPECT_EQ(player->windowTitle(), QStringLiteral(" - Own"));
}

TEST_F(PlaylistPlayerTest, APlayedListRunsThroughThePlayerWithAutoPlay) {
  colPlayList& list = gPlayList();
  list.PLNew();
  list.Add(0, 0);
  list.Add(0, 0);
  list.setAutoPlay(1);
  audio->setDefaultDuration(3000);
  list.PLStart();
  runList();
  // Both entries played to their ends; the end of the list stopped the sequence.
  EXPECT_FALSE(playlistState().gPLStarted);
  EXPECT_EQ(list.NextIndex(), 1);
  EXPECT_FALSE(playerState().gPlaying);
  EXPECT_EQ(audio->calls.filter(QStringLiteral("LoadSound(")).size(), 2);
  EXPECT_EQ(boxes.count(), 0);
}

// An evening: sixty entries played one after the other. Each song starts from the event
// loop at the same depth of the stack as the first, and Stop ends it all at once.
TEST_F(PlaylistPlayerTest, SixtyAutoPlayedSongsRunAtOneDepthAndStopEndsThemAtOnce) {
  useSongs(6);
  colPlayList& list = autoPlayList(60, 1000);
  QList<int> depth;      // at each song's start, by entry
  QList<qint32> order;   // the entry playing at each start
  QList<qint64> startedAt;
  QObject::connect(player, &frmPlayer::songStarted, player, [&] {
    depth << stackDepth();
    order << list.CurrIndex();
    startedAt << waits.elapsed;
    EXPECT_TRUE(audio->playing());
  });
  startFromEventLoop(list);
  runList();
  ASSERT_EQ(order.size(), 60);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(order[i], i + 1);
  // Each song: its 2 s lead-in after the end of the one before, then 1 s of sound.
  for (int i = 1; i < 60; ++i) EXPECT_EQ(startedAt[i] - startedAt[i - 1], 3000) << "entry " << i + 1;
  EXPECT_EQ(depth[29], depth[0]);
  EXPECT_EQ(depth[59], depth[0]);
  std::printf("stack depth at songs 1, 30, 60: %d, %d, %d frames\n", depth[0], depth[29], depth[59]);
  EXPECT_EQ(audio->calls.filter(QStringLiteral("LoadSound(")).size(), 60);
  EXPECT_EQ(boxes.count(), 0);

  // Again, and Stop at entry 50: nothing plays on after it.
  depth.clear();
  order.clear();
  QObject::connect(player, &frmPlayer::songStarted, player, [&] {
    if (order.size() == 50) {
      QTest::mouseClick(player->picStop, Qt::LeftButton);
      EXPECT_FALSE(player->playbackRunning());
      EXPECT_FALSE(playerState().gPlaying);
      EXPECT_FALSE(audio->playing());
    }
  });
  startFromEventLoop(list);
  ASSERT_TRUE(runEventsUntil([&] { return order.size() == 50 && !player->playbackRunning(); }));
  // The list stays started with the next entry queued, as after any Stop; no song follows.
  const qint64 stoppedAt = waits.elapsed;
  QTimer later;
  bool waited = false;
  later.singleShot(0, player, [&] { waited = true; });
  runEventsUntil([&] { return waited; });
  EXPECT_EQ(order.size(), 50);
  EXPECT_EQ(waits.elapsed, stoppedAt);
  EXPECT_TRUE(list.FileQueued);
  EXPECT_EQ(list.NextIndex(), 51);
  playlistState().gPLStarted = false;
}

// The list's last entry, left in the player, plays from the player's Play button; the list
// started from the playlist window meanwhile begins at its first entry, once.
// A song faded out in a running list: the fade's stop queues the next entry, which is then
// ready at its own volume, not at the volume the faded song started from.
TEST_F(PlaylistPlayerTest, TheEntryQueuedByAFadeKeepsItsOwnVolume) {
  useSongs(2);
  libraryState().gSongs[0].Tracks[0].Volume = 90;
  libraryState().gSongs[1].Tracks[0].Volume = 40;
  colPlayList& list = autoPlayList(2, 60000);
  bool faded = false;
  waits.hook = [&](qint64 t) {
    if (t == 5000) {
      faded = true;
      player->FadeSongOut();
    }
  };
  startFromEventLoop(list);
  ASSERT_TRUE(runEventsUntil([&] { return faded && !playerState().gPlaying && !player->playbackRunning(); }));
  ASSERT_EQ(playerState().gCurSong, 1) << "the fade's stop queued the next entry";
  EXPECT_EQ(player->sldVolume->value(), 40);
  EXPECT_EQ(audio->GetPlayerVolume(), 40);
  list.PLStop();
}

TEST_F(PlaylistPlayerTest, TheListStartedWhileTheLeftEntryPlaysBeginsAtItsFirstEntry) {
  useSongs(3);
  colPlayList& list = autoPlayList(3, 10000);
  ASSERT_TRUE(list.item(3)->LoadMe(3));
  ASSERT_TRUE(playerState().gNoTrackLoaded);  // only the playlist ever loaded a track
  QList<qint32> started;  // the entry playing at each song's start
  QObject::connect(player, &frmPlayer::songStarted, player, [&] {
    started << (playlistState().gPLStarted ? list.CurrIndex() : 0);
    if (started.size() == 3) list.PLStop();
  });
  waits.at(5000, [&] { list.PLStart(); });  // Space or "Play Next Track" in the playlist window
  QTest::mouseClick(player->picPlay, Qt::LeftButton);
  EXPECT_TRUE(runEventsUntil([&] { return started.size() == 3 && !player->playbackRunning(); }));
  EXPECT_EQ(started, (QList<qint32>{0, 1, 2}));
}

// A question left open while one song ends and the next begins is acted on as soon as it is
// answered, and the songs keep their times.
TEST_F(PlaylistPlayerTest, AnAnswerGivenAfterTheNextSongStartedActsAtOnce) {
  useSongs(3);
  colPlayList& list = autoPlayList(3, 10000);
  QList<qint64> startedAt;
  int songsWhenDone = -1;
  QObject::connect(player, &frmPlayer::songStarted, player, [&] {
    startedAt << waits.elapsed;
    if (startedAt.size() == 1) {
      QTimer::singleShot(1, player, [&] {
        ClearLastUsedInfo();  // Settings > "Clear Last Used Info"
        songsWhenDone = int(startedAt.size());
      });
    }
  });
  int songsWhenAnswered = -1;
  boxes.onShow = [&] {
    // The box is modal: its own event loop runs until the user answers Yes, once the next
    // song has started.
    runEventsUntil([&] { return startedAt.size() == 2; });
    songsWhenAnswered = int(startedAt.size());
  };
  startFromEventLoop(list);
  runList();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(songsWhenAnswered, 2);
  EXPECT_EQ(songsWhenDone, 2);  // the clearing ran as soon as Yes was clicked
  ASSERT_EQ(startedAt.size(), 3);
  EXPECT_EQ(startedAt[1], 2000 + 10000 + 2000);
  EXPECT_EQ(startedAt[2], startedAt[1] + 12000);
  // The first two songs' dates are gone; the third, loaded after the answer, keeps its own.
  EXPECT_EQ(libraryState().gSongs[0].LastUsed, 0);
  EXPECT_EQ(libraryState().gSongs[1].LastUsed, 0);
  EXPECT_NE(libraryState().gSongs[2].LastUsed, 0);
}

// The caller types in the open song editor while the list loads and starts its songs: the
// letters land where they were typed, and no field changes under the typing.
TEST_F(PlaylistPlayerTest, TypingInTheSongEditorStaysThereAcrossAutoPlayedLoads) {
  unloadPlayerWindow();
  useSongs(3);
  QMdiArea area;
  area.resize(1200, 800);
  player = loadPlayerWindow(&area);
  audio = players.last(AudioUse::Player);
  libraryState().gAddMode = true;
  auto* editor = new frmManualData;
  editor->attachTo(area.addSubWindow(editor));
  area.show();
  QApplication::setActiveWindow(&area);
  editor->showEditor();
  editor->txtComments->setFocus();
  ASSERT_TRUE(runEventsUntil([&] { return QApplication::focusWidget() == editor->txtComments; }, 5000));
  const QString part = editor->txtPart->text();
  ASSERT_TRUE(callerIsTyping());
  ASSERT_EQ(area.activeSubWindow(), editor->parentWidget());

  colPlayList& list = autoPlayList(3, 4000);
  QString typed;
  auto typeOne = [&] {
    const QChar c(char16_t(u'a' + typed.size()));
    typed += c;
    if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, c.toLatin1());
  };
  int songs = 0;
  // A letter right after each load (its queued events run first), and one as each song starts.
  QObject::connect(player, &frmPlayer::songStarted, player, [&] {
    ++songs;
    typeOne();
  });
  QObject::connect(audio, &AudioPlayer::SoundDone, player, [&] {
    QTimer::singleShot(0, player, [&] { typeOne(); });
  });
  startFromEventLoop(list);
  runList();
  EXPECT_EQ(songs, 3);
  EXPECT_GE(typed.size(), 5);
  EXPECT_EQ(editor->txtComments->toPlainText(), typed);
  EXPECT_EQ(editor->txtPart->text(), part);
  EXPECT_EQ(QApplication::focusWidget(), editor->txtComments);
  EXPECT_EQ(area.activeSubWindow(), editor->parentWidget());
  unloadPlayerWindow();
  delete editor->parentWidget();
}

// Playlist entries on the real audio engine (silent output), whose files have a short real
// beginning and a 2 GB tail of junk (sparse: it takes no disk).
class PlaylistJunkTailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPlayerWorld(folder);
    useSilentAudioEngine();
    setPlaylistServices(&playlists);
    player = loadPlayerWindow(nullptr);
  }
  void TearDown() override {
    unloadPlayerWindow();
    setPlaylistServices(nullptr);
    setAudioPlayerFactory(nullptr);
    setProgramEnder({});
  }

  // A copy of the file grown to 2 GB.
  QString junkTailed(const QString& source, const QString& name) {
    const QString path = folder.file(name);
    if (!QFile::copy(source, path) || !QFile::resize(path, qint64(2) << 30)) return {};
    return path;
  }

  TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
  Playlists playlists;
  frmPlayer* player = nullptr;
};

TEST_F(PlaylistJunkTailTest, AnEntryTooShortBeforeItsJunkIsSkippedWithItsNameAndTheNextLoadsItsRealLength) {
  const QString blip = folder.file(QStringLiteral("\\blip.wav")), tone = folder.file(QStringLiteral("\\tone.wav"));
  const QString blipMp3 = folder.file(QStringLiteral("\\blip.mp3"));
  ASSERT_TRUE(makeToneWav(blip, 0.131, 440));
  ASSERT_TRUE(wavToMp3(blip, blipMp3));
  ASSERT_TRUE(makeToneWav(tone, 3, 440));
  const QString shortJunk = junkTailed(blipMp3, QStringLiteral("\\short.mp3"));
  const QString longJunk = junkTailed(tone, QStringLiteral("\\long.wav"));
  ASSERT_FALSE(shortJunk.isEmpty());
  ASSERT_FALSE(longJunk.isEmpty());
  for (const QString& file : {shortJunk, longJunk}) {
    SongRecord song;
    song.Title = QFileInfo(file).baseName();
    song.Tracks = {track(file)};
    libraryState().gSongs.push_back(song);
  }
  libraryState().gLibraryEmpty = false;
  colPlayList& list = gPlayList();
  list.PLNew();
  list.Add(0, 0);
  list.Add(1, 0);
  list.setNextIndex(1);
  list.PLQueueNext();
  ASSERT_EQ(boxes.count(), 2);
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("Failed to get track length. This track may be corrupt.\n\n") + shortJunk);
  EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("Couldn't load Playlist item")));
  EXPECT_TRUE(list.FileQueued);
  EXPECT_EQ(list.NextIndex(), 2);
  EXPECT_EQ(playerState().gSongSecs, 3);
  EXPECT_EQ(playerState().gMaxLoopEnd, 3000);
}

}  // namespace
}  // namespace brv::test
