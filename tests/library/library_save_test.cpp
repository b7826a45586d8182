/*
 * Checks how library.kel is saved and how the start-up copy libraryrestore.kel is kept. SaveData
 * writes the library and then the dates in lastused.kel; if writing fails, the previous library
 * must be back before the failure is reported. AutoBackup runs at start-up: it first clears up
 * what a killed save left behind, then renews the copy if the library reads whole and differs from
 * it. Several tests replace libraryState().writeFile to make a write fail or to look at the folder
 * just before it, and they put writeWholeFile back before saving for real again.
 */
#include "frame/session_end.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/brv_error.h"
#include "interfaces/file_store.h"
#include "library/data_operations.h"
#include "library/library_file.h"

#include "library_test_support.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <functional>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include <sys/stat.h>

namespace brv {
namespace {

using test::positionalFile;
using test::sampleLibrary;

class LibrarySave : public test::LibraryTest {
 protected:
  QByteArray library() const { return folder.read(QStringLiteral("library.kel")); }
};

TEST_F(LibrarySave, WritesTheLibraryItsDatesAndTheCounters) {
  auto two = sampleLibrary({1, 2});
  two[1].LastUsed = dateTimeToLastUsed(QDateTime(QDate(2026, 12, 18), QTime(19, 5)));
  useSongs(two);
  // The number of songs shown after filtering comes from the view, the total from the library, so
  // the two labels must differ here.
  view.shown = 1;
  SaveData(dataFile());
  EXPECT_EQ(library(), positionalFile(two, QStringLiteral("v.1.5")));
  EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));
  // Only the second song has a date, so the file is a single line for index 1, without a line end.
  EXPECT_EQ(folder.read(QStringLiteral("lastused.kel")),
            toAnsi(QStringLiteral("1,") + lastUsedDateText(two[1].LastUsed)));
  EXPECT_EQ(view.totalLabel, QStringLiteral("Total Songs In Library: 2"));
  EXPECT_EQ(view.shownLabel, QStringLiteral("Total Songs Shown (after Filtering): 1"));
  EXPECT_TRUE(trace().contains(QStringLiteral("SaveData15:") + dataFile()));
}

TEST_F(LibrarySave, TextsAreStoredOneByteACharacterInWindows1252) {
  auto one = sampleLibrary({1});
  one[0].Title = QStringLiteral("\u20ac5 Caf\u00e9 \u2603");  // the euro sign is 0x80; the snowman has no byte
  useSongs(one);
  SaveData(dataFile());
  // The literal is split after \x80 because a hex escape takes in all hex digits that follow, and
  // the 5 would become part of it. The text is 9 bytes, which is also the length stored in front
  // of it.
  const QByteArray stored("\x80" "5 Caf\xE9 ?", 9);
  EXPECT_NE(library().indexOf(QByteArray("\x09\x00", 2) + stored), -1);
  DataFileRead();
  // The snowman was stored as a question mark and comes back as one; the loss is final once saved.
  EXPECT_EQ(songs()[0].Title, QStringLiteral("\u20ac5 Caf\u00e9 ?"));
}

// Saving an empty library removes library.kel and a leftover lib.tmp, but keeps the dates file and
// does not set the labels.
TEST_F(LibrarySave, AnEmptyLibraryDeletesTheFileAndTouchesNothingElse) {
  folder.write(QStringLiteral("library.kel"), positionalFile(sampleLibrary({1}), QStringLiteral("v.1.5")));
  folder.write(QStringLiteral("lastused.kel"), "0,12/18/2026");
  folder.write(QStringLiteral("lib.tmp"), "left over from an earlier run");
  libraryState().gLibraryEmpty = true;
  SaveData(dataFile());
  EXPECT_FALSE(folder.exists(QStringLiteral("library.kel")));
  EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));
  EXPECT_EQ(folder.read(QStringLiteral("lastused.kel")), QByteArray("0,12/18/2026"));
  EXPECT_TRUE(view.totalLabel.isEmpty());
}

TEST_F(LibrarySave, AFailedSavePutsThePreviousFileBackAndReports) {
  const QByteArray previous = positionalFile(sampleLibrary({1}), QStringLiteral("v.1.5"));
  struct Case {
    const char* what;
    bool tooLong;  // a title of 40,000 characters in song 3
    bool diskFails;
  };
  const Case cases[] = {{"value too large", true, false}, {"write fails", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fatal.reports.clear();
    folder.write(QStringLiteral("library.kel"), previous);
    auto five = sampleLibrary({1, 1, 1, 2, 1});
    // A text's length is stored as a signed 16-bit number, at most 32767, so 40,000 characters
    // cannot be written and the save ends in an overflow.
    if (c.tooLong) five[3].Title = QString(40000, QLatin1Char('x'));
    useSongs(five);
    if (c.diskFails) {
      libraryState().writeFile = [](const QString&, const QByteArray&) { return false; };
    }
    SaveData(dataFile());
    libraryState().writeFile = writeWholeFile;

    EXPECT_EQ(library(), previous);
    EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));
    // The dates belong to the library just saved. If that save fails they are not written either,
    // or they would stand beside the older library.
    EXPECT_FALSE(folder.exists(QStringLiteral("lastused.kel")));
    ASSERT_EQ(fatal.reports.size(), 1);
    EXPECT_EQ(fatal.reports[0].originator, QStringLiteral("DataOperations.SaveDate_1_5"));
    if (c.tooLong) {
      EXPECT_EQ(fatal.reports[0].number, BrvError::Overflow);
      // Both numbers are zero-based indexes: sc is the song being written when it failed, the
      // fourth, and ubs the highest one, 4 for five songs.
      EXPECT_TRUE(fatal.reports[0].otherInfo.startsWith(QStringLiteral("sc = 3\r\nubs = 4\r\n")))
          << fatal.reports[0].otherInfo.toStdString();
    }
    EXPECT_TRUE(fatal.reports[0].otherInfo.contains(QStringLiteral("byteloc = ")));
  }
}

TEST_F(LibrarySave, ACompleteLibraryExistsAtEveryMomentOfASave) {
  const QByteArray previous = positionalFile(sampleLibrary({1, 1}), QStringLiteral("v.1.5"));
  folder.write(QStringLiteral("library.kel"), previous);
  useSongs(sampleLibrary({2, 2, 2}));
  int writes = 0;
  // Runs just before each write and looks at the folder as a crash at that moment would leave it:
  // either library.kel or lib.tmp must read as a whole library.
  libraryState().writeFile = [&](const QString& path, const QByteArray& bytes) {
    ++writes;
    const bool whole = test::readsWholeLibrary(folder.read(QStringLiteral("library.kel"))) ||
                       test::readsWholeLibrary(folder.read(QStringLiteral("lib.tmp")));
    EXPECT_TRUE(whole) << "before writing " << path.toStdString();
    return writeWholeFile(path, bytes);
  };
  SaveData(dataFile());
  EXPECT_EQ(writes, 2);  // the library, then lastused.kel
  EXPECT_TRUE(test::readsWholeLibrary(library()));
  EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));
}

TEST_F(LibrarySave, AStartUpAfterACrashedSaveKeepsTheLibraryOfThatSave) {
  const QByteArray previous = positionalFile(sampleLibrary({1, 1}), QStringLiteral("v.1.5"));
  const QByteArray next = positionalFile(sampleLibrary({2, 2, 2}), QStringLiteral("v.1.5"));
  // The checks below look for this exact path, so the name, which reads as 18 December 2026,
  // 19:05:00, has to be the one AutoBackup gives.
  const QString kept = folder.file(QStringLiteral("lib-20261218-190500.kel"));

  // An earlier build moved the library aside as lib.tmp and was killed while it wrote the new
  // one: only lib.tmp holds a library.
  folder.write(QStringLiteral("lib.tmp"), previous);
  // Cut to 100 bytes, so this half-written file does not read whole. AutoBackup must remove it and
  // not take it for a newer library.
  folder.write(QStringLiteral("library.kel.brvsave-a1b2c3"), next.left(100));
  EXPECT_FALSE(folder.exists(QStringLiteral("library.kel")));

  AutoBackup(dataFile());  // the next start-up
  EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));
  EXPECT_FALSE(folder.exists(QStringLiteral("library.kel.brvsave-a1b2c3"))) << "it did not read whole";
  QByteArray keptBytes;
  ASSERT_TRUE(readWholeFile(kept, &keptBytes));
  EXPECT_EQ(keptBytes, previous);
  EXPECT_EQ(library(), previous) << "put back as the library";
  // The start-up copy is made after the library was put back, in the same call, so it already
  // holds the rescued songs.
  EXPECT_EQ(folder.read(QStringLiteral("libraryrestore.kel")), previous);
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].contains(kept));
  EXPECT_TRUE(boxes.texts()[0].contains(dataFile()));

  // Killed right after the new library was renamed into place: lib.tmp is older than the
  // whole library in place and goes. Beside a library that does not read whole it is kept.
  QFile::remove(kept);
  boxes.clear();
  folder.write(QStringLiteral("library.kel"), next);
  folder.write(QStringLiteral("lib.tmp"), previous);
  AutoBackup(dataFile());
  EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));
  EXPECT_FALSE(QFileInfo::exists(kept));
  EXPECT_EQ(library(), next);
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_TRUE(trace().contains(QStringLiteral("Removed ") + folder.file(QStringLiteral("lib.tmp")) +
                               QStringLiteral(": the library before a save that had put its own in place")));

  // One byte short is enough for the library not to read whole. lib.tmp is then kept under the
  // dated name, and the box must not claim that it was put back as the library.
  folder.write(QStringLiteral("library.kel"), next.left(next.size() - 1));
  folder.write(QStringLiteral("lib.tmp"), previous);
  AutoBackup(dataFile());
  ASSERT_TRUE(readWholeFile(kept, &keptBytes));
  EXPECT_EQ(keptBytes, previous);
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_FALSE(boxes.texts()[0].contains(QStringLiteral("put back")));
}

// The copy is the last good library, so a damaged or unknown file must never replace it. After the
// first good copy, each bad library below has to leave the same bytes in libraryrestore.kel.
TEST_F(LibrarySave, TheStartUpCopyIsMadeOnlyFromAFileThatReadsWhole) {
  // With no library there is nothing to copy, and this is not worth a line in the trace either.
  AutoBackup(dataFile());
  EXPECT_FALSE(folder.exists(QStringLiteral("libraryrestore.kel")));
  EXPECT_FALSE(folder.exists(QStringLiteral("trace.log")));

  const QByteArray good = positionalFile(sampleLibrary({1, 2}), QStringLiteral("v.1.5"));
  folder.write(QStringLiteral("library.kel"), good);
  AutoBackup(dataFile());
  EXPECT_EQ(folder.read(QStringLiteral("libraryrestore.kel")), good);

  folder.write(QStringLiteral("library.kel"), good.left(good.size() - 3));
  AutoBackup(dataFile());
  EXPECT_EQ(folder.read(QStringLiteral("libraryrestore.kel")), good);
  EXPECT_TRUE(trace().contains(QStringLiteral("Auto Backup skipped")));

  folder.write(QStringLiteral("library.kel"), QByteArray("\xE6\xE6v.2.0\x00\x00", 9));
  AutoBackup(dataFile());
  EXPECT_EQ(folder.read(QStringLiteral("libraryrestore.kel")), good);

  // A song count too small announces fewer songs than the file holds.
  QByteArray countTooSmall = good;
  // Changes the highest song index from 1 to 0. Every byte of both songs is still there, so only
  // the check for bytes left over after the last announced song can notice it.
  countTooSmall[7] = '\x00';
  folder.write(QStringLiteral("library.kel"), countTooSmall);
  AutoBackup(dataFile());
  EXPECT_EQ(folder.read(QStringLiteral("libraryrestore.kel")), good);
}

// Each replacement of the start-up copy that reached its rename.
std::atomic<int> gCopyWrites{0};
// Counts at the rename, the step that puts the new copy in place, so an attempt that stops earlier
// does not count. The counter is atomic, so the count holds even if the steps come from another
// thread.
void countCopyWrites(WriteStep step, const QByteArray& path) {
  if (step == WriteStep::Renamed && path.endsWith("libraryrestore.kel")) ++gCopyWrites;
}

TEST_F(LibrarySave, TheStartUpCopyIsWrittenOnlyWhereItDiffersFromTheLibrary) {
  const QByteArray good = positionalFile(sampleLibrary({1, 2}), QStringLiteral("v.1.5"));
  const QByteArray other = positionalFile(sampleLibrary({2, 1}), QStringLiteral("v.1.5"));
  // The two must be equally long, or the case with another library would be noticed by its size
  // and would not show that the bytes are compared.
  ASSERT_EQ(good.size(), other.size());
  const QString copy = folder.file(QStringLiteral("libraryrestore.kel"));
  const auto setMode = [](const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
  };
  struct Case {
    const char* name;
    std::function<void()> before;  // with library.kel holding `good` and the copy as it was
    bool written;
  };
  // The cases run in order and build on each other: every pass ends with the copy holding the
  // library's bytes, which is what "the same bytes" relies on.
  const Case cases[] = {
      {"no copy yet", [&] { QFile::remove(copy); }, true},
      {"the same bytes", [] {}, false},
      {"another library of the same size", [&] { folder.write(QStringLiteral("libraryrestore.kel"), other); }, true},
      {"a copy cut short", [&] { folder.write(QStringLiteral("libraryrestore.kel"), good.left(good.size() - 1)); }, true},
      {"a copy one byte longer", [&] { folder.write(QStringLiteral("libraryrestore.kel"), good + '\0'); }, true},
      {"a copy less private than the library", [&] { setMode(copy, 0644); setMode(dataFile(), 0600); }, true},
      {"a link to a file holding the same bytes",
       [&] {
         // The copy's name becomes a link to a file with the right bytes. Nothing needs writing,
         // so AutoBackup must leave it alone.
         folder.write(QStringLiteral("elsewhere.kel"), good);
         QFile::remove(copy);
         ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("elsewhere.kel")), copy));
       },
       false},
  };
  folder.write(QStringLiteral("library.kel"), good);
  setWriteStepWatcher(countCopyWrites);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the 0600 that one case gives the library. It comes before c.before(), which may then
    // set a mode of its own.
    setMode(dataFile(), 0644);
    c.before();
    // Set to zero after the preparation, so that only what AutoBackup writes is counted.
    gCopyWrites = 0;
    const QFileInfo beforeInfo(copy);
    AutoBackup(dataFile());
    EXPECT_EQ(gCopyWrites.load(), c.written ? 1 : 0);
    EXPECT_EQ(folder.read(QStringLiteral("libraryrestore.kel")), good);
    // The copy takes the library's permissions along with its bytes. A library made private must
    // not stay readable through its copy.
    EXPECT_EQ(QFileInfo(copy).permissions(), QFileInfo(dataFile()).permissions());
    if (!c.written) {
      // The counter sees renames only; the unchanged time shows that the copy was not rewritten in
      // place either.
      EXPECT_EQ(QFileInfo(copy).lastModified(), beforeInfo.lastModified());
    }
  }
  setWriteStepWatcher(nullptr);

  // A changed library is copied at the next start, and only then.
  folder.write(QStringLiteral("library.kel"), other);
  QFile::remove(copy);
  // Brings the copy up to date before the watcher is set, so that the next call starts from an
  // unchanged library and has to count 0.
  AutoBackup(dataFile());
  gCopyWrites = 0;
  setWriteStepWatcher(countCopyWrites);
  AutoBackup(dataFile());
  EXPECT_EQ(gCopyWrites.load(), 0);
  folder.write(QStringLiteral("library.kel"), good);
  AutoBackup(dataFile());
  setWriteStepWatcher(nullptr);
  EXPECT_EQ(gCopyWrites.load(), 1);
  EXPECT_EQ(folder.read(QStringLiteral("libraryrestore.kel")), good);
}

TEST_F(LibrarySave, AFailedUpgradeCopyRevertsItOnceAndTheUpgradeGoesOn) {
  folder.write(QStringLiteral("library.1-4"), "the copy of an earlier upgrade");
  const auto songs = sampleLibrary({1, 2});
  folder.write(QStringLiteral("library.kel"), positionalFile(songs, QStringLiteral("v.1.4")));
  int copyWrites = 0;
  // Fails only the write of the copy library.1-4. Other writes go through, so the new "v.1.5"
  // library can still be saved.
  libraryState().writeFile = [&](const QString& path, const QByteArray& bytes) {
    if (path.endsWith(QLatin1String(".1-4"))) {
      ++copyWrites;
      return false;
    }
    return writeWholeFile(path, bytes);
  };
  DataFileRead();
  EXPECT_EQ(copyWrites, 1) << "the read after the failure does not start the copy again";
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Error saving data! BRV will revert to the previously saved library.")});
  // The failed write must not cost the user the earlier copy, which was there before this upgrade
  // began.
  EXPECT_EQ(folder.read(QStringLiteral("library.1-4")), QByteArray("the copy of an earlier upgrade"));
  // Bytes 2 to 6 hold the version, so this shows that the library was upgraded although its copy
  // could not be made.
  EXPECT_EQ(folder.read(QStringLiteral("library.kel")).mid(2, 5), QByteArray("v.1.5"));
  EXPECT_EQ(this->songs().size(), 2u);
  EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));
}

// A library kept in another folder through a link: the save replaces the file the link points
// at and the link stays; a save that fails leaves that file as it was.
TEST_F(LibrarySave, ALibraryKeptThroughALinkIsSavedThroughItAndTheLinkStays) {
  folder.write(QStringLiteral("elsewhere/caller.kel"), positionalFile(sampleLibrary({1}), QStringLiteral("v.1.5")));
  const QString target = folder.file(QStringLiteral("elsewhere/caller.kel"));
  ASSERT_TRUE(QFile::link(target, dataFile()));
  useSongs(sampleLibrary({1, 2}));
  SaveData(dataFile());
  EXPECT_TRUE(fatal.reports.isEmpty());
  EXPECT_TRUE(isSymLink(dataFile()));
  // A save that simply renamed a new file onto library.kel would replace the link and leave the
  // linked file with the old songs.
  EXPECT_EQ(QFile::symLinkTarget(dataFile()), target);
  const QByteArray saved = folder.read(QStringLiteral("elsewhere/caller.kel"));
  std::vector<SongRecord> read;
  readLibraryBytes(saved, libraryVersionOf(saved), {}, read);
  EXPECT_EQ(read.size(), 2u);
  EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));

  // The same through a failing write: the file behind the link must keep the two songs of the save
  // before, and the link must still be there.
  libraryState().writeFile = [](const QString&, const QByteArray&) { return false; };
  useSongs(sampleLibrary({1, 2, 3}));
  SaveData(dataFile());
  libraryState().writeFile = writeWholeFile;
  EXPECT_EQ(fatal.reports.size(), 1);
  EXPECT_TRUE(isSymLink(dataFile()));
  EXPECT_EQ(folder.read(QStringLiteral("elsewhere/caller.kel")), saved);
  EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));
}

TEST_F(LibrarySave, AnUpgradeThatCannotSetTheOldCopyAsideEndsTheProgram) {
  // Writing a file inside lib.tmp makes it a folder that is not empty, so no file can be moved to
  // that name.
  folder.write(QStringLiteral("lib.tmp/in the way"), "a folder where lib.tmp belongs");
  folder.write(QStringLiteral("library.kel"), positionalFile(sampleLibrary({1}), QStringLiteral("v.1.4")));
  DataFileRead();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("An error has occurred while reading the BRV library File\r\n"
                                                         "Error Checking Version| DataOperations_DataFileRead| ")));
  EXPECT_TRUE(trace().contains(QStringLiteral("ERROR:Error Checking Version")));
  // Unlike a damaged file, which leaves the program running with no unload, this failure ends it.
  EXPECT_EQ(view.unloads, 1);
}

// The session ends while a save fails: the report of the failure, which nobody is there to
// read, does not keep the forced end waiting, since the previous library is back by then.
TEST_F(LibrarySave, TheReportOfASaveThatFailedAtTheSessionsEndDoesNotHoldTheForcedEnd) {
  const QByteArray previous = positionalFile(sampleLibrary({1}), QStringLiteral("v.1.5"));
  folder.write(QStringLiteral("library.kel"), previous);
  useSongs(sampleLibrary({1, 2}));
  SessionEndWatcher watcher;
  // Shared with the callback, which holds its own reference, so the flag stays valid even if the
  // forced end runs after this test has returned.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  // A deadline of 0 makes the forced end due at once, so only a save still in progress can hold it
  // back.
  watcher.setExitDeadline(0, [ended] { ended->store(true); });
  // Raises the signal in the middle of the save and then fails the write, so the session's end is
  // already pending when the failure is handled and reported.
  libraryState().writeFile = [](const QString&, const QByteArray&) {
    ::raise(SIGTERM);
    return false;
  };
  bool endedWhileReported = false;
  // Stands in for a message box nobody answers: it waits up to 60 seconds, in steps of 10 ms, for
  // the forced end. The previous library must already be back when it is called, since the program
  // may end at any moment from here on.
  setFatalReporter([&](int, const QString&, const QString&, const QString&, const QString&) {
    EXPECT_EQ(library(), previous);
    for (int waited = 0; waited < 60000 && !ended->load(); waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Recorded inside the reporter, because an end that comes only after the report has returned
    // would mean that the report had held it up.
    endedWhileReported = ended->load();
  });
  SaveData(dataFile());
  libraryState().writeFile = writeWholeFile;
  EXPECT_TRUE(endedWhileReported);
}

}  // namespace
}  // namespace brv
