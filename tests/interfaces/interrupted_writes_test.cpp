// Writes killed at every step: the file is the old one or the new one, and the only trace of
// the write is at most one temporary file of our naming, which the clean-up can tell from
// anything else.
#include "interfaces/file_store.h"

#include "support/killed_write.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace brv {
namespace {

QByteArray local(const QString& path) { return QFile::encodeName(path); }

QByteArray contentOf(const QString& path) {
  QByteArray bytes;
  readWholeFile(path, &bytes);
  return bytes;
}

// The permission bits with set-user-ID, set-group-ID and sticky; 0 when the file cannot be
// examined.
mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::stat(local(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Everything in the folder but the one name, with hidden and special entries included so that no
// trace of a write is overlooked.
QStringList othersIn(const QString& folder, const QString& keep) {
  QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
  names.removeAll(keep);
  return names;
}

TEST(InterruptedWrites, AKilledWriteLeavesTheOldFileOrTheNewOneAndAtMostOneLeftoverOfOurs) {
  const QByteArray old = "the settings as they were";
  // Three pieces of 1 MiB and a last one of 17 bytes.
  QByteArray next(3 * 1024 * 1024 + 17, 'n');  // written in several pieces
  struct Case {
    const char* what;
    WriteStep step;
    // Which occurrence of the step ends the write: the third Writing step comes with 3 MiB in the
    // file and 17 bytes still to go.
    int nth;
    bool newInPlace;
    qint64 leftoverSize;  // -1: no leftover
  };
  const Case cases[] = {
      {"the temporary file made", WriteStep::Created, 1, false, 0},
      {"a piece written", WriteStep::Writing, 1, false, 1024 * 1024},
      {"all but the last piece written", WriteStep::Writing, 3, false, 3 * 1024 * 1024},
      {"written and flushed, not renamed", WriteStep::Synced, 1, false, next.size()},
      {"renamed into place", WriteStep::Renamed, 1, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.cfg"));
    ASSERT_TRUE(writeWholeFile(path, old));
    // The write is cut off at the chosen step, so none of its own tidying up can run and the
    // folder stays as that moment left it.
    ASSERT_TRUE(test::killedAt(c.step, QStringLiteral("/grid.cfg"), [&] { writeWholeFile(path, next); }, c.nth));

    EXPECT_EQ(contentOf(path), c.newInPlace ? next : old);
    const QStringList others = othersIn(dir.path(), QStringLiteral("grid.cfg"));
    const QStringList leftovers = unfinishedWrites(dir.path());
    // After the rename the temporary name is gone, so there is no leftover to look at.
    if (c.leftoverSize < 0) {
      EXPECT_TRUE(others.isEmpty()) << others.join(QLatin1Char(' ')).toStdString();
      continue;
    }
    ASSERT_EQ(others.size(), 1) << others.join(QLatin1Char(' ')).toStdString();
    // The same file would not be listed while its write was still running, as the next test shows.
    ASSERT_EQ(leftovers, QStringList{dir.filePath(others[0])}) << "the dead write no longer holds it";
    EXPECT_EQ(unfinishedWriteTarget(leftovers[0]), path);
    EXPECT_EQ(QFileInfo(leftovers[0]).size(), c.leftoverSize);
    // Clearing the leftover away must not touch the file it was meant to replace.
    ASSERT_TRUE(removeFile(leftovers[0]));
    EXPECT_EQ(contentOf(path), old);
  }
}

// A start-up that runs while another copy of the program saves must not take the other's
// file for a leftover.
TEST(InterruptedWrites, AWriteThatRunsIsNoLeftover) {
  // Static because the watcher is a lambda without captures and could not reach locals of the
  // test.
  static QString folder;
  static QStringList seenWhileWriting;
  static int steps = 0;
  QTemporaryDir dir;
  folder = dir.path();
  // Statics outlive the test body, so a repeated run in the same process has to start from empty
  // values.
  seenWhileWriting.clear();
  steps = 0;
  setWriteStepWatcher([](WriteStep step, const QByteArray&) {
    // By then the temporary file has taken its final name, and no write is under way that could be
    // mistaken.
    if (step == WriteStep::Renamed) return;
    ++steps;
    seenWhileWriting += unfinishedWrites(folder);
  });
  const bool written = writeWholeFile(dir.filePath(QStringLiteral("pl.cfg")), QByteArray(2 * 1024 * 1024, 'p'));
  // Taken off before the first assertion that can leave the test, or it would stay in place for
  // the writes of later tests.
  setWriteStepWatcher(nullptr);
  ASSERT_TRUE(written);
  // 2 MiB are two pieces, yet only the first counts as a Writing step; after the last one comes
  // the flush.
  EXPECT_EQ(steps, 3);  // made, one piece written, flushed
  EXPECT_TRUE(seenWhileWriting.isEmpty()) << seenWhileWriting.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(othersIn(dir.path(), QStringLiteral("pl.cfg")), QStringList{});
}

TEST(InterruptedWrites, OnlyOurOwnLeftoversAreFound) {
  QTemporaryDir dir;
  const auto make = [&](const char* name) {
    QFile f(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  };
  make("grid.cfg.brvsave-a1B2c3");   // ours
  make("library.kel.brvsave-ZZ09zz");  // ours
  make("grid.cfg.before");           // the caller's own copy
  make("grid.cfg.a1B2c3");           // the naming of earlier builds: it may as well be the caller's
  make("grid.cfg.brvsave-abc");      // too short
  make("grid.cfg.brvsave-a1B2c3d");  // too long
  make("grid.cfg.brvsave-a1B2c_");   // not a letter or digit
  make(".brvsave-a1B2c3");           // no name before the mark
  // The name fits the pattern and the link leads to a real leftover, but a link is not a file of
  // ours and must not be listed.
  const QByteArray link = local(dir.filePath(QStringLiteral("shell.cfg.brvsave-Zz9Zz9")));
  ASSERT_EQ(::symlink("grid.cfg.brvsave-a1B2c3", link.constData()), 0);
  // A folder with a fitting name is passed over as well.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pl.cfg.brvsave-q1w2e3")));

  // The lists are compared in order, so the result has to come sorted by name.
  EXPECT_EQ(unfinishedWrites(dir.path()), (QStringList{dir.filePath(QStringLiteral("grid.cfg.brvsave-a1B2c3")),
                                                       dir.filePath(QStringLiteral("library.kel.brvsave-ZZ09zz"))}));
  EXPECT_EQ(unfinishedWriteTarget(dir.filePath(QStringLiteral("library.kel.brvsave-ZZ09zz"))),
            dir.filePath(QStringLiteral("library.kel")));
  // A name without the mark has no target, which is told by an empty string.
  EXPECT_EQ(unfinishedWriteTarget(dir.filePath(QStringLiteral("grid.cfg.a1B2c3"))), QString());
  EXPECT_EQ(unfinishedWrites(dir.filePath(QStringLiteral("no such folder"))), QStringList{});
}

// Replacing by rename puts a new file under one name only, which is why a second hard link keeps
// the old content. Mode 0444 is among the cases because a rename needs write permission on the
// folder, not on the file it replaces.
TEST(InterruptedWrites, AReplacedFileKeepsItsModeAndItsOtherNamesAreNotReached) {
  for (const mode_t mode : {mode_t{0600}, mode_t{0444}, mode_t{0640}}) {
    SCOPED_TRACE(mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("library.kel"));
    const QString other = dir.filePath(QStringLiteral("caller's name.kel"));
    ASSERT_TRUE(writeWholeFile(path, "old"));
    ASSERT_EQ(::chmod(local(path).constData(), mode), 0);
    // A hard link shares content and mode with the first name, so a write in place would show
    // through it.
    ASSERT_EQ(::link(local(path).constData(), local(other).constData()), 0);

    ASSERT_TRUE(writeWholeFile(path, "new"));
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(modeOf(path), mode);
    EXPECT_EQ(contentOf(other), "old");
    EXPECT_EQ(modeOf(other), mode);

    // A copy that is to be as private as its source, over an existing one of another mode.
    const QString copy = dir.filePath(QStringLiteral("libraryrestore.kel"));
    ASSERT_TRUE(writeWholeFile(copy, "older copy"));
    // A mode that none of the cases uses, so the copy can only end up with the right one by taking
    // it from the source.
    ASSERT_EQ(::chmod(local(copy).constData(), 0664), 0);
    ASSERT_TRUE(writeWholeFileLike(copy, "new", path));
    EXPECT_EQ(modeOf(copy), mode);
  }
}

TEST(InterruptedWrites, AReplacedFileKeepsItsOwnerWhereTheSystemLetsUs) {
  // The chown below would fail for an ordinary user, so there would be no foreign owner to keep.
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("shell.cfg"));
  ASSERT_TRUE(writeWholeFile(path, "old"));
  // Plain numbers serve here: chown does not ask for an account or a group behind them.
  ASSERT_EQ(::chown(local(path).constData(), 4321, 4322), 0);
  ASSERT_TRUE(writeWholeFile(path, "new"));
  struct stat st {};
  ASSERT_EQ(::stat(local(path).constData(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
}

TEST(InterruptedWrites, ASecondNameLeadsToTheSameFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("library.kel"));
  const QString second = dir.filePath(QStringLiteral("lib.tmp"));
  ASSERT_TRUE(writeWholeFile(path, "library"));
  // The second name does not exist yet, which counts as not the same file.
  EXPECT_FALSE(sameFile(path, second));
  ASSERT_EQ(linkFile(path, second), LinkResult::Linked);
  EXPECT_TRUE(sameFile(path, second));
  // Linking never replaces an existing name, even when that name already leads to the same file.
  EXPECT_EQ(linkFile(path, second), LinkResult::Failed) << "the name is taken";
  EXPECT_EQ(lastFileFailure(), QStringLiteral("File exists"));
  EXPECT_EQ(linkFile(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("x"))), LinkResult::Failed);
}

}  // namespace
}  // namespace brv
