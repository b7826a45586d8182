// Damaged libraries and lookup files, a few hundred of each layout, the same in every run:
// each read either succeeds or reports the damage, and a damaged file is never written over.
#include "library/data_lookup.h"
#include "library/data_operations.h"

#include "library_test_support.h"
#include "support/file_mutations.h"

#include <QFile>

namespace brv {
namespace {

using test::Mutation;
using test::mutationsOf;

// The number asked of mutationsOf for each library layout and for each of the two lookup files.
// The least share of seen damage is worked out from it below.
constexpr int kCasesPerLayout = 300;

class LibraryFuzz : public test::LibraryTest {
 protected:
  QString dataFile() const { return frameState().gDataFile; }
};

TEST_F(LibraryFuzz, EveryVersionReadsOrReportsDamageAndADamagedFileStaysAsItIs) {
  const auto songs = test::sampleLibrary({1, 2});
  struct Layout {
    const char* version;
    QByteArray valid;
  };
  const Layout layouts[] = {
      {"v.1.0", test::recordFile(songs, false)},
      {"v.1.1", test::recordFile(songs, true)},
      {"v.1.2", test::positionalFile(songs, QStringLiteral("v.1.2"))},
      {"v.1.3", test::positionalFile(songs, QStringLiteral("v.1.3"))},
      {"v.1.4", test::positionalFile(songs, QStringLiteral("v.1.4"))},
      {"v.1.5", test::positionalFile(songs, QStringLiteral("v.1.5"))},
  };
  for (const Layout& layout : layouts) {
    int damaged = 0;
    for (const Mutation& m : mutationsOf(layout.valid, kCasesPerLayout)) {
      SCOPED_TRACE(std::string(layout.version) + " " + m.what);
      resetLibraryState();
      boxes.clear();
      // Removes what an upgrade or save in an earlier pass may have left, so that a pass depends
      // only on its own damaged bytes.
      for (const char* companion : {"library.1-4", "lastused.kel", "lib.tmp"})
        QFile::remove(folder.file(QString::fromLatin1(companion)));
      folder.write(QStringLiteral("library.kel"), m.bytes);

      DataFileRead();

      // A read may tell of damage once at most. A fatal report is a failure in itself, whatever
      // the bytes were.
      ASSERT_LE(boxes.count(), 1) << boxes.texts().join(QLatin1Char('|')).toStdString();
      for (const test::FatalReport& r : fatal.reports)
        ADD_FAILURE() << r.originator.toStdString() << ": " << r.description.toStdString() << " " << r.otherInfo.toStdString();
      fatal.reports.clear();
      for (const SongRecord& s : libraryState().gSongs) EXPECT_FALSE(s.Tracks.empty()) << "a song read half";
      // Without a box the file counted as good. Its bytes may rightly have changed through an
      // upgrade, so they are not compared.
      if (boxes.count() == 0) continue;  // read whole (an older file was upgraded)
      ++damaged;
      EXPECT_TRUE(boxes.texts()[0].contains(dataFile())) << boxes.texts()[0].toStdString();
      // The saves of this run, the shut-down's included, leave it alone.
      libraryState().gSongs.push_back(test::sampleSong(9, 1));
      // Marks the library as filled, so that the save has songs to write and the refusal is really
      // put to the test.
      libraryState().gLibraryEmpty = false;
      SaveData(dataFile());
      EXPECT_EQ(folder.read(QStringLiteral("library.kel")), m.bytes);
    }
    // Keeps the loop from passing without having tested much: of 300 changed files more than 75
    // must be told as damaged.
    EXPECT_GT(damaged, kCasesPerLayout / 4) << layout.version << ": the damage is mostly seen";
  }
  EXPECT_TRUE(fatal.reports.isEmpty());
}

// Found by the test above: "v.1.1" keeps equalizer values in 32 bits; one beyond 16 bits
// read whole, and the upgrade's save then failed as a fatal error at every start.
TEST_F(LibraryFuzz, AnOldEqualizerValueBeyondSixteenBitsIsDamage) {
  auto three = test::sampleLibrary({1, 2, 1});
  // A signed 16-bit number ends at 32767, so 40000 fits the old 32-bit field but not the current
  // layout. The value sits in the second song, which is why exactly one song is kept.
  three[1].Tracks[1].EQ[4] = 40000;
  const QByteArray bytes = test::recordFile(three, true);
  folder.write(QStringLiteral("library.kel"), bytes);
  DataFileRead();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].contains(dataFile())) << boxes.texts()[0].toStdString();
  EXPECT_EQ(libraryState().gSongs.size(), 1u) << "the songs before the damage are kept";
  EXPECT_TRUE(fatal.reports.isEmpty());
  SaveData(dataFile());
  // The old file stays byte for byte, and no upgrade copy is made, because the damage stops the
  // read before the upgrade.
  EXPECT_EQ(folder.read(QStringLiteral("library.kel")), bytes);
  EXPECT_FALSE(folder.exists(QStringLiteral("library.1-4")));
}

struct LookupSample {
  QString key, title, artistLast, comments, artistFirst, level, occasion;
  qint16 bpm = 0;
  qint16 type = 0;
};

// Damages one lookup file at a time and leaves its partner valid, so that both the index and the
// data it points to are tried. Damage may be noticed while loading or only when a record is read;
// both are accepted as long as a box tells of it.
TEST_F(LibraryFuzz, DamagedLookupFilesAreToldAndNeverWritten) {
  QList<LookupSample> entries;
  for (const char* key : {"ABC 1", "ABC 2", "XYZ 30"}) {
    const QString k = QString::fromLatin1(key);
    entries.append({k, k + QStringLiteral(" title"), QStringLiteral("Last"), QStringLiteral("A comment"),
                    QStringLiteral("First"), QStringLiteral("Plus"), QStringLiteral("Spring"), 128, 1});
  }
  const test::LookupFiles valid = test::lookupFiles(entries, 2.5f, 2.5f);
  struct Damaged {
    const char* file;
    bool index;  // lookup.ptr, else lookup.dat
  };
  for (const Damaged d : {Damaged{"lookup.ptr", true}, Damaged{"lookup.dat", false}}) {
    for (const Mutation& m : mutationsOf(d.index ? valid.ptr : valid.dat, kCasesPerLayout)) {
      SCOPED_TRACE(std::string(d.file) + " " + m.what);
      resetLibraryState();
      boxes.clear();
      const QByteArray ptr = d.index ? m.bytes : valid.ptr;
      const QByteArray dat = d.index ? valid.dat : m.bytes;
      folder.write(QStringLiteral("lookup.ptr"), ptr);
      folder.write(QStringLiteral("lookup.dat"), dat);

      runLookupLoad();
      const LibraryState& st = libraryState();
      // Loaded and told exclude each other: a load that fails silently, or succeeds with a
      // complaint, fails here.
      EXPECT_EQ(st.gLookupLoaded, boxes.count() == 0) << "a failed load is told";
      if (st.gLookupLoaded) {
        for (qint32 i = 0; i < qint32(st.gLookupIndex.size()); ++i) {
          // Counted afresh for each record, so that a record that cannot be read must raise a box
          // of its own and cannot pass on an earlier one's.
          const int told = boxes.count();
          if (!ReadLookupRecord(i)) {
            EXPECT_GT(boxes.count(), told) << "record " << i;
          }
        }
      }
      // Neither the load nor the record reads may repair or rewrite the files, whether or not the
      // load succeeded.
      EXPECT_EQ(folder.read(QStringLiteral("lookup.ptr")), ptr);
      EXPECT_EQ(folder.read(QStringLiteral("lookup.dat")), dat);
    }
  }
  EXPECT_TRUE(fatal.reports.isEmpty());
}

}  // namespace
}  // namespace brv
