/*
 * Tests the decisions behind the song grid without a window: filter clicks, heading clicks,
 * sorting, loading and adding to a playlist. The functions under test take the present state as
 * arguments and either change it in place, as the filter and the sort do, or return a plan that
 * says what to do. Most tests run a table of cases through one function; in the sorting test the
 * rows share one state, so their order matters. The load tests also need real files, because
 * planning a load looks on disk.
 */
#include "library_window/song_grid_rules.h"

#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace brv {
namespace {

// Starts from a map with an entry for every known type, so that a type changed by mistake shows up
// as false.
QMap<QString, bool> allTypesOn() {
  QMap<QString, bool> filter;
  for (const QString& key : kTypeFilterKeys) filter[key] = true;
  return filter;
}

// Turning a type on while a key list stands needs a yes, which clears the list. A no leaves both
// the filter and the list as they were and returns false. Turning a type off neither asks nor
// touches the list.
TEST(GridFilterRules, TurningATypeOnAsksFirstWhileASecondColumnSortStands) {
  struct Case {
    const char* name;
    bool checked;
    const char* keys;
    bool yes;  // the answer to the warning
    bool asked;
    bool changed;
    bool filterAfter;
    const char* keysAfter;
  };
  const Case cases[] = {
      {"on, no key list", true, "", false, false, true, true, ""},
      {"on, key list, yes", true, "3,1,2", true, true, true, true, ""},
      {"on, key list, no", true, "3,1,2", false, true, false, false, "3,1,2"},
      {"off, key list", false, "3,1,2", false, false, true, false, "3,1,2"},
      {"off, no key list", false, "", false, false, true, false, ""},
  };
  for (const Case& c : cases) {
    QMap<QString, bool> filter = allTypesOn();
    filter[QStringLiteral("RD")] = false;
    QString keys = QString::fromLatin1(c.keys);
    // The type starts in the opposite state to the one clicked, so that a missing change can't
    // pass unnoticed.
    if (!c.checked) filter[QStringLiteral("RD")] = true;
    int asked = 0;
    // The warning comes in as a callback; counting its calls shows that it is put once at most,
    // and not at all when there is nothing to warn about.
    const bool changed = applyTypeFilterClick(filter, keys, QStringLiteral("RD"), c.checked, [&] {
      ++asked;
      return c.yes;
    });
    EXPECT_EQ(asked, c.asked ? 1 : 0) << c.name;
    EXPECT_EQ(changed, c.changed) << c.name;
    EXPECT_EQ(filter.value(QStringLiteral("RD")), c.filterAfter) << c.name;
    EXPECT_EQ(keys, QString::fromLatin1(c.keysAfter)) << c.name;
    // The other groups are never touched.
    for (const QString& key : kTypeFilterKeys) {
      if (key == QStringLiteral("RD")) continue;
      EXPECT_TRUE(filter.value(key)) << c.name << " " << key.toStdString();
    }
  }
}

// The column is checked first, so -1 is ignored even with shift. Whether songs are shown matters
// just for a shift click: column 9 over the placeholder is still a one-column sort.
TEST(GridSortRules, AHeadingClickIsOneOfFourThings) {
  struct Case {
    int col;
    bool shift;
    bool showsSongs;
    HeadingClick click;
  };
  const Case cases[] = {
      {0, false, true, HeadingClick::Ignored},
      {-1, true, true, HeadingClick::Ignored},
      {1, false, true, HeadingClick::OneColumnSort},
      {9, false, false, HeadingClick::OneColumnSort},
      {3, true, true, HeadingClick::SecondColumnSort},
      {3, true, false, HeadingClick::NoSongRows},
  };
  for (const Case& c : cases)
    EXPECT_EQ(headingClick(c.col, c.shift, c.showsSongs), c.click)
        << c.col << c.shift << c.showsSongs;
}

SongRecord song(const char* title, qint16 bpm) {
  SongRecord s;
  s.Title = QString::fromLatin1(title);
  s.BPM = bpm;
  s.SongType = QStringLiteral("SC");
  s.Tracks.resize(1);
  return s;
}

QStringList titles(const std::vector<qint32>& rows, const std::vector<SongRecord>& songs) {
  QStringList out;
  for (qint32 i : rows) out.append(songs[static_cast<size_t>(i)].Title);
  return out;
}

// A click on the sort column flips the direction; a click on another one starts ascending. Columns
// outside 1 to 9 change neither rows nor state.
TEST(GridSortRules, RepeatedHeadingClicksTurnTheOrderAndTheStateAlong) {
  const std::vector<SongRecord> songs = {song("banana", 120), song("Apple", 9), song("cherry", 10)};
  struct Click {
    int col;
    bool showsSongs;
    bool sorted;
    const char* order;  // titles in display order after the click
    qint32 sortCol;
    qint16 sortType;
  };
  const Click clicks[] = {
      // The grid starts sorted by TITLE ascending: a click on it turns the order round.
      {kColTitle, true, true, "cherry,banana,Apple", 1, kSortGenericDescending},
      {kColTitle, true, true, "Apple,banana,cherry", 1, kSortGenericAscending},
      // BPM sorts by number: 9 before 10.
      {kColBPM, true, true, "Apple,cherry,banana", 7, kSortNumericAscending},
      // Over the placeholder row the state moves on, the rows stay.
      {kColBPM, false, false, "Apple,cherry,banana", 7, kSortNumericDescending},
      {kColBPM, true, true, "Apple,cherry,banana", 7, kSortNumericAscending},
      {0, true, false, "Apple,cherry,banana", 7, kSortNumericAscending},
      {10, true, false, "Apple,cherry,banana", 7, kSortNumericAscending},
      {kColBPM, true, true, "banana,cherry,Apple", 7, kSortNumericDescending},
  };
  GridSortState sort;
  // These rows are not yet in title order although the state says ascending. The first click must
  // therefore sort and not just reverse: reversing would give cherry, Apple, banana instead of
  // cherry, banana, Apple.
  std::vector<qint32> rows = {0, 1, 2};
  for (const Click& c : clicks) {
    // Handed over empty for each click, so that no result can lean on what an earlier click left
    // in it.
    std::vector<QString> folded;
    // False means that the rows were left alone, not that the state was: the placeholder click
    // returns false and still turns BPM to descending, which is why the next click gives
    // ascending.
    EXPECT_EQ(sortRowsByHeading(sort, rows, songs, c.col, c.showsSongs, &folded), c.sorted)
        << c.col;
    EXPECT_EQ(titles(rows, songs).join(u',').toStdString(), c.order) << c.col;
    EXPECT_EQ(sort.gSortCol, c.sortCol) << c.col;
    EXPECT_EQ(sort.gSortType, c.sortType) << c.col;
  }
}

TEST(GridSortRules, AfterALoadTheMarkerGoesBackToTheSortColumnUnlessASecondSortStands) {
  GridSortState sort;
  sort.gSortCol = 3;
  struct Case {
    const char* keys;
    int activeCol;
    int mark;
  };
  // 0 means that there is nothing to mark: the marker is on column 3 already, or a key list shows
  // that a second-column sort stands.
  const Case cases[] = {{"", 5, 3}, {"", 3, 0}, {"2,0,1", 5, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(columnToMarkAfterLoad(QString::fromLatin1(c.keys), sort, c.activeCol), c.mark)
        << c.keys << " " << c.activeCol;
}

// Gives the load rules a small library over a temporary folder. The songs name their files with
// c:\MP3 paths, which the planner turns into paths below the folder's home.
class GridLoadRules : public ::testing::Test {
 protected:
  GridLoadRules() {
    QDir().mkpath(folder.home() + QStringLiteral("/MP3"));
    touch(folder.home() + QStringLiteral("/MP3/one.mp3"));
    touch(folder.home() + QStringLiteral("/MP3/two.mp3"));
    touch(folder.home() + QStringLiteral("/MP3/one.rtf"));
    // The three songs cover the outcomes: First has all its files and a trailing blank in the
    // sheet path, Second has neither track nor sheet on disk, Third has its track but no sheet.
    songs = {stored("First", "c:\\MP3\\one.rtf ",
                    {{"c:\\MP3\\one.mp3", "Vocal"}, {"c:\\MP3\\two.mp3", "Instrumental"}}),
             stored("Second", "c:\\MP3\\gone.rtf", {{"c:\\MP3\\gone.mp3", "Vocal"}}),
             stored("Third", "c:\\MP3\\gone.rtf", {{"c:\\MP3\\two.mp3", "Vocal"}})};
  }
  // A song as the library stores it: its title, its cue sheet and its tracks (file, description).
  static SongRecord stored(const char* title, const char* sheet,
                           std::initializer_list<std::pair<const char*, const char*>> tracks) {
    SongRecord song;
    song.Title = QString::fromLatin1(title);
    song.CueSheet = QString::fromLatin1(sheet);
    for (const auto& [file, description] : tracks) {
      TrackRecord& track = song.Tracks.emplace_back();
      track.FileName = QString::fromLatin1(file);
      track.Description = QString::fromLatin1(description);
    }
    return song;
  }
  // ASSERT_TRUE returns from the function it stands in, which needs a void function and is not
  // allowed in a constructor; hence this helper.
  static void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }

  test::TempProgramFolder folder;
  std::vector<SongRecord> songs;
};

TEST_F(GridLoadRules, ChecksComeInTheWindowsOrder) {
  const QString home = folder.home();
  struct Case {
    const char* name;
    SongLoadRequest request;
    bool endPlayback;
    QString refusal;
    bool load;
    qint32 song;
    qint32 track;
    QString caption;
    QString sheet;
  };
  // The request holds, in order: the selected song, the song double-clicked in the grid or -1, the
  // track, whether the track list asked, whether a song is playing, and whether the sheet box is
  // ticked. A double-clicked song wins over the selection and takes track 0, so {0, 0, 1} loads
  // the first track and {0, 7, 0} loads nothing.
  const Case cases[] = {
      {"no song row, playing", {-1, -1, 0, false, true, true}, false,
       QStringLiteral("No song to load!"), false, -1, -1, {}, {}},
      {"no song row from the track list", {-1, -1, 0, true, false, false}, false,
       QStringLiteral("No song to load!"), false, -1, -1, {}, {}},
      {"button, second track, playing", {0, -1, 1, false, true, false}, true, {}, true, 0, 1,
       QStringLiteral("First - Instrumental"), {}},
      {"button with the sheet box", {0, -1, 0, false, false, true}, false, {}, true, 0, 0,
       QStringLiteral("First - Vocal"), QStringLiteral("c:\\MP3\\one.rtf")},
      {"track list: playback goes on, no sheet", {0, -1, 0, true, true, true}, false, {}, true, 0,
       0, QStringLiteral("First - Vocal"), {}},
      {"grid double click: the song's first track", {0, 0, 1, false, false, false}, false, {},
       true, 0, 0, QStringLiteral("First - Vocal"), {}},
      {"no track chosen: nothing, playback ended", {0, -1, -1, false, true, false}, true, {},
       false, -1, -1, {}, {}},
      {"no such track", {0, -1, 2, false, false, false}, false, {}, false, -1, -1, {}, {}},
      {"no such song", {0, 7, 0, false, false, false}, false, {}, false, -1, -1, {}, {}},
      {"missing file, playing", {1, -1, 0, false, true, true}, true,
       QStringLiteral("File ") + home + QStringLiteral("/MP3/gone.mp3 not found!"), false, -1,
       -1, {}, {}},
      {"missing sheet: the track alone", {2, -1, 0, false, false, true}, false, {}, true, 2, 0,
       QStringLiteral("Third - Vocal"), {}},
  };
  for (const Case& c : cases) {
    // The order shows in the pairs: without a song row the refusal comes before playback is ended,
    // while a missing file is found after it, so that case has both endPlayback and a refusal. A
    // request from the track list leaves playback running.
    const SongLoad plan = planSongLoad(c.request, songs);
    EXPECT_EQ(plan.endPlayback, c.endPlayback) << c.name;
    EXPECT_EQ(plan.refusal, c.refusal) << c.name;
    EXPECT_EQ(plan.load, c.load) << c.name;
    // The song, track, caption and sheet count only when something is to be loaded; the -1 in the
    // other cases is a filler that goes unchecked.
    if (!c.load) continue;
    EXPECT_EQ(plan.song, c.song) << c.name;
    EXPECT_EQ(plan.track, c.track) << c.name;
    EXPECT_EQ(plan.caption, c.caption) << c.name;
    EXPECT_EQ(plan.sheet, c.sheet) << c.name;
    EXPECT_TRUE(QFile::exists(plan.file)) << c.name;
  }
}

// A new playlist comes first only if the add goes ahead, the name is empty and the last flag is
// false. That flag keeps a playlist without a name from being started a second time.
TEST(GridPlaylistRules, AddingNeedsASongAndATrackAndMaybeANewPlaylist) {
  struct Case {
    qint32 song;
    int track;
    const char* name;
    bool fresh;
    bool add;
    bool newFirst;
  };
  // Indices count from 0 and -1 means nothing chosen; either one at -1 stops the add and with it
  // the new playlist.
  const Case cases[] = {
      {-1, 0, "", false, false, false},          {3, -1, "", false, false, false},
      {3, 0, "", false, true, true},             {3, 0, "", true, true, false},
      {3, 1, "Saturday", false, true, false},
  };
  for (const Case& c : cases) {
    const PlaylistAdd plan = planPlaylistAdd(c.song, c.track, QString::fromLatin1(c.name), c.fresh);
    EXPECT_EQ(plan.add, c.add) << c.song << " " << c.track << " " << c.name << " " << c.fresh;
    EXPECT_EQ(plan.newPlaylistFirst, c.newFirst) << c.song << " " << c.track << " " << c.name;
  }
}

}  // namespace
}  // namespace brv
