/*
 * Checks what LoadMe hands to the player for one playlist entry and what it leaves in the shared
 * player state. Each test fills the global list through the fixture, calls LoadMe with the entry's
 * 1-based position, then reads the request recorded in links.loads and the side effects in
 * links.log. A library entry is loaded from the library record, an own-data entry from its own
 * fields, and a refused load leaves both current indices and both recorders as they were.
 */
#include "playlists/play_list.h"

#include "playlist_test_support.h"

namespace brv::test {
namespace {

class LoadMeTest : public PlaylistFixture {};

TEST_F(LoadMeTest, ALibraryEntryLoadsTheLibraryTrackAsItIsNow) {
  makeLibrary({1, 2});
  colPlayList& list = gPlayList();
  list.PLNew();
  // The entry is added before the track is edited, so the values expected below can only come from
  // the library at load time, not from the copy Add made.
  clsPlayList& e = list.Add(1, 1);
  SongRecord& song = libraryState().gSongs[1];
  song.AutoSheet = 1;
  song.CueSheet = QStringLiteral("/sheets/s1.txt");
  TrackRecord& t = song.Tracks[1];
  t.LoopStart = 500;
  t.LoopEnd = 7000;
  t.UseLoop = -1;
  t.Tempo = 3;
  t.Pitch = -2;
  t.Volume = 80;
  t.EQOn = -1;
  t.EQ[4] = 6;
  playlistState().gPLName = QStringLiteral("Dance");

  ASSERT_TRUE(e.LoadMe(1));
  EXPECT_EQ(playerState().gCurSong, 1);
  EXPECT_EQ(playerState().gCurTrack, 1);
  EXPECT_EQ(e.UseLoop, -1);
  EXPECT_EQ(links.log.first(), QStringLiteral("sheet /sheets/s1.txt"));
  ASSERT_EQ(links.loads.size(), 1);
  const PlayerLoad& load = links.loads[0];
  EXPECT_EQ(load.file, t.FileName);
  EXPECT_EQ(load.caption, QStringLiteral("Dance - Song 1"));
  EXPECT_EQ(load.loopStart, 500);
  EXPECT_EQ(load.loopEnd, 7000);
  EXPECT_TRUE(load.useLoop);
  EXPECT_EQ(load.tempo, 3);
  EXPECT_EQ(load.pitch, -2);
  EXPECT_EQ(load.volume, 80);
  EXPECT_TRUE(load.eqOn);
  EXPECT_EQ(load.eq[4], 6);
  EXPECT_FALSE(load.keepTempoPitch);
  EXPECT_TRUE(load.exactLength);
}

TEST_F(LoadMeTest, AnOwnDataEntryLoadsItsOwnCopy) {
  folder.write(QStringLiteral("\\music\\own.mp3"), "ID3");
  colPlayList& list = gPlayList();
  list.OldList = true;
  // A filler entry puts e at position 2, the number LoadMe is given and stores as gCurTrack.
  list.NewItem();
  clsPlayList& e = list.NewItem();
  e.TrackFile = folder.file(QStringLiteral("\\music\\own.mp3"));
  e.SongTitle = QStringLiteral("Own Song");
  e.LoopPoint = {100, 900};
  e.UseLoop = -1;
  e.AutoSheet = -1;
  playerState().gCurSong = 2;
  ASSERT_TRUE(e.LoadMe(2));
  EXPECT_EQ(playerState().gCurSong, OwnDataSong);
  EXPECT_EQ(playerState().gCurTrack, 2);
  EXPECT_EQ(links.log.first(), QStringLiteral("close sheets"));
  const PlayerLoad& load = links.loads.at(0);
  EXPECT_TRUE(load.keepTempoPitch);
  EXPECT_EQ(load.volume, 0);
  EXPECT_EQ(load.loopStart, 100);
  EXPECT_EQ(load.loopEnd, 900);
  EXPECT_TRUE(load.useLoop);
  EXPECT_EQ(load.caption, QStringLiteral(" - Own Song"));
}

TEST_F(LoadMeTest, AMissingFileOrAStaleIndexLoadsNothing) {
  makeLibrary({1, 1}, {QStringLiteral("s1t0.mp3")});
  colPlayList& list = gPlayList();
  list.PLNew();
  list.Add(0, 0);
  list.Add(1, 0);
  list.item(1)->TIdx = 3;  // the library lost the track since
  playerState().gCurSong = 5;
  playerState().gCurTrack = 4;
  // Entry 1 fails on its absent file, entry 2 on track 3 of a song that has one track.
  for (qint32 k : {1, 2}) EXPECT_FALSE(list.item(k)->LoadMe(k));
  EXPECT_EQ(playerState().gCurSong, 5);
  EXPECT_EQ(playerState().gCurTrack, 4);
  EXPECT_TRUE(links.loads.isEmpty());
  EXPECT_TRUE(links.log.isEmpty());
}

}  // namespace
}  // namespace brv::test
