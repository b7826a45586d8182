/*
 * Exercises removing, adding, copying and clearing songs against the fakes of the library fixture.
 * A test puts songs into the shared library state, runs one operation, then compares the songs in
 * memory, the files written to the test folder and the calls that the view, player and playlists
 * recorded. Songs count from 0 and grid rows from 1, so a song is removed through the row one
 * above its index. Adding takes three steps in order: make room, fill the new record, then
 * AddSong.
 */
#include "library/data_operations.h"
#include "library/library_file.h"
#include "library/record_operations.h"

#include "library_test_support.h"

namespace brv {
namespace {

using test::positionalFile;
using test::sampleLibrary;
using test::sampleSong;

class RecordOperations : public test::LibraryTest {
 protected:
  // Sets the songs, the empty flag and the view's rows from one vector so that they agree; a
  // removal starts from the view's row and would otherwise meet a grid that doesn't match the
  // songs.
  void useSongs(std::vector<SongRecord> s) {
    songs() = std::move(s);
    libraryState().gLibraryEmpty = songs().empty();
    view.showSongs(static_cast<int>(songs().size()));
  }
  // Selects the grid row of a song (rows follow the songs here) and removes it.
  void removeSongOnRow(int row) {
    view.row = row;
    RemoveSong();
  }
  QByteArray library() const { return folder.read(QStringLiteral("library.kel")); }
  // Reads back what a save left. The last-used values are laid over the songs from a second file,
  // so the songs have to be read first.
  std::vector<SongRecord> libraryOnDisk() const {
    std::vector<SongRecord> out;
    readLibraryBytes(library(), QStringLiteral("v.1.5"), {}, out);
    applyLastUsedFile(folder.read(QStringLiteral("lastused.kel")), out);
    return out;
  }
};

TEST_F(RecordOperations, RemovingASongMovesTheLaterOnesDownWithAllTheirFields) {
  struct Case {
    int songs;
    int removed;
  };
  // A song in the middle, the last one and the first one: the last has nothing behind it to move,
  // the first moves all the others.
  for (const Case c : {Case{6, 2}, Case{6, 5}, Case{6, 0}}) {
    SCOPED_TRACE(c.removed);
    auto all = sampleLibrary({1, 2, 3, 1, 2, 3});
    // Gives each song its own value, so a field left behind in the move shows. With song 2
    // removed, 46003.5 must go from index 3 to index 2.
    for (size_t i = 0; i < all.size(); ++i) all[i].LastUsed = 46000.5 + static_cast<double>(i);
    useSongs(all);
    // The fakes go on collecting from case to case; without clearing, the exact comparisons below
    // would also see the earlier removals.
    playlists.removals.clear();
    view.removalRowCounts.clear();
    removeSongOnRow(c.removed + 1);

    all.erase(all.begin() + c.removed);
    EXPECT_EQ(songs(), all);
    EXPECT_EQ(libraryOnDisk(), all);
    // The playlists get the removed index with a shift of -1 for what follows it, while the view
    // gets the remaining count, 5 of 6, and the grid row, which is the index plus one.
    EXPECT_EQ(playlists.removals, (QList<QPair<qint32, qint32>>{{c.removed, -1}}));
    EXPECT_EQ(view.removalRowCounts, QList<int>{c.songs - 1});
    EXPECT_EQ(view.removalRows.last(), c.removed + 1);
    EXPECT_FALSE(libraryState().gLibraryEmpty);
  }
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Delete Song?"));
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Are you sure you wish to delist this song?\r\n"
                                                  "(The actual files will not be deleted.)"));
}

TEST_F(RecordOperations, TheLoadedSongFollowsTheRemoval) {
  struct Case {
    int removed;
    qint32 loaded;
    bool playlistStarted;
    qint32 expected;
  };
  // Loaded song 4 becomes 3 when song 1 goes, and stays 4 when song 6 goes, with or without a
  // started playlist. OwnDataSong is no place in the library, so it must not be counted down.
  const Case cases[] = {
      {1, 4, false, 3}, {6, 4, false, 4}, {1, 4, true, 3}, {6, 4, true, 4},
      {2, OwnDataSong, false, OwnDataSong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.removed << " " << c.loaded << " " << c.playlistStarted);
    useSongs(sampleLibrary({1, 1, 1, 1, 1, 1, 1, 1}));
    playerState().gCurSong = c.loaded;
    playlistState().gPLStarted = c.playlistStarted;
    player.calls.clear();
    removeSongOnRow(c.removed + 1);
    EXPECT_EQ(playerState().gCurSong, c.expected);
    // The same song stays loaded under its new index, so the player has no reason to be stopped or
    // hidden.
    EXPECT_TRUE(player.calls.isEmpty());
  }
}

TEST_F(RecordOperations, RemovingTheLoadedSongStopsThePlayerAndLetsGoOfIt) {
  for (const bool playlistStarted : {false, true}) {
    SCOPED_TRACE(playlistStarted);
    useSongs(sampleLibrary({1, 2, 1}));
    // Copied before the removal, because this record moves down to index 1, the very index the
    // player had loaded.
    const SongRecord next = songs()[2];
    PlayerState& p = playerState();
    p.gCurSong = 1;
    p.gCurTrack = 1;
    p.gPlaying = true;
    p.gNoTrackLoaded = false;
    playlistState().gPLStarted = playlistStarted;
    player.calls.clear();
    removeSongOnRow(2);
    // The list is compared in order: the track is stopped first, then the player is hidden.
    EXPECT_EQ(player.calls, (QStringList{QStringLiteral("StopTrack(true)"), QStringLiteral("hide")}));
    EXPECT_FALSE(p.gPlaying);
    // Index 1 now holds another song: nothing of the player may point at it.
    EXPECT_EQ(songs()[1], next);
    EXPECT_EQ(librarySong(p.gCurSong), nullptr);
    EXPECT_EQ(p.gCurTrack, 0);
    EXPECT_TRUE(p.gNoTrackLoaded);
  }
}

TEST_F(RecordOperations, RemovingTheOnlySongEmptiesTheLibraryAndDeletesTheFile) {
  auto one = sampleLibrary({2});
  one[0].LastUsed = 46000.25;
  one[0].AutoSheet = 1;
  useSongs(one);
  // Saves first so that there is a file on disk for the removal to delete.
  SaveData(frameState().gDataFile);
  ASSERT_TRUE(folder.exists(QStringLiteral("library.kel")));
  removeSongOnRow(1);
  EXPECT_TRUE(libraryState().gLibraryEmpty);
  // An empty library still holds one record, blank and with one blank track, so a size of 1
  // doesn't mean that there is a song; gLibraryEmpty tells. LastUsed and AutoSheet survive the
  // clearing.
  ASSERT_EQ(songs().size(), 1u);
  EXPECT_EQ(songs()[0].Title, QString());
  EXPECT_EQ(songs()[0].Tracks.size(), 1u);
  EXPECT_EQ(songs()[0].LastUsed, 46000.25);
  EXPECT_EQ(songs()[0].AutoSheet, 1);
  EXPECT_EQ(view.itemsEnabled, 0);
  // The view is told 2 here, not the number of songs left as in the removals from a longer
  // library.
  EXPECT_EQ(view.removalRowCounts, QList<int>{2});
  EXPECT_FALSE(folder.exists(QStringLiteral("library.kel")));

  removeSongOnRow(1);  // nothing to remove any more: no question
  EXPECT_EQ(boxes.count(), 1);
}

TEST_F(RecordOperations, NoAndThePlaceholderRowRemoveNothing) {
  useSongs(sampleLibrary({1, 1}));
  boxes.answer(MsgResult::No);
  removeSongOnRow(1);
  EXPECT_EQ(songs(), sampleLibrary({1, 1}));
  EXPECT_TRUE(trace().contains(QStringLiteral("DataFile:") + frameState().gDataFile));
  EXPECT_EQ(libraryOnDisk(), sampleLibrary({1, 1})) << "the library is saved all the same";
  EXPECT_TRUE(playlists.removals.isEmpty());

  // Row 0 stands for the heading and row 1 carries -1 where a song's index would be, so the
  // removal ends before its question.
  view.rows = {QString(), QStringLiteral("-1")};  // "(ALL SONGS FILTERED)"
  boxes.clear();
  removeSongOnRow(1);
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_EQ(songs().size(), 2u);
}

TEST_F(RecordOperations, TheKeyListFollowsTheRemoval) {
  struct Case {
    QString before;
    int removed;
    QString after;
  };
  // Removing song 2 from 3,0,5,2 drops the entry 2 and lowers the higher ones, 3 to 2 and 5 to 4,
  // while 0 stays. Song 7 is above every entry, so nothing changes, and an empty list stays empty.
  const Case cases[] = {
      {QStringLiteral("3,0,5,2"), 2, QStringLiteral("2,0,4")},
      {QStringLiteral("3,0,5,2"), 7, QStringLiteral("3,0,5,2")},
      {QString(), 1, QString()},
  };
  for (const Case& c : cases) {
    useSongs(sampleLibrary({1, 1, 1, 1, 1, 1, 1, 1}));
    libraryState().gSortKeys = c.before;
    removeSongOnRow(c.removed + 1);
    EXPECT_EQ(libraryState().gSortKeys, c.after) << c.before.toStdString();
  }
}

TEST_F(RecordOperations, AddingTheFirstSongWritesTheLibrary) {
  libraryState().gSortKeys = QStringLiteral("0");
  // In an empty library the new song gets index 0, the place of the blank record, rather than
  // being appended after it.
  const qint32 index = makeRoomForNewSong();
  ASSERT_EQ(index, 0);
  songs()[0] = sampleSong(0, 1);
  AddSong();
  EXPECT_FALSE(libraryState().gLibraryEmpty);
  EXPECT_EQ(view.refreshes, 1);
  EXPECT_EQ(view.itemsEnabled, 1);
  // The key list from before the addition is dropped, not extended with the new song.
  EXPECT_TRUE(libraryState().gSortKeys.isEmpty());
  EXPECT_EQ(libraryOnDisk(), sampleLibrary({1}));

  ASSERT_EQ(makeRoomForNewSong(), 1);
  songs()[1] = sampleSong(1, 2);
  AddSong();
  EXPECT_EQ(libraryOnDisk(), sampleLibrary({1, 2}));
}

TEST_F(RecordOperations, TheLibraryStopsAtItsLimitAndChangesNothing) {
  songs().assign(kMaxSongs, sampleSong(0, 1));
  libraryState().gLibraryEmpty = false;
  EXPECT_EQ(makeRoomForNewSong(), -1);
  EXPECT_EQ(songs().size(), static_cast<size_t>(kMaxSongs));
  EXPECT_FALSE(libraryHasRoomFor(1));
  // Both checks tell the user themselves, one box each, so a caller needs no message of its own.
  ASSERT_EQ(boxes.count(), 2);
  EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("32,767")));

  // A caller that appended past the limit anyway gets its song taken back, unsaved.
  songs().push_back(sampleSong(1, 1));
  AddSong();
  EXPECT_EQ(songs().size(), static_cast<size_t>(kMaxSongs));
  EXPECT_FALSE(folder.exists(QStringLiteral("library.kel")));
  EXPECT_EQ(view.refreshes, 0);

  // With two places left, two songs fit exactly and a third is one too many.
  songs().resize(kMaxSongs - 2);
  EXPECT_TRUE(libraryHasRoomFor(2));
  EXPECT_FALSE(libraryHasRoomFor(3));
}

TEST_F(RecordOperations, TheEditorsWorkingCopyCarriesThreeTrackFields) {
  useSongs(sampleLibrary({1, 2}));
  songs()[1].LastUsed = 46001;
  CopySongToTemp(1);
  const LibraryState& st = libraryState();
  EXPECT_EQ(st.gEditIndex, 1);
  EXPECT_EQ(st.gTempSong.Title, songs()[1].Title);
  EXPECT_EQ(st.gTempSong.LastUsed, 46001);
  ASSERT_EQ(st.gTempSong.Tracks.size(), 2u);
  for (size_t t = 0; t < 2; ++t) {
    // Starts from a default track and fills in three fields, so the comparison also fails if any
    // other compared field of the track is carried into the working copy.
    TrackRecord expected;
    expected.FileName = songs()[1].Tracks[t].FileName;
    expected.Description = songs()[1].Tracks[t].Description;
    expected.Tempo = songs()[1].Tracks[t].Tempo;
    EXPECT_EQ(st.gTempSong.Tracks[t], expected);
  }
}

TEST_F(RecordOperations, SongTransAndClearSong) {
  useSongs(sampleLibrary({3, 1}));
  // The source comes first and the destination second. The copy replaces the track list too: song
  // 1 had one track and ends with three.
  SongTrans(0, 1);
  EXPECT_EQ(songs()[1], songs()[0]);
  EXPECT_EQ(songs()[1].Tracks.size(), 3u);

  // Only indexes 0 and 1 exist, so destination 5 ends in a fatal report, whose text is matched
  // letter for letter, labels included.
  SongTrans(0, 5);
  ASSERT_EQ(fatal.reports.size(), 1);
  EXPECT_EQ(fatal.reports[0].originator, QStringLiteral("DataOperations.SongTrans"));
  EXPECT_EQ(fatal.reports[0].otherInfo, QStringLiteral("Song Destinationg Index: 5\r\nSong Source Index: 0\r\n"
                                                       "Track Count: 2\r\nTrack Position: 0\r\n"));

  songs()[0].LastUsed = 46002;
  songs()[0].AutoSheet = 1;
  ClearSong(0);
  // What must be left is a default record with one blank track and the two values that clearing
  // keeps, the same state that removing the only song leaves.
  SongRecord cleared;
  cleared.LastUsed = 46002;
  cleared.AutoSheet = 1;
  cleared.Tracks.resize(1);
  EXPECT_EQ(songs()[0], cleared);
}

TEST_F(RecordOperations, FailuresInsideRemovalAndAdditionAreReported) {
  useSongs(sampleLibrary({1, 1}));
  view.failRefresh = true;
  removeSongOnRow(1);
  // The first box is the question and the second the error. The refresh fails before the save is
  // reached, hence no library file.
  ASSERT_EQ(boxes.count(), 2);
  EXPECT_TRUE(boxes.texts()[1].startsWith(QStringLiteral("An error has occured while attempting to remove the song")));
  EXPECT_TRUE(trace().contains(QStringLiteral("DataOperations:RemoveSong |Subscript out of range")));
  EXPECT_FALSE(folder.exists(QStringLiteral("library.kel"))) << "nothing is saved on that path";

  boxes.clear();
  // The refresh is still set to fail, so the addition meets the same error; it shows the bare
  // error text and has the view unloaded once.
  ASSERT_GE(makeRoomForNewSong(), 0);
  songs().back() = sampleSong(5, 1);
  AddSong();
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Subscript out of range(9)")});
  EXPECT_EQ(view.unloads, 1);
}

TEST_F(RecordOperations, MessagesFirstMinimiseAVisiblePlaylistWindow) {
  useSongs(sampleLibrary({1}));
  playlists.windowVisible = true;
  // Answering No keeps the removal itself out of the test, so the one minimising belongs to the
  // question.
  boxes.answer(MsgResult::No);
  removeSongOnRow(1);
  EXPECT_EQ(playlists.minimized, 1);
}

}  // namespace
}  // namespace brv
