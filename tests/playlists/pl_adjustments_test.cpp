/*
 * Checks how stored playlists and the open list follow an edit of the library, where songs or
 * tracks are removed or a song's tracks are reordered. Playlists refer to tracks by index, so the
 * tests write files byte by byte, call FillPLMenu so that the maintenance finds them, set the
 * library to its state after the edit, run the adjustment and compare the bytes on disk. The open
 * list, its sequence indices and the recorded message boxes are checked alongside, because one
 * call updates all of them.
 */
#include "playlists/pl_adjustments.h"

#include "playlists/playlist_files.h"
#include "playlists/playlists.h"

#include "playlist_test_support.h"

#include <QFileInfo>

#include <optional>

namespace brv::test {
namespace {

class PlAdjustmentsTest : public PlaylistFixture {};

// Removing song 5 drops its entries and lowers higher songs by one, so {6, 0} becomes {5, 0}.
// Removing track 1 of song 3 turns {3, 2} into {3, 1} and leaves other songs alone. A track of -1
// stands for the whole song. A file in the old layout comes out in the current one with auto-play
// off.
TEST_F(PlAdjustmentsTest, RemovalRewritesEveryIndexPlaylist) {
  struct Case {
    const char* what;
    qint32 song, track;
    QByteArray before;
    QByteArray after;  // empty: the file is deleted
  } cases[] = {
      {"song removed", 5, -1, v12Bytes(1, {{4, 0}, {5, 1}, {6, 0}}), v12Bytes(1, {{4, 0}, {5, 0}})},
      {"auto-play kept off", 5, -1, v12Bytes(0, {{6, 1}}), v12Bytes(0, {{5, 1}})},
      {"lower songs stay", 5, -1, v12Bytes(0, {{0, 0}, {4, 1}}), v12Bytes(0, {{0, 0}, {4, 1}})},
      {"track removed", 3, 1, v12Bytes(0, {{3, 0}, {3, 1}, {3, 2}, {2, 1}}), v12Bytes(0, {{3, 0}, {3, 1}, {2, 1}})},
      {"old layout", 3, 1, v11Bytes({{3, 2}, {4, 0}}), v12Bytes(0, {{3, 1}, {4, 0}})},
      {"only the removed song", 5, -1, v12Bytes(1, {{5, 0}, {5, 1}}), QByteArray()},
      {"only the removed track", 3, 0, v11Bytes({{3, 0}}), QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The library as it is after the edit.
    makeLibrary(c.track == -1 ? std::vector<int>{2, 2, 2, 2, 2, 2, 2} : std::vector<int>{2, 2, 2, 2, 2});
    writePlaylist(QStringLiteral("Dance"), c.before);
    FillPLMenu();
    // Equal bytes alone would not show whether the file was written again, so its modification
    // time is kept from before the call.
    const QDateTime written = QFileInfo(folder.file(plFile(QStringLiteral("Dance")))).lastModified();
    AdjustPlaylistsForRemoval(c.song, c.track);
    // A file whose entries do not change is not written at all.
    if (c.after == c.before) {
      EXPECT_EQ(QFileInfo(folder.file(plFile(QStringLiteral("Dance")))).lastModified(), written);
    }
    // Dance is the one playlist in the folder, so deleting its file must also leave the menu
    // empty.
    if (c.after.isEmpty()) {
      EXPECT_FALSE(folder.exists(plFile(QStringLiteral("Dance"))));
      EXPECT_TRUE(links.menu.isEmpty());
    } else {
      EXPECT_EQ(readPlaylist(QStringLiteral("Dance")), c.after);
      EXPECT_EQ(links.menu, QStringList{QStringLiteral("Dance")});
    }
  }
}

TEST_F(PlAdjustmentsTest, OwnDataAndDamagedFilesAreLeftAloneAndTheOpenListFollows) {
  makeLibrary({2, 2, 2});
  ByteWriter own;
  own.bytes("v.1.0").i32(0);
  // Two entries make 29 bytes. Cutting at 20 leaves 7 bytes after the 13-byte header, less than
  // one 8-byte entry, so there is nothing to renumber and the file is reported instead.
  const QByteArray damaged = v12Bytes(0, {{1, 0}, {2, 0}}).left(20);
  writePlaylist(QStringLiteral("Own"), own.data());
  writePlaylist(QStringLiteral("Cut"), damaged);
  writePlaylist(QStringLiteral("Good"), v12Bytes(0, {{2, 0}}));
  FillPLMenu();
  // The name and the new flag belong to the open list. They are set here to show that working
  // through the other files does not replace them.
  playlistState().gPLName = QStringLiteral("Open");
  playlistState().gPLNew = true;
  gPlayList().PLNew();
  gPlayList().Add(2, 1);

  AdjustPlaylistsForRemoval(1, -1);

  EXPECT_EQ(readPlaylist(QStringLiteral("Own")), own.data());
  EXPECT_EQ(readPlaylist(QStringLiteral("Cut")), damaged);
  EXPECT_EQ(readPlaylist(QStringLiteral("Good")), v12Bytes(0, {{1, 0}}));
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("Cut")));
  EXPECT_EQ(playlistState().gPLName, QStringLiteral("Open"));
  EXPECT_TRUE(playlistState().gPLNew);
  EXPECT_EQ(pairsOf(gPlayList()), (Pairs{{1, 1}}));  // as its file would be
}

// A damaged count never costs a file an entry: one whose count is too small follows the
// edit with every entry it holds, one cut short (fewer entries than it announces) only when
// the caller agrees.
TEST_F(PlAdjustmentsTest, ADamagedCountKeepsEveryEntryOrAsks) {
  // With song 0 gone each remaining song index drops by one. The pairs are taken by value, so the
  // list passed in is not altered.
  auto shifted = [](Pairs pairs) {
    for (auto& [s, t] : pairs) --s;
    return pairs;
  };
  struct Case {
    const char* what;
    QByteArray before;
    std::optional<MsgResult> answer;  // none: no question
    QByteArray after;
  } cases[] = {
      {"count too small", v12Counted(15, firstTracks(1, 20)), std::nullopt, v12Bytes(0, shifted(firstTracks(1, 20)))},
      {"bytes after the entries", v12Counted(2, firstTracks(1, 2)) + "abc", std::nullopt,
       v12Bytes(0, shifted(firstTracks(1, 2)))},
      {"cut short, no", v12Counted(20, firstTracks(1, 15)), MsgResult::No, v12Counted(20, firstTracks(1, 15))},
      {"cut short, yes", v12Counted(20, firstTracks(1, 15)), MsgResult::Yes, v12Bytes(0, shifted(firstTracks(1, 15)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeLibrary(std::vector<int>(20, 1));  // song 0 of 21 removed
    writePlaylist(QStringLiteral("Evening"), c.before);
    FillPLMenu();
    // The cases share one box recorder, so it is emptied before each. The answer has to be queued
    // before the call, since the question comes up inside it.
    boxes.clear();
    if (c.answer) boxes.answer(*c.answer);

    AdjustPlaylistsForRemoval(0, -1);

    EXPECT_EQ(readPlaylist(QStringLiteral("Evening")), c.after);
    const QString path = folder.file(plFile(QStringLiteral("Evening")));
    ASSERT_GE(boxes.count(), 1);
    // The first box is either the question, which names the full path, or the report of rewritten
    // files, which ends with the bare name.
    EXPECT_TRUE(boxes.texts()[0].contains(path) || boxes.texts()[0].endsWith(QStringLiteral(": Evening.")))
        << boxes.texts()[0].toStdString();
    if (c.answer) {
      EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Damaged Playlist"));
      EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("The playlist file \"") + path +
                                              QStringLiteral("\" is damaged: it announces 20 entries but holds 15.")));
    }
    // A file that follows the edit is named as rewritten with every entry it holds.
    const bool rewritten = c.after != c.before;
    // A question and a report count separately: "cut short, yes" shows two boxes, "cut short, no"
    // only the question, and "count too small" only the report.
    EXPECT_EQ(boxes.count(), (c.answer ? 1 : 0) + (rewritten ? 1 : 0));
    if (rewritten) {
      EXPECT_TRUE(boxes.texts().last().contains(QStringLiteral("rewritten with every entry they hold: Evening.")));
    }
  }
}

TEST_F(PlAdjustmentsTest, RemapKeepsEveryEntryOfACountTooSmall) {
  makeLibrary({3, 1});
  writePlaylist(QStringLiteral("A"), v12Counted(1, {{0, 0}, {0, 2}, {1, 0}}));
  FillPLMenu();
  // The position in the table is the old track and the value the new one: 0 goes to 2, 1 to 0 and
  // 2 to 1. So {0, 2} becomes {0, 1}, and song 1 is untouched. The file announces one entry, yet
  // all three must survive.
  RemapPlaylistTracks(0, {2, 0, 1});
  EXPECT_EQ(readPlaylist(QStringLiteral("A")), v12Bytes(0, {{0, 2}, {0, 1}, {1, 0}}));
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].endsWith(QStringLiteral(": A.")));
}

TEST_F(PlAdjustmentsTest, TheRunningSequenceKeepsItsPlayingAndNextEntries) {
  // Sequence indices count from 1 and songs from 0, so removing song 2 takes out entry 3. An
  // earlier entry that goes pulls both indices down, from 2 and 3 to 1 and 2. If the next entry
  // itself goes, the index stays and now names the entry that moved up. While stopped, a next
  // index past the end falls back to the last entry, here from 3 to 2.
  struct Case {
    const char* what;
    bool started;
    qint32 current, next, removedSong;
    qint32 currentAfter, nextAfter;
  } cases[] = {
      // The next entry was the last one: the sequence ends after the playing entry instead of
      // playing it again.
      {"next at the end goes", true, 2, 3, 2, 2, -1},
      {"next in the middle goes", true, 1, 2, 1, 1, 2},
      {"an earlier entry goes", true, 2, 3, 0, 1, 2},
      {"stopped, the last entry next goes", false, -1, 3, 2, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeLibrary({1, 1, 1});
    gPlayList().PLNew();
    for (qint32 song = 0; song < 3; ++song) gPlayList().Add(song, 0);
    playlistState().gPLStarted = c.started;
    gPlayList().setCurrIndex(c.current);
    gPlayList().setNextIndex(c.next);
    makeLibrary({1, 1});  // the library after the edit

    AdjustPlaylistsForRemoval(c.removedSong, -1);

    EXPECT_EQ(gPlayList().count(), 2);
    EXPECT_EQ(gPlayList().CurrIndex(), c.currentAfter);
    EXPECT_EQ(gPlayList().NextIndex(), c.nextAfter);
  }
  playlistState().gPLStarted = false;
}

TEST_F(PlAdjustmentsTest, AnOpenPlaylistLeftWithoutEntriesClosesAsWhenItsLastEntryIsRemoved) {
  for (const QString& name : {QStringLiteral("Dance"), QString()}) {
    SCOPED_TRACE(name.isEmpty() ? "untitled" : "named");
    makeLibrary({1, 1});
    gPlayList().PLNew();
    gPlayList().Add(1, 0);
    // Only the untitled list carries unsaved changes, and even then closing it must not raise a
    // question, as the box count at the end shows.
    gPlayList().NeedsSave = name.isEmpty();
    if (!name.isEmpty()) writePlaylist(name, v12Bytes(0, {{1, 0}}));
    FillPLMenu();
    playlistState().gPLName = name;
    // Both are switched on first, so that finding them off afterwards proves the window was closed
    // and saving disabled by the call.
    view.shown = true;
    view.save = true;
    boxes.clear();
    makeLibrary({1});  // song 1 removed

    AdjustPlaylistsForRemoval(1, -1);

    // Its file is gone: a window left open under its name would take new entries that Save
    // then writes nowhere.
    EXPECT_EQ(gPlayList().count(), 0);
    EXPECT_FALSE(folder.exists(plFile(QStringLiteral("Dance"))));
    EXPECT_TRUE(playlistState().gPLName.isEmpty());
    EXPECT_FALSE(view.shown);
    EXPECT_FALSE(view.save);
    EXPECT_EQ(boxes.count(), 0);
  }
}

TEST_F(PlAdjustmentsTest, AnEntryTheLibraryNoLongerHoldsIsKeptRatherThanStopTheRewrite) {
  makeLibrary({1, 1});
  // Entry {9, 4} points outside the two-song library but is still renumbered to {8, 4}. Playlist B
  // is there to show that the work goes on after such an entry.
  writePlaylist(QStringLiteral("A"), v12Bytes(0, {{9, 4}, {1, 0}}));
  writePlaylist(QStringLiteral("B"), v12Bytes(0, {{1, 0}}));
  FillPLMenu();
  AdjustPlaylistsForRemoval(0, -1);
  EXPECT_EQ(readPlaylist(QStringLiteral("A")), v12Bytes(0, {{8, 4}, {0, 0}}));
  EXPECT_EQ(readPlaylist(QStringLiteral("B")), v12Bytes(0, {{0, 0}}));
}

TEST_F(PlAdjustmentsTest, RemapRenumbersTheSongsTracksAndKeepsTheFlag) {
  makeLibrary({1, 1, 1, 1, 1, 1, 1, 3, 1});
  writePlaylist(QStringLiteral("A"), v12Bytes(1, {{7, 0}, {7, 1}, {7, 2}, {8, 0}}));
  writePlaylist(QStringLiteral("B"), v11Bytes({{7, 2}, {7, 5}}));
  ByteWriter own;
  own.bytes("v.1.0").i32(0);
  writePlaylist(QStringLiteral("C"), own.data());
  FillPLMenu();
  playlistState().gPLName = QStringLiteral("Open");
  gPlayList().PLNew();
  // The open list goes through the same table as the files, so {7, 0} becomes {7, 2} and {7, 1}
  // becomes {7, 0}, while song 8 keeps its track.
  for (auto [song, track] : Pairs{{7, 0}, {7, 1}, {8, 0}}) gPlayList().Add(song, track);
  RemapPlaylistTracks(7, {2, 0, 1});
  EXPECT_EQ(pairsOf(gPlayList()), (Pairs{{7, 2}, {7, 0}, {8, 0}}));
  EXPECT_EQ(readPlaylist(QStringLiteral("A")), v12Bytes(1, {{7, 2}, {7, 0}, {7, 1}, {8, 0}}));
  // An index the table does not cover stays; an old file starts with auto-play off.
  EXPECT_EQ(readPlaylist(QStringLiteral("B")), v12Bytes(0, {{7, 1}, {7, 5}}));
  EXPECT_EQ(readPlaylist(QStringLiteral("C")), own.data());
  EXPECT_EQ(playlistState().gPLName, QStringLiteral("Open"));
}

TEST_F(PlAdjustmentsTest, TheLibraryReachesTheMaintenanceThroughTheServices) {
  Playlists playlists;
  setPlaylistServices(&playlists);
  makeLibrary({1, 1, 1});
  writePlaylist(QStringLiteral("A"), v12Bytes(0, {{2, 0}}));
  FillPLMenu();
  playlistServices().AdjustPlaylistsForRemoval(0, -1);
  // The registered object is local to this test, so the registration is withdrawn while the object
  // still exists. Otherwise later tests could reach it after its end.
  setPlaylistServices(nullptr);
  EXPECT_EQ(readPlaylist(QStringLiteral("A")), v12Bytes(0, {{1, 0}}));
}

}  // namespace
}  // namespace brv::test
