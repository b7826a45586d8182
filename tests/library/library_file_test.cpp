/*
 * Checks reading library.kel, from the version probe through DataFileRead to the upgrade of older
 * layouts and the refusal to write over a damaged file. The tests build a library's bytes, put
 * them in the test folder, read them, and compare the songs, message boxes, trace and files left
 * behind. keptBy works out what an older version can hold, so one set of songs serves both as
 * input and as expected result. The library in memory is shared state, so the loops over versions
 * and over damaged files reset it and remove leftover files before each read.
 */
#include "interfaces/ansi_codec.h"
#include "interfaces/date_text.h"
#include "library/data_operations.h"
#include "library/library_file.h"

#include "library_test_support.h"

#include <QFile>

namespace brv {
namespace {

using test::positionalFile;
using test::recordFile;
using test::sampleLibrary;

// What a file of an older version can hold of the sample songs.
std::vector<SongRecord> keptBy(const QString& version, std::vector<SongRecord> songs) {
  // Takes the last digit as the minor version, "v.1.3" giving 3, so it works only for one-digit
  // minors. The songs come in by value, and the caller's set stays as it was.
  const int minor = version.right(1).toInt();
  for (SongRecord& s : songs) {
    if (minor == 0) {
      s.SongType.clear();
      s.Level.clear();
    } else if (minor < 5) {
      // Versions 1 to 4 store the type as a number. Sending the text through the code and back
      // leaves what such a file can give: a type survives only if it has a code.
      s.SongType = songTypeFromCode(songTypeCode(s.SongType));
    }
    for (TrackRecord& t : s.Tracks) {
      // The equalizer has 11 values, index 0 to 10. "v.1.0" keeps none of them, and "v.1.1" lacks
      // the last.
      if (minor == 0) t.EQ.fill(0);
      if (minor == 1) t.EQ[10] = 0;
      // Not a simple "older than" test: "v.1.1" and "v.1.2" do keep EQOn, while "v.1.3" does not.
      if (minor == 0 || minor == 3) t.EQOn = 0;
      if (minor < 4) t.LoopStart = t.LoopEnd = t.UseLoop = 0;
      if (minor < 5) t.Tempo = t.Pitch = t.Volume = t.Spare = 0;
    }
  }
  return songs;
}

// Differing track counts and song types, so that a reader that loses its place or mixes up type
// codes gives songs that do not compare equal.
std::vector<SongRecord> threeSongs() {
  auto songs = sampleLibrary({1, 2, 1});
  songs[1].SongType = QStringLiteral("HD");
  songs[2].SongType = QStringLiteral("Clog");
  return songs;
}

class LibraryFile : public test::LibraryTest {
 protected:
  QString dataFile() const { return frameState().gDataFile; }
  void writeLibrary(const QByteArray& bytes) const { folder.write(QStringLiteral("library.kel"), bytes); }
  QByteArray library() const { return folder.read(QStringLiteral("library.kel")); }
};

// Checks the reader against bytes written out by hand, independent of positionalFile, which builds
// the input of most other tests here. A mistake shared by that helper and the reader would show up
// only in a test like this one.
TEST_F(LibraryFile, ReadsAOneSongFileBuiltByteByByte) {
  // Numbers are little-endian, and a text is a 16-bit length followed by its bytes: "02004131" is
  // length 2, then "A1". Counts are stored as the highest index, so 0 means one song or one track.
  // "7800" is 0x0078, or 120; "e8030000" is 0x03E8, or 1000; "fdffffff" is -3 as a signed 32-bit
  // number.
  const QByteArray file = QByteArray::fromHex(
      "e6e6" "762e312e35" "0000"                     // lead bytes, "v.1.5", highest song 0
      "0000" "02004131" "010054" "02005244"          // highest track 0, "A1", "T", "RD"
      "0000" "0000" "0000" "0000" "7800"             // four empty texts, BPM 120
      "0000" "0000" "0100"                           // comments, cue sheet, AutoSheet 1
      "010049" "010066"                              // track: "I" then the file "f"
      "0100" "ffff" "0000" "0000" "0000" "0000" "0000" "0000" "0000" "0000" "3f00"
      "ffff" "e8030000" "d0070000" "ffff"            // EQOn, loop 1000..2000, UseLoop
      "fdffffff" "02000000" "50000000" "0700");      // tempo -3, pitch 2, volume 80, spare 7
  writeLibrary(file);
  DataFileRead();
  ASSERT_EQ(songs().size(), 1u);
  const SongRecord& s = songs()[0];
  EXPECT_EQ(s.PartNo, QStringLiteral("A1"));
  EXPECT_EQ(s.Title, QStringLiteral("T"));
  EXPECT_EQ(s.SongType, QStringLiteral("RD"));
  EXPECT_EQ(s.BPM, 120);
  EXPECT_EQ(s.AutoSheet, 1);
  ASSERT_EQ(s.Tracks.size(), 1u);
  const TrackRecord& t = s.Tracks[0];
  EXPECT_EQ(t.Description, QStringLiteral("I"));
  EXPECT_EQ(t.FileName, QStringLiteral("f"));
  EXPECT_EQ(t.EQ[0], 1);
  EXPECT_EQ(t.EQ[1], -1);
  EXPECT_EQ(t.EQ[10], 63);
  EXPECT_EQ(t.EQOn, -1);
  EXPECT_EQ(t.LoopStart, 1000);
  EXPECT_EQ(t.LoopEnd, 2000);
  EXPECT_EQ(t.UseLoop, -1);
  EXPECT_EQ(t.Tempo, -3);
  EXPECT_EQ(t.Pitch, 2);
  EXPECT_EQ(t.Volume, 80);
  EXPECT_EQ(t.Spare, 7);
  EXPECT_FALSE(libraryState().gLibraryEmpty);
  EXPECT_EQ(view.itemsEnabled, 1);
  EXPECT_EQ(library(), file) << "a current file is not rewritten by reading it";
}

TEST_F(LibraryFile, ReadsEveryVersionAndUpgradesTheOlderOnesWithACopy) {
  struct Case {
    QString version;
    QByteArray bytes;
  };
  const auto songs = threeSongs();
  // The first two versions come from recordFile, the later ones from positionalFile. All six hold
  // the same songs, so differences in the result come from the layout alone.
  const Case cases[] = {
      {QStringLiteral("v.1.0"), recordFile(songs, false)},
      {QStringLiteral("v.1.1"), recordFile(songs, true)},
      {QStringLiteral("v.1.2"), positionalFile(songs, QStringLiteral("v.1.2"))},
      {QStringLiteral("v.1.3"), positionalFile(songs, QStringLiteral("v.1.3"))},
      {QStringLiteral("v.1.4"), positionalFile(songs, QStringLiteral("v.1.4"))},
      {QStringLiteral("v.1.5"), positionalFile(songs, QStringLiteral("v.1.5"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version.toStdString());
    resetLibraryState();
    // Without this the copy made for "v.1.4" would still be there for "v.1.5", whose pass expects
    // none.
    QFile::remove(folder.file(QStringLiteral("library.1-4")));
    writeLibrary(c.bytes);
    EXPECT_EQ(CheckDataVersion(dataFile()), c.version);

    DataFileRead();
    const auto expected = keptBy(c.version, songs);
    // this-> is needed because the local songs hides the fixture's method of the same name.
    EXPECT_EQ(this->songs(), expected);
    EXPECT_FALSE(libraryState().gLibraryEmpty);
    EXPECT_TRUE(trace().contains(QStringLiteral("Version=") + c.version));

    if (c.version == QLatin1String("v.1.5")) {
      EXPECT_EQ(library(), c.bytes);
      EXPECT_FALSE(folder.exists(QStringLiteral("library.1-4")));
      continue;
    }
    // The copy is not the old file's bytes but the songs read from it, written in the "v.1.4"
    // layout, even when the file was "v.1.0". The library itself then holds the same songs as
    // "v.1.5".
    EXPECT_EQ(folder.read(QStringLiteral("library.1-4")), positionalFile(expected, QStringLiteral("v.1.4")));
    EXPECT_EQ(library(), positionalFile(expected, QStringLiteral("v.1.5")));
    EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));
  }
}

TEST_F(LibraryFile, AV15FileSavedAgainIsByteIdentical) {
  const QByteArray file = positionalFile(sampleLibrary({1, 2, 1, 3}), QStringLiteral("v.1.5"));
  writeLibrary(file);
  DataFileRead();
  SaveData(dataFile());
  EXPECT_EQ(library(), file);
  EXPECT_TRUE(fatal.reports.isEmpty());
}

TEST_F(LibraryFile, OlderTypeCodesAndCueSheetFlagsTranslate) {
  // "v.1.2", one song with type code 1, one with 3; "v.1.0" with the cue-sheet flag -1.
  auto songs = sampleLibrary({1, 1});
  songs[0].SongType = QStringLiteral("HD");
  QByteArray v12 = positionalFile(songs, QStringLiteral("v.1.2"));
  // Finds the second song's type code. A file with only the first song is as long as the offset at
  // which the second one starts. From there, skip 2 bytes of track count, then PartNo and Title,
  // each with its 2-byte length. The sizes can be counted in characters because a character is
  // stored as one byte.
  const qsizetype secondType = positionalFile({songs[0]}, QStringLiteral("v.1.2")).size() + 2 +
                               (2 + songs[1].PartNo.size()) + (2 + songs[1].Title.size());
  v12[secondType] = 3;
  writeLibrary(v12);
  DataFileRead();
  ASSERT_EQ(this->songs().size(), 2u);
  EXPECT_EQ(this->songs()[0].SongType, QStringLiteral("HD"));
  // Code 3 stands for no type here, so it reads as an empty text and not as an error.
  EXPECT_EQ(this->songs()[1].SongType, QString());
  EXPECT_EQ(this->songs()[0].Tracks[0].Volume, 0) << "an old file's volume is not replaced";

  // The old file's flag -1 must come back as 1, the value the current layout uses.
  songs[1].AutoSheet = 1;
  writeLibrary(recordFile(songs, false));
  DataFileRead();
  EXPECT_EQ(this->songs()[1].AutoSheet, 1);
  EXPECT_EQ(this->songs()[0].AutoSheet, 0);
}

// The version is looked for at bytes 2 to 6, whatever the two bytes before it are, and the match
// is case-sensitive. A file without it there, or too short to have it, counts as "v.1.0". The
// probe passes on a version it does not support, such as "v.2.0", and leaves the refusal to the
// read.
TEST_F(LibraryFile, VersionProbe) {
  struct Case {
    QByteArray head;
    QString version;
  };
  // The lengths are given because a QByteArray made from a plain C string would end at the first
  // zero byte.
  const Case cases[] = {
      {QByteArray("\xE6\xE6v.1.5", 7), QStringLiteral("v.1.5")},
      {QByteArray("\xE6\xE6V.1.5", 7), QStringLiteral("v.1.0")},  // upper-case V
      {QByteArray("\x05\x00v.1.1", 7), QStringLiteral("v.1.1")},
      {QByteArray("\x02\x00\x00\x00", 4), QStringLiteral("v.1.0")},
      {QByteArray("\xE6\xE6v.2.0", 7), QStringLiteral("v.2.0")},
  };
  for (const Case& c : cases) {
    writeLibrary(c.head);
    EXPECT_EQ(CheckDataVersion(dataFile()), c.version) << c.head.toHex().constData();
  }
}

// Two adjustments made while reading a "v.1.5" file: a volume of 0 becomes gDefaultVolume, here
// 65, while the second track keeps its 81; and equalizer values are set to zero unless the marker
// was found.
TEST_F(LibraryFile, StoredVolumeZeroTakesTheDefaultAndEqualizerNeedsTheMarker) {
  auto songs = sampleLibrary({2});
  songs[0].Tracks[0].Volume = 0;
  writeLibrary(positionalFile(songs, QStringLiteral("v.1.5")));
  playerState().gDefaultVolume = 65;
  // At start-up the read takes the songs the start-up copy has already read; the options
  // apply to them all the same.
  for (const bool afterStartUpCopy : {false, true}) {
    SCOPED_TRACE(afterStartUpCopy ? "after the start-up copy" : "alone");
    // The marker is on during the start-up copy and off for the read. If the read took over songs
    // already adjusted at the time of the copy, the equalizer values would survive and the check
    // below would fail.
    libraryState().gEQMarkFound = true;
    if (afterStartUpCopy) AutoBackup(dataFile());
    libraryState().gEQMarkFound = false;
    DataFileRead(QStringLiteral("   "));  // a blank name reads the library file
    ASSERT_EQ(this->songs().size(), 1u);
    EXPECT_EQ(this->songs()[0].Tracks[0].Volume, 65);
    EXPECT_EQ(this->songs()[0].Tracks[1].Volume, 81);
    for (const TrackRecord& t : this->songs()[0].Tracks) {
      for (qint32 eq : t.EQ) EXPECT_EQ(eq, 0);
    }
  }
  SaveData(dataFile());
  auto zeroed = this->songs();
  this->songs().clear();
  // With the marker on, the read keeps the equalizer values the file has. Left off, the read would
  // zero them itself and say nothing about what the save stored.
  libraryState().gEQMarkFound = true;
  DataFileRead();
  EXPECT_EQ(this->songs(), zeroed) << "the save stored zeros";
}

TEST_F(LibraryFile, AFileChangedAfterTheStartUpCopyIsReadAsItIsNow) {
  writeLibrary(positionalFile(sampleLibrary({1}), QStringLiteral("v.1.5")));
  // By now the one-song file has been read for the copy. The read below must notice that the file
  // has changed and not hand over those songs.
  AutoBackup(dataFile());
  const auto now = sampleLibrary({1, 2});
  writeLibrary(positionalFile(now, QStringLiteral("v.1.5")));
  DataFileRead();
  EXPECT_EQ(songs(), now);
}

// recordEqMark only notes whether eqmark.hsh is there; createEqMarkIfMissing makes it. The order
// matters at start-up: made first, the file would be found in the same run, and the read would
// keep equalizer values it should zero.
TEST_F(LibraryFile, EqMarkIsRecordedBeforeAndMadeAfterTheRead) {
  recordEqMark();
  EXPECT_FALSE(libraryState().gEQMarkFound);
  createEqMarkIfMissing();
  EXPECT_TRUE(folder.exists(QStringLiteral("eqmark.hsh")));
  recordEqMark();
  EXPECT_TRUE(libraryState().gEQMarkFound);
}

TEST_F(LibraryFile, NoLibraryFileLeavesAnEmptyLibraryAndCreatesNothing) {
  DataFileRead();
  EXPECT_TRUE(libraryState().gLibraryEmpty);
  EXPECT_TRUE(songs().empty());
  EXPECT_EQ(view.itemsEnabled, 0);
  EXPECT_FALSE(folder.exists(QStringLiteral("library.kel")));
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(LibraryFile, LastUsedDatesGoToTheirSongsAndABadLineLosesOnlyItself) {
  writeLibrary(positionalFile(sampleLibrary({1, 2, 1}), QStringLiteral("v.1.5")));
  // A line is a zero-based song index, a comma and a month/day/year date, with or without a time.
  // Index 5 is beyond the three songs; "2,12/17/2026" has no time and reads as midnight. The last
  // line has no line end and must still count.
  folder.write(QStringLiteral("lastused.kel"),
               "0,12/18/2026 7:05:00 PM\r\n"
               "5,12/18/2026 7:05:00 PM\r\n"    // no such song
               "1 12/18/2026\r\n"                // no ","
               "1,the eighteenth of December\r\n"  // a date in another form
               "2,12/17/2026");
  DataFileRead();
  ASSERT_EQ(songs().size(), 3u);
  EXPECT_EQ(lastUsedToDateTime(songs()[0].LastUsed), QDateTime(QDate(2026, 12, 18), QTime(19, 5)));
  EXPECT_EQ(songs()[1].LastUsed, 0);
  EXPECT_EQ(lastUsedToDateTime(songs()[2].LastUsed), QDateTime(QDate(2026, 12, 17), QTime(0, 0)));
  const QString log = trace();
  EXPECT_TRUE(log.contains(QStringLiteral("lastused.kel line 2 skipped")));
  EXPECT_TRUE(log.contains(QStringLiteral("lastused.kel line 3 skipped")));
  EXPECT_TRUE(log.contains(QStringLiteral("lastused.kel line 4 skipped")));
  EXPECT_FALSE(log.contains(QStringLiteral("LoadData_1_5 failed")));
  EXPECT_EQ(boxes.count(), 0);

  // Not a failed read: the library saves as usual, and the good dates are kept.
  SaveData(dataFile());
  // Only songs with a date get a line, so song 1 is left out. Line ends stand between the lines,
  // with none after the last.
  EXPECT_EQ(folder.read(QStringLiteral("lastused.kel")),
            toAnsi(QStringLiteral("0,") + lastUsedDateText(songs()[0].LastUsed) + QStringLiteral("\r\n2,") +
                   formatShortDate(QDate(2026, 12, 17))));
  // The dates read back as written, the one at midnight without its time of day included.
  const double first = songs()[0].LastUsed;
  // Clears the songs so that the dates compared below can come only from the saved files.
  libraryState().gSongs.clear();
  DataFileRead();
  ASSERT_EQ(songs().size(), 3u);
  EXPECT_EQ(songs()[0].LastUsed, first);
  EXPECT_EQ(lastUsedToDateTime(songs()[2].LastUsed), QDateTime(QDate(2026, 12, 17), QTime(0, 0)));
}

TEST_F(LibraryFile, ADamagedFileIsKeptAndNeverWrittenOver) {
  const auto three = sampleLibrary({1, 2, 1});
  const QByteArray whole = positionalFile(three, QStringLiteral("v.1.5"));
  // The size of a file with only the first song is also the offset at which the second song starts
  // in the three-song file.
  const qsizetype song1 = positionalFile({three[0]}, QStringLiteral("v.1.5")).size();
  QByteArray negativeTitle = whole;
  // Skips the second song's 2-byte track count, the 2-byte length of PartNo and its text, which
  // leads to the length of Title. Two FF bytes there read as -1.
  const qsizetype title1 = song1 + 2 + 2 + three[1].PartNo.size();
  negativeTitle[title1] = '\xFF';
  negativeTitle[title1 + 1] = '\xFF';
  QByteArray noTracks = whole;
  // Two lead bytes, five of version and two of song count put the first song's highest track index
  // at offset 9. FFFF makes it -1, which means no tracks at all.
  noTracks[9] = '\xFF';
  noTracks[10] = '\xFF';
  QByteArray unknown = whole;
  unknown.replace(2, 5, "v.2.0");
  // A song count one too small: the third song is left over after the two announced.
  QByteArray countTooSmall = whole;
  // Offset 7 is the low byte of the highest song index. It goes from 2 to 1, so the file announces
  // two songs and holds three.
  countTooSmall[7] = '\x01';
  // The second song's track count one too small and one too large: its tracks and the
  // third song no longer meet where the file has them.
  QByteArray trackCountTooSmall = whole;
  trackCountTooSmall[song1] = '\x00';
  QByteArray trackCountTooLarge = whole;
  trackCountTooLarge[song1] = '\x02';
  QByteArray oldCountTooSmall = recordFile(three, true);
  oldCountTooSmall[128 + 0] = '\x00';  // highest song index 0 of 2, in its own record

  struct Case {
    const char* what;
    QByteArray bytes;
    int songsKept;
    const char* inMessage;
  };
  // songsKept counts the songs read before the damage was noticed. With a wrong track count that
  // includes the second song itself: it reads to an end with one track or with three, and only the
  // next song fails.
  const Case cases[] = {
      {"truncated in the last song", whole.left(whole.size() - 7), 2, "Input past end of file"},
      {"truncated old version", positionalFile(three, QStringLiteral("v.1.2")).left(40), 0, "Input past end of file"},
      {"negative text length", negativeTitle, 1, "Bad record length"},
      {"song without a track", noTracks, 0, "Bad record length"},
      {"unknown version", unknown, 0, "v.2.0"},
      {"song count too small", countTooSmall, 2, "after the last of the 2 songs the file announces"},
      {"old version's song count too small", oldCountTooSmall, 1, "songs the file announces"},
      {"track count too small", trackCountTooSmall, 2, "Input past end of file"},
      {"track count too large", trackCountTooLarge, 2, "Input past end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetLibraryState();
    boxes.clear();
    QFile::remove(lastUsedPath());
    writeLibrary(c.bytes);
    DataFileRead();

    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(dataFile())) << boxes.texts()[0].toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains(QLatin1String(c.inMessage))) << boxes.texts()[0].toStdString();
    EXPECT_EQ(static_cast<int>(songs().size()), c.songsKept);
    for (const SongRecord& s : songs()) EXPECT_FALSE(s.Tracks.empty());
    // The library counts as empty only if not one song could be read.
    EXPECT_EQ(libraryState().gLibraryEmpty, c.songsKept == 0);
    EXPECT_EQ(view.unloads, 0) << "the program runs on";

    // Neither a later save in this run nor the shut-down's save touches the file.
    SaveData(dataFile());
    songs().push_back(test::sampleSong(9, 1));
    libraryState().gLibraryEmpty = false;
    SaveData(dataFile());
    // An empty library normally makes SaveData delete the file. After a failed read even that must
    // not happen.
    libraryState().gLibraryEmpty = true;
    SaveData(dataFile());
    EXPECT_EQ(library(), c.bytes);
    EXPECT_FALSE(folder.exists(QStringLiteral("library.1-4")));
    EXPECT_FALSE(folder.exists(QStringLiteral("lastused.kel")));
    // One box for the failed read and one for the first refused save; the two saves after it are
    // silent.
    EXPECT_EQ(boxes.count(), 2) << "the refused save is told once";
    EXPECT_TRUE(fatal.reports.isEmpty());
  }
  EXPECT_TRUE(trace().contains(QStringLiteral("Version=v.2.0")));
  EXPECT_TRUE(trace().contains(QStringLiteral("LoadData_1_5 failed:")));
}

// An unknown version is refused before the songs in memory are touched, unlike damage further into
// a file, which leaves the songs read up to that point.
TEST_F(LibraryFile, AnUnknownVersionLeavesTheLibraryInMemoryAsItWas) {
  songs() = sampleLibrary({1, 1});
  libraryState().gLibraryEmpty = false;
  writeLibrary(QByteArray("\xE6\xE6v.2.0\x00\x00", 9));
  DataFileRead();
  EXPECT_EQ(songs(), sampleLibrary({1, 1}));
  EXPECT_FALSE(libraryState().gLibraryEmpty);
}

TEST_F(LibraryFile, AnUpgradeReplacesAnEarlierCopy) {
  folder.write(QStringLiteral("library.1-4"), "an earlier copy");
  const auto songs = sampleLibrary({2});
  writeLibrary(positionalFile(songs, QStringLiteral("v.1.3")));
  DataFileRead();
  // The expected copy goes through keptBy, since it holds what could be read from "v.1.3", without
  // loops or EQOn.
  EXPECT_EQ(folder.read(QStringLiteral("library.1-4")),
            positionalFile(keptBy(QStringLiteral("v.1.3"), songs), QStringLiteral("v.1.4")));
  EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));
}

}  // namespace
}  // namespace brv
