// Songs changed in place through their one owner, which tells of each change.
#include "library/song_store.h"

#include "library/library_state.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(SongStore, EachChangeIsToldAndAnIndexThatNamesNothingChangesNothing) {
  resetLibraryState();
  SongRecord one;
  one.Title = QStringLiteral("One");
  TrackRecord t;
  t.Tempo = 2;
  one.Tracks = {t};
  libraryState().gSongs = {one, one};
  QSignalSpy told(&songStore(), &SongStore::songChanged);

  EXPECT_TRUE(songStore().changeSong(1, [](SongRecord& s) { s.Title = QStringLiteral("Two"); }));
  EXPECT_TRUE(songStore().changeTrack(0, 0, [](TrackRecord& r) { r.Tempo = -3; }));
  ASSERT_EQ(told.size(), 2);
  EXPECT_EQ(told[0][0].toInt(), 1);
  EXPECT_EQ(told[1][0].toInt(), 0);
  EXPECT_EQ(libraryState().gSongs[1].Title, QStringLiteral("Two"));
  EXPECT_EQ(libraryState().gSongs[0].Title, QStringLiteral("One"));
  EXPECT_EQ(libraryState().gSongs[0].Tracks[0].Tempo, -3);

  struct Case {
    qint32 song;
    qint32 track;
  };
  const std::vector<SongRecord> before = libraryState().gSongs;
  for (const Case& c : {Case{-1, 0}, Case{2, 0}, Case{0, -1}, Case{0, 1}, Case{-666, 1}}) {
    bool ran = false;
    EXPECT_FALSE(songStore().changeTrack(c.song, c.track, [&](TrackRecord&) { ran = true; })) << c.song << "/" << c.track;
    if (c.track == 0) {
      EXPECT_FALSE(songStore().changeSong(c.song, [&](SongRecord&) { ran = true; })) << c.song;
    }
    EXPECT_FALSE(ran);
  }
  EXPECT_EQ(told.size(), 2);
  EXPECT_EQ(libraryState().gSongs, before);
  resetLibraryState();
}

// Many songs changed at once are told once, with no per-song notice.
TEST(SongStore, AChangeOfManySongsIsToldOnce) {
  resetLibraryState();
  SongRecord song;
  song.Title = QStringLiteral("Song");
  libraryState().gSongs = {song, song, song};
  QSignalSpy each(&songStore(), &SongStore::songChanged);
  QSignalSpy many(&songStore(), &SongStore::songsChanged);
  songStore().changeAll([](std::vector<SongRecord>& songs) {
    for (SongRecord& s : songs) s.LastUsed = 45000;
  });
  EXPECT_EQ(many.size(), 1);
  EXPECT_EQ(each.size(), 0);
  for (const SongRecord& s : libraryState().gSongs) EXPECT_EQ(s.LastUsed, 45000);
  resetLibraryState();
}

// Songs added are told together, once, when their batch is told; the first takes the place of
// an empty library's cleared record.
TEST(SongStore, SongsAddedAreToldOnceForTheirBatch) {
  resetLibraryState();
  SongRecord cleared;
  cleared.LastUsed = 45000;
  libraryState().gSongs = {cleared};  // what the removal of the last song leaves
  QSignalSpy added(&songStore(), &SongStore::songsAdded);
  SongRecord song;
  for (const char* title : {"One", "Two", "Three"}) {
    song.Title = QLatin1String(title);
    songStore().addSong(song);
  }
  EXPECT_EQ(added.size(), 0);
  EXPECT_TRUE(songStore().tellAdded());
  ASSERT_EQ(added.size(), 1);
  EXPECT_EQ(added[0][0].toInt(), 0);
  EXPECT_EQ(added[0][1].toInt(), 3);
  ASSERT_EQ(librarySongCount(), 3);
  EXPECT_EQ(libraryState().gSongs[0].Title, QStringLiteral("One"));
  EXPECT_FALSE(libraryState().gLibraryEmpty);

  // Nothing new since, nothing told; a song taken back out before the telling is not told.
  EXPECT_FALSE(songStore().tellAdded());
  EXPECT_EQ(songStore().addSong(song), 3);
  libraryState().gSongs.pop_back();
  EXPECT_FALSE(songStore().tellAdded());
  // A library read again takes the untold songs with it.
  songStore().addSong(song);
  songStore().tellReplaced();
  EXPECT_FALSE(songStore().tellAdded());
  EXPECT_EQ(added.size(), 1);
  resetLibraryState();
}

}  // namespace
}  // namespace brv
