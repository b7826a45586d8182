// The playlists against the real player window on the audio test double.
#include "playlists/play_list.h"
#include "playlists/playlists.h"

#include "player/player_window_support.h"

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

  TempProgramFolder folder;
  FixedClock clock;
  ScriptedMessageBoxes boxes;
  FakeAudioPlayers players;
  Playlists playlists;
  FakeAudioPlayer* audio = nullptr;
  SteppedWaits waits{clock, [this] { return audio; }};
  frmPlayer* player = nullptr;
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
  // Both entries played to their ends; the end of the list stopped the sequence.
  EXPECT_FALSE(playlistState().gPLStarted);
  EXPECT_EQ(list.NextIndex(), 1);
  EXPECT_FALSE(playerState().gPlaying);
  EXPECT_EQ(audio->calls.filter(QStringLiteral("LoadSound(")).size(), 2);
  EXPECT_EQ(boxes.count(), 0);
}

}  // namespace
}  // namespace brv::test
