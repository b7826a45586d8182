// A save killed at any point (kill -9): a whole library.kel is there at every moment, and the
// next start leaves only the program's own files, keeping a copy of a library that would
// otherwise be lost, and no more than the newest few such copies.
#include "frame/unfinished_writes.h"
#include "interfaces/file_store.h"
#include "library/data_operations.h"
#include "library/library_file.h"

#include "library_test_support.h"
#include "support/killed_write.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace brv {
namespace {

using test::sampleLibrary;

// More than one piece of the file layer's writes, so that a kill can land inside the write.
std::vector<SongRecord> largeLibrary(int songs) {
  std::vector<SongRecord> out;
  for (int n = 0; n < songs; ++n) {
    out.push_back(test::sampleSong(n, 1 + n % 3));
    out.back().Comments = QString(3000, QLatin1Char('a' + n % 26));
  }
  return out;
}

mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class InterruptedSave : public test::LibraryTest {
 protected:
  QStringList files() const {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }
  void emptyTheFolder() {
    for (const QString& name : files()) QFile::remove(folder.file(name));
    boxes.clear();
  }
  // What start-up does with what a crash left, before it copies the library.
  void nextStart() {
    AutoBackup(dataFile());
    removeUnfinishedWrites();
  }
};

TEST_F(InterruptedSave, AKilledSaveLeavesAWholeLibraryAndTheNextStartOnlyTheProgramsFiles) {
  const auto previousSongs = largeLibrary(400);
  const QByteArray previous = writeLibraryBytes(previousSongs, kLibraryVersion);
  auto nextSongs = largeLibrary(401);
  nextSongs[7].LastUsed = dateTimeToLastUsed(QDateTime(QDate(2026, 12, 18), QTime(19, 5)));
  const QByteArray next = writeLibraryBytes(nextSongs, kLibraryVersion);
  ASSERT_GT(next.size(), 1024 * 1024);
  enum class Kept { Nothing, TheNewLibrary };
  struct Case {
    const char* what;
    WriteStep step;
    const char* file;
    int nth;
    bool newInPlace;
    Kept kept;
  };
  const Case cases[] = {
      {"lib.tmp made the library's second name", WriteStep::Linked, "/lib.tmp", 1, false, Kept::Nothing},
      {"the new library begun", WriteStep::Created, "/library.kel", 1, false, Kept::Nothing},
      {"inside the library's write", WriteStep::Writing, "/library.kel", 1, false, Kept::Nothing},
      // Whole but never put in place: it goes with no lastused.kel, so the library stays.
      {"the new library written, not renamed", WriteStep::Synced, "/library.kel", 1, false, Kept::TheNewLibrary},
      // lib.tmp is older than the whole library in place.
      {"the new library renamed, lib.tmp still there", WriteStep::Renamed, "/library.kel", 1, true, Kept::Nothing},
      {"between the library and lastused.kel", WriteStep::Created, "/lastused.kel", 1, true, Kept::Nothing},
      {"lastused.kel written, not renamed", WriteStep::Synced, "/lastused.kel", 1, true, Kept::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    emptyTheFolder();
    folder.write(QStringLiteral("library.kel"), previous);
    folder.write(QStringLiteral("lastused.kel"), "");
    useSongs(nextSongs);
    ASSERT_TRUE(test::killedAt(c.step, QLatin1String(c.file), [&] { SaveData(dataFile()); }, c.nth));

    const QByteArray atTheKill = folder.read(QStringLiteral("library.kel"));
    EXPECT_EQ(atTheKill, c.newInPlace ? next : previous);

    nextStart();
    QStringList expected = {QStringLiteral("lastused.kel"), QStringLiteral("library.kel"),
                            QStringLiteral("libraryrestore.kel"), QStringLiteral("trace.log")};
    if (c.kept != Kept::Nothing) expected.insert(1, QStringLiteral("lib-20261218-190500.kel"));
    EXPECT_EQ(files().join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
    EXPECT_EQ(folder.read(QStringLiteral("library.kel")), atTheKill);
    EXPECT_EQ(folder.read(QStringLiteral("libraryrestore.kel")), atTheKill);
    if (c.kept == Kept::Nothing) {
      EXPECT_EQ(boxes.count(), 0);
    } else {
      EXPECT_EQ(folder.read(QStringLiteral("lib-20261218-190500.kel")), next);
      ASSERT_EQ(boxes.count(), 1);
      EXPECT_TRUE(boxes.texts()[0].contains(folder.file(QStringLiteral("lib-20261218-190500.kel"))));
    }
    if (c.step != WriteStep::Linked && c.step != WriteStep::Renamed && c.kept == Kept::Nothing) {
      EXPECT_TRUE(trace().contains(QStringLiteral("Removed the unfinished save ") + folder.path() + QLatin1Char('/') +
                                   QLatin1String(c.file).mid(1) + QStringLiteral(".brvsave-")))
          << trace().toStdString();
    }
  }
}

// The first save of a library, killed after its whole file was written: there is no other
// library, so the next start puts that one in place and keeps the copy too.
TEST_F(InterruptedSave, AWholeLibraryOfAKilledFirstSaveIsPutInPlace) {
  useSongs(sampleLibrary({1, 2}));
  const QByteArray saved = writeLibraryBytes(songs(), kLibraryVersion);
  ASSERT_TRUE(test::killedAt(WriteStep::Synced, QStringLiteral("/library.kel"), [&] { SaveData(dataFile()); }));
  EXPECT_FALSE(folder.exists(QStringLiteral("library.kel")));

  nextStart();
  EXPECT_EQ(folder.read(QStringLiteral("library.kel")), saved);
  EXPECT_EQ(folder.read(QStringLiteral("lib-20261218-190500.kel")), saved);
  EXPECT_EQ(folder.read(QStringLiteral("libraryrestore.kel")), saved);
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("It has been put back as ") + dataFile()));
}

// The library is saved under the mode the caller gave it, the start-up copy gets the same
// mode, and a further name the caller gave the file keeps the old library and its mode.
TEST_F(InterruptedSave, ASavedLibraryKeepsItsModeAndTheCallersOtherNameOfItIsNotReached) {
  const QByteArray previous = writeLibraryBytes(sampleLibrary({1, 2}), kLibraryVersion);
  const QString other = folder.file(QStringLiteral("my backup.kel"));
  for (const mode_t mode : {mode_t{0600}, mode_t{0444}}) {
    SCOPED_TRACE(mode);
    emptyTheFolder();
    fatal.reports.clear();
    folder.write(QStringLiteral("library.kel"), previous);
    ASSERT_EQ(::chmod(QFile::encodeName(dataFile()).constData(), mode), 0);
    ASSERT_EQ(::link(QFile::encodeName(dataFile()).constData(), QFile::encodeName(other).constData()), 0);
    ASSERT_TRUE(sameFile(dataFile(), other));

    // A save that fails leaves the file with all its names as it was.
    libraryState().writeFile = [](const QString&, const QByteArray&) { return false; };
    useSongs(sampleLibrary({1, 2, 3}));
    SaveData(dataFile());
    libraryState().writeFile = writeWholeFile;
    ASSERT_EQ(fatal.reports.size(), 1);
    EXPECT_TRUE(sameFile(dataFile(), other));
    EXPECT_EQ(modeOf(dataFile()), mode);
    EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));

    SaveData(dataFile());
    EXPECT_EQ(fatal.reports.size(), 1);
    EXPECT_EQ(modeOf(dataFile()), mode);
    EXPECT_TRUE(test::readsWholeLibrary(folder.read(QStringLiteral("library.kel"))));
    EXPECT_NE(folder.read(QStringLiteral("library.kel")), previous);
    EXPECT_EQ(folder.read(QStringLiteral("my backup.kel")), previous);
    EXPECT_EQ(modeOf(other), mode);
    EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));

    AutoBackup(dataFile());
    EXPECT_EQ(modeOf(folder.file(QStringLiteral("libraryrestore.kel"))), mode);
    QFile::remove(other);
  }
}

TEST_F(InterruptedSave, OnlyTheNewestThreeCopiesOfCrashedSavesAreKept) {
  // Beside a library file that does not read whole, every lib.tmp is kept.
  const QByteArray library = writeLibraryBytes(sampleLibrary({1}), kLibraryVersion);
  folder.write(QStringLiteral("library.kel"), library.left(library.size() - 1));
  folder.write(QStringLiteral("lib-notes.kel"), "the caller's");
  folder.write(QStringLiteral("lib-20200101-000000.kel.txt"), "the caller's too");
  // Two crashes in one second: the later copy is the -2 one.
  const QTime times[] = {QTime(19, 5), QTime(19, 5), QTime(19, 6), QTime(19, 7)};
  int n = 0;
  for (const QTime& t : times) {
    clock.set(QDateTime(QDate(2026, 12, 18), t));
    folder.write(QStringLiteral("lib.tmp"), writeLibraryBytes(sampleLibrary({1, ++n}), kLibraryVersion));
    AutoBackup(dataFile());
  }
  EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("lib-*")}, QDir::Files, QDir::Name).join(QLatin1Char(' ')),
            QStringLiteral("lib-20200101-000000.kel.txt lib-20261218-190500-2.kel lib-20261218-190600.kel "
                           "lib-20261218-190700.kel lib-notes.kel"));
  EXPECT_EQ(folder.read(QStringLiteral("lib-20261218-190500-2.kel")),
            writeLibraryBytes(sampleLibrary({1, 2}), kLibraryVersion));
  EXPECT_TRUE(trace().contains(QStringLiteral("Removed the older copy of a crashed save ") +
                               folder.file(QStringLiteral("lib-20261218-190500.kel"))));
  EXPECT_EQ(boxes.count(), 4);
}

}  // namespace
}  // namespace brv
