// The file layer over what can stand in a file's place: only an ordinary file, or a link to
// one, is read or replaced; anything else is refused without waiting and left as it was.
#include "interfaces/brv_error.h"
#include "interfaces/file_store.h"
#include "support/special_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace brv {
namespace {

// Ends the test program when a step hangs, instead of leaving the suite waiting for ever.
class Watchdog {
 public:
  // The thread sleeps until the destructor reports the end or the time is up. The wait tests
  // m_done itself, so a test that finishes before the thread gets to wait is not missed.
  explicit Watchdog(int seconds) {
    m_thread = std::thread([this, seconds] {
      std::unique_lock lock(m_mutex);
      if (!m_wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
        std::fputs("file_store_test: a file operation did not return; it waits on what it opened\n", stderr);
        // The test's own thread is stuck in a call that cannot be unwound, so the process ends at
        // once, without running destructors or exit handlers.
        std::_Exit(1);
      }
    });
  }
  // Sets the flag under the mutex, wakes the thread and joins it. The join has to come before the
  // members go, since the thread uses them, and a std::thread destroyed while joinable terminates
  // the program.
  ~Watchdog() {
    {
      const std::lock_guard lock(m_mutex);
      m_done = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }

 private:
  // Assigned in the constructor's body, when the members declared below it already exist. Starting
  // it in the initialiser list would let it run before the mutex and the condition are made.
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  // Guarded by m_mutex.
  bool m_done = false;
};

QByteArray local(const QString& path) { return QFile::encodeName(path); }

using test::identityOf;
using test::PathIdentity;
using test::SpecialFileKind;

// Runs each operation over each kind of special file in a fresh folder, and asks for a refusal,
// the matching reason and an untouched folder. The watchdog covers opens that would block, as
// opening a FIFO does when nobody holds its other end.
TEST(FileStore, NothingButAnOrdinaryFileIsReadOrReplacedAndNoOpenWaits) {
  const Watchdog watchdog(30);
  struct Operation {
    const char* name;
    // Returns what the file operation returned, so false is the refusal. Only the two renames use
    // the second path.
    std::function<bool(const QString& special, const QString& other)> run;
  };
  const Operation operations[] = {
      {"read", [](const QString& p, const QString&) { QByteArray b; return readWholeFile(p, &b); }},
      {"read the start", [](const QString& p, const QString&) { QByteArray b; return readFileStart(p, 7, &b); }},
      {"write", [](const QString& p, const QString&) { return writeWholeFile(p, "new"); }},
      {"write a copy", [](const QString& p, const QString&) { return writeWholeCopy(p, "new"); }},
      {"write over the start", [](const QString& p, const QString&) { return overwriteFileStart(p, "new"); }},
      {"append", [](const QString& p, const QString&) { return appendToFile(p, "line\r\n"); }},
      {"create when missing", [](const QString& p, const QString&) { return touchFile(p); }},
      {"remove", [](const QString& p, const QString&) { return removeFile(p); }},
      {"rename it", [](const QString& p, const QString& other) { return renameFile(p, other); }},
      {"rename onto it", [](const QString& p, const QString& other) { return renameFile(other, p); }},
  };
  for (const SpecialFileKind& k : test::specialFileKinds()) {
    for (const Operation& op : operations) {
      SCOPED_TRACE(std::string(op.name) + " over " + k.name);
      QTemporaryDir dir;
      const QString path = dir.filePath(QStringLiteral("shell.cfg"));
      const QString other = dir.filePath(QStringLiteral("other.cfg"));
      // An ordinary file with known bytes, so that a rename in either direction has something to
      // move or to overwrite.
      ASSERT_TRUE(writeWholeFile(other, "ordinary"));
      k.make(path, dir.path());
      // Taken before the operation, to show afterwards that the same object still stands at the
      // path and was not swapped for another.
      const PathIdentity before = identityOf(path);
      EXPECT_EQ(pathKind(path), k.kind);
      EXPECT_FALSE(op.run(path, other));
      // Asked for right after the operation, before the file calls further down.
      EXPECT_EQ(lastFileFailure(), QStringLiteral("not an ordinary file but ") + pathKindName(k.kind));
      EXPECT_TRUE(identityOf(path) == before);
      QByteArray kept;
      EXPECT_TRUE(readWholeFile(other, &kept));
      EXPECT_EQ(kept, "ordinary");
      // The special file and the ordinary one make two entries, and a device made as the superuser
      // comes with a third. Any more would be something the refused operation left behind.
      // QDir::System is needed for the listing to show special files at all.
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
                k.kind == PathKind::Device && ::geteuid() == 0 ? 3 : 2);
    }
  }
}

TEST(FileStore, AWriteThroughALinkReplacesItsFileWholeAndKeepsTheLinkAndTheFilesMode) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("kept")));
  const QString target = dir.filePath(QStringLiteral("kept/grid.cfg"));
  const QString link = dir.filePath(QStringLiteral("grid.cfg"));
  ASSERT_TRUE(writeWholeFile(target, "old"));
  // Mode 0600 differs from what a new file gets under a usual umask such as 022, so a replacement
  // that forgot to carry the mode over would show below.
  ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
  // The link's text is relative and counts from the link's own folder, not from the working
  // directory of the test.
  ASSERT_EQ(::symlink("kept/grid.cfg", local(link).constData()), 0);
  ASSERT_TRUE(fileExists(link));

  // A shipped default's copy is written as whole, only without the folder's flush.
  ASSERT_TRUE(writeWholeCopy(link, "copy"));
  // A rename onto the link's own path would have put an ordinary file there and left the target
  // with its old bytes.
  EXPECT_TRUE(isSymLink(link));
  QByteArray bytes;
  ASSERT_TRUE(readWholeFile(target, &bytes));
  EXPECT_EQ(bytes, "copy");
  ASSERT_TRUE(writeWholeFile(link, "new"));
  EXPECT_TRUE(isSymLink(link));
  EXPECT_EQ(QFile::symLinkTarget(link), target);
  ASSERT_TRUE(readWholeFile(link, &bytes));
  EXPECT_EQ(bytes, "new");
  struct stat st {};
  ASSERT_EQ(::stat(local(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Nothing of the write is left beside the file.
  EXPECT_EQ(QDir(dir.filePath(QStringLiteral("kept"))).entryList(QDir::Files).size(), 1);
  // A new file gets the mode an open would give it.
  const QString fresh = dir.filePath(QStringLiteral("kept/new.cfg"));
  ASSERT_TRUE(writeWholeFile(fresh, "x"));
  // umask can only be read by setting it, so it is set to some value and put back at once.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  ASSERT_EQ(::stat(local(fresh).constData(), &st), 0);
  // With a mask of 022 this is 0644.
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
  QFile::remove(fresh);
  ASSERT_TRUE(appendToFile(link, "+"));
  // The file now holds "new+", and a start of 3 bytes stops before the appended one.
  ASSERT_TRUE(readFileStart(link, 3, &bytes));
  EXPECT_EQ(bytes, "new");
  ASSERT_TRUE(readWholeFile(target, &bytes));
  EXPECT_EQ(bytes, "new+");
}

// The start-up copy is compared with the library before it is written again: only a copy
// that holds every byte, however far into the file a difference lies, is left as it is.
TEST(FileStore, AFileHoldsTheBytesOnlyWhenEveryByteAndTheModeAgree) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("library.kel"));
  const QString copy = dir.filePath(QStringLiteral("libraryrestore.kel"));
  // 204817 bytes: three pieces of 65536 and a shorter one of 8209, so both full and partial reads
  // are compared.
  QByteArray library(200 * 1024 + 17, '\0');
  // i * 7 alone repeats every 256 bytes and would make all pieces of 65536 alike. The i / 251 term
  // shifts the pattern from piece to piece, so comparing against the wrong piece cannot pass.
  for (qsizetype i = 0; i < library.size(); ++i) library[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  ASSERT_TRUE(writeWholeFile(source, library));
  const auto changedAt = [&](qsizetype at) {
    QByteArray b = library;
    // Flipping one bit always gives a different byte, whatever stood there.
    b[at] = static_cast<char>(b[at] ^ 0x20);
    return b;
  };
  // inFile is what the copy holds on disk, compared is what it is checked against. In the longer
  // case all the compared bytes match, and only the length tells the two apart.
  const struct {
    const char* what;
    QByteArray inFile;
    QByteArray compared;
    bool holds;
  } cases[] = {
      {"the same bytes", library, library, true},
      {"a first byte apart", changedAt(0), library, false},
      {"a byte apart at the end of the first piece read", changedAt(65535), library, false},
      {"a byte apart after the first piece read", changedAt(65536), library, false},
      {"the last byte apart", changedAt(library.size() - 1), library, false},
      {"one byte shorter", library.left(library.size() - 1), library, false},
      {"one byte longer", library + 'x', library, false},
      {"both empty", QByteArray(), QByteArray(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(writeWholeFile(copy, c.inFile));
    EXPECT_EQ(fileHoldsLike(copy, c.compared, source), c.holds);
  }
  // The bytes alone are not enough: the copy is to be as private as the library.
  ASSERT_TRUE(writeWholeFile(copy, library));
  // Only the library's mode changes here; the copy keeps both its bytes and its earlier mode.
  ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner));
  EXPECT_FALSE(fileHoldsLike(copy, library, source));
  // Takes the mode from the source, where writeWholeFile would keep the one the copy already has.
  ASSERT_TRUE(writeWholeFileLike(copy, library, source));
  EXPECT_TRUE(fileHoldsLike(copy, library, source));
  // A missing file is not the same as an empty one, even when no bytes are asked for.
  EXPECT_FALSE(fileHoldsLike(dir.filePath(QStringLiteral("missing.kel")), QByteArray(), source));
}

TEST(FileStore, AFailureCarriesTheSystemsReasonAndThePath) {
  QTemporaryDir dir;
  // The parent folder does not exist, so the write fails before there is any file.
  const QString missing = dir.filePath(QStringLiteral("no folder/library.kel"));
  EXPECT_FALSE(writeWholeFile(missing, "x"));
  EXPECT_EQ(lastFileFailure(), QStringLiteral("No such file or directory"));
  EXPECT_EQ(fileErrorDescription(BrvError::PathFileAccess, missing),
            QStringLiteral("Path/File access error: No such file or directory: ") + missing);
  try {
    // The reason is the one kept from the failed write above, not one derived from the error
    // number: "Permission denied" therefore stands beside "No such file or directory".
    raiseFileError(BrvError::PermissionDenied, missing);
    ADD_FAILURE();
  } catch (const BrvError& e) {
    EXPECT_EQ(e.number, BrvError::PermissionDenied);
    EXPECT_EQ(e.description, QStringLiteral("Permission denied: No such file or directory: ") + missing);
  }
  // Without a reason of the system's, the runtime's words and the path.
  clearFileFailure();
  // With no reason kept, its part drops out together with its colon.
  EXPECT_EQ(fileErrorDescription(BrvError::PathFileAccess, missing), QStringLiteral("Path/File access error: ") + missing);
}

}  // namespace
}  // namespace brv
