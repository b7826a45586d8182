/*
 * Checks the editing operations of the global playlist: adding, removing, clearing, swapping and
 * starting a new list. The helper listOf builds a small library and an open list, with a file on
 * disk when the list has a name, and the tests then look at the entries, the shared playlist
 * state, the recorded boxes and that file. Entry positions count from 1 and library indices from
 * 0, and position 0 means that no row is selected.
 */
#include "playlists/play_list.h"

#include "interfaces/brv_error.h"

#include "playlist_test_support.h"

#include <QFile>

namespace brv::test {
namespace {

class PlayListTest : public PlaylistFixture {
 protected:
  // Entry k+1 refers to song k, and the library has six songs, so more than six entries would make
  // Add throw. A named list also gets a file, so that a test can see whether an operation deletes
  // or keeps it.
  colPlayList& listOf(int entries, const QString& name) {
    makeLibrary({1, 1, 1, 1, 1, 1});
    colPlayList& list = gPlayList();
    list.PLNew();
    for (int k = 0; k < entries; ++k) list.Add(k, 0);
    playlistState().gPLName = name;
    if (!name.isEmpty()) writePlaylist(name, v12Bytes(0, {{0, 0}}));
    return list;
  }
};

TEST_F(PlayListTest, AddCopiesTheTrackAsItIsNowAndMarksTheListChanged) {
  makeLibrary({1, 2});
  SongRecord& song = libraryState().gSongs[1];
  song.AutoSheet = 1;
  TrackRecord& t = song.Tracks[1];
  t.LoopStart = 1000;
  t.LoopEnd = 9000;
  t.UseLoop = -1;
  t.EQOn = -1;
  t.EQ[10] = 40;
  colPlayList& list = gPlayList();
  list.PLNew();
  const clsPlayList& e = list.Add(1, 1);
  // Changed after Add, so the 1000 expected below shows that the entry holds a copy.
  t.LoopStart = 2000;
  EXPECT_EQ(e.SIdx, 1);
  EXPECT_EQ(e.TIdx, 1);
  // The library's 1 arrives as -1, the value the entry's flags use for on.
  EXPECT_EQ(e.AutoSheet, -1);
  EXPECT_EQ(e.SongTitle, QStringLiteral("Song 1"));
  EXPECT_EQ(e.SongPart, QStringLiteral("LBL-1"));
  EXPECT_EQ(e.TrackDesc, QStringLiteral("Track 1"));
  EXPECT_EQ(e.LoopStart(), 1000);
  EXPECT_EQ(e.LoopEnd(), 9000);
  EXPECT_EQ(e.UseLoop, -1);
  EXPECT_EQ(e.EQOn, -1);
  EXPECT_EQ(e.eqValue(10), 40);
  EXPECT_TRUE(list.NeedsSave);

  // Indices outside the library append nothing.
  for (auto [s, k] : Pairs{{2, 0}, {1, 2}, {-1, 0}, {0, -1}}) EXPECT_THROW(list.Add(s, k), BrvError);
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.item(0), nullptr);
  EXPECT_THROW(list.item(2), BrvError);
  clsPlayList entry;
  // Equalizer slots run from 0 to 10 and loop points from 0 to 1, so 11 and 2 are the first
  // indices past the end.
  EXPECT_THROW(entry.setEQValue(11, 0), BrvError);
  EXPECT_THROW(entry.setLoopPoint(2, 0), BrvError);
}

TEST_F(PlayListTest, RemovingTheLastEntryAsksWhetherToDeleteThePlaylist) {
  for (MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
    SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
    colPlayList& list = listOf(1, QStringLiteral("Dance"));
    boxes.clear();
    boxes.answer(answer);
    view.shown = true;
    // With a single entry, position 0 still removes it. With two entries the same call only
    // reports that nothing is selected.
    list.Remove(0);
    EXPECT_EQ(list.count(), 0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Do you want to delete this playlist?"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Remove Playlist?"));
    EXPECT_EQ(folder.exists(plFile(QStringLiteral("Dance"))), answer == MsgResult::No);
    EXPECT_TRUE(playlistState().gPLName.isEmpty());
    EXPECT_FALSE(view.save);
    EXPECT_FALSE(view.shown);
  }
}

TEST_F(PlayListTest, RemoveWithoutASelectionAndClear) {
  colPlayList& list = listOf(2, QStringLiteral("Dance"));
  list.Remove(0);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
                               "No PlayList track entry was selected.  Select a playlist track and try again.")});

  list.NeedsSave = false;
  list.Remove(1);
  EXPECT_EQ(pairsOf(list), (Pairs{{1, 0}}));
  EXPECT_TRUE(list.NeedsSave);

  colPlayList& named = listOf(3, QStringLiteral("Dance"));
  named.NeedsSave = false;
  boxes.clear();
  // Clear empties the list without a question, keeps the name and the file, and does not mark the
  // list as changed.
  named.Clear();
  EXPECT_EQ(named.count(), 0);
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_EQ(playlistState().gPLName, QStringLiteral("Dance"));
  EXPECT_FALSE(named.NeedsSave);
  EXPECT_TRUE(folder.exists(plFile(QStringLiteral("Dance"))));
}

TEST_F(PlayListTest, SwapExchangesWholeEntriesAndFollowsTheNextIndex) {
  colPlayList& list = listOf(6, QString());
  list.setNextIndex(2);
  list.Swap(2, 5);
  EXPECT_EQ(list.item(5)->SongTitle, QStringLiteral("Song 1"));
  EXPECT_EQ(list.item(2)->SongTitle, QStringLiteral("Song 4"));
  EXPECT_EQ(list.item(5)->SIdx, 1);
  EXPECT_EQ(list.NextIndex(), 5);
  // The next index moved from 2 to 5 with its entry above. Swapping back leaves it at 5, since it
  // follows an entry leaving the first position given, not the second.
  list.Swap(2, 5);
  EXPECT_EQ(list.NextIndex(), 5);
}

TEST_F(PlayListTest, NewListKeepsTheSequenceValues) {
  colPlayList& list = listOf(2, QStringLiteral("Dance"));
  list.setAutoPlay(1);
  list.setNextIndex(2);
  list.OldList = true;
  list.PLNew();
  EXPECT_EQ(list.count(), 0);
  EXPECT_FALSE(list.OldList);
  EXPECT_TRUE(playlistState().gPLNew);
  EXPECT_TRUE(list.AutoPlay());
  EXPECT_EQ(list.NextIndex(), 2);
  EXPECT_EQ(playlistState().gPLName, QStringLiteral("Dance"));
}

}  // namespace
}  // namespace brv::test
