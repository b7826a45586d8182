/*
 * Checks how the program's folder is chosen, filled and taken over from an earlier place, all
 * inside one temporary tree. In that tree build/program plays the folder of the executable and
 * home the user's home. Every test writes files there, calls locateProgramFolder with an
 * environment made by hand, and then reads the files on both sides. Several tests call it more
 * than once, since what an earlier start left behind decides what the next one does.
 */
#include "interfaces/program_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace brv {
namespace {

class ProgramFolderTest : public ::testing::Test {
 protected:
  QString at(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }
  // Paths given here lie beside the executable, where both the shipped files and an earlier
  // library are looked for.
  QString built(const QString& name) const { return at(QStringLiteral("build/program/") + name); }
  QString exeFolder() const { return at(QStringLiteral("build/program")); }
  QString home() const { return at(QStringLiteral("home")); }
  QString userFolder() const { return at(QStringLiteral("home/.local/share/Brevanto")); }

  // Makes the missing parent folders first, so tests can name nested files directly. The ASSERT
  // leaves only this helper, not the test that called it, and needs the helper to return void.
  static void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A missing file reads as empty. Tests that need to know a file is absent ask QFile::exists
  // instead.
  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void setTime(const QString& path, const QDateTime& time) {
    QFile f(path);
    // Opened for reading and writing because WriteOnly alone would empty the file whose time is
    // being set.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
  }
  static QDateTime timeOf(const QString& path) { return QFileInfo(path).lastModified(); }

  // The environment starts empty and holds just the given values, so HOME or XDG_DATA_HOME of the
  // session running the tests cannot influence the choice.
  QProcessEnvironment env(std::initializer_list<std::pair<const char*, QString>> values) const {
    QProcessEnvironment e;
    for (const auto& [name, value] : values) e.insert(QLatin1String(name), value);
    return e;
  }
  QProcessEnvironment userEnv() const { return env({{"HOME", home()}}); }

  QTemporaryDir m_dir;
};

// BRV_PROGRAM_FOLDER wins over everything and is used as it is. Otherwise "Brevanto" is added
// below XDG_DATA_HOME, or below .local/share in the home when that variable is missing or
// relative.
TEST_F(ProgramFolderTest, IsTheNamedFolderElseThePerUserDataFolderAndIsCreated) {
  struct Case {
    const char* name;
    QProcessEnvironment environment;
    QString expected;
  } cases[] = {
      {"named", env({{"BRV_PROGRAM_FOLDER", at(QStringLiteral("portable"))}, {"HOME", home()}}),
       at(QStringLiteral("portable"))},
      {"XDG_DATA_HOME", env({{"XDG_DATA_HOME", at(QStringLiteral("xdg"))}, {"HOME", home()}}),
       at(QStringLiteral("xdg/Brevanto"))},
      {"relative XDG_DATA_HOME is ignored", env({{"XDG_DATA_HOME", QStringLiteral("xdg")}, {"HOME", home()}}),
       userFolder()},
      {"home only", userEnv(), userFolder()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramFolderChoice choice = locateProgramFolder(exeFolder(), c.environment);
    EXPECT_EQ(choice.folder, c.expected);
    EXPECT_TRUE(QFileInfo(c.expected).isDir());
    EXPECT_TRUE(choice.movedFrom.isEmpty());
  }
}

TEST_F(ProgramFolderTest, ShippedItemsAreSeededAndRefreshedWhenNewerButLiveFilesNeverTouched) {
  EXPECT_TRUE(shippedItems().contains(QStringLiteral("default")));
  EXPECT_TRUE(shippedItems().contains(QStringLiteral("ReadMeFirst.doc")));
  EXPECT_TRUE(shippedItems().contains(QStringLiteral("tada.wav")));
  // Two days back leaves room for builds an hour older and an hour newer that both still lie in
  // the past.
  const QDateTime buildTime = QDateTime::currentDateTime().addDays(-2);
  write(built(QStringLiteral("default/player.cfg")), "shipped 1");
  write(built(QStringLiteral("readmefirst.doc")), "instructions");  // found without regard to case
  write(built(QStringLiteral("brevanto")), "program");
  write(built(QStringLiteral("notes.txt")), "not shipped");
  // The time is set after the write, since writing would bring it back to now.
  setTime(built(QStringLiteral("default/player.cfg")), buildTime);
  const QString folder = at(QStringLiteral("portable"));
  // The live file has the same name as a shipped one but lies under config, so a refresh that went
  // by the name alone would overwrite it.
  write(folder + QStringLiteral("/config/player.cfg"), "live");
  const QProcessEnvironment named = env({{"BRV_PROGRAM_FOLDER", folder}});

  locateProgramFolder(exeFolder(), named);
  EXPECT_EQ(read(folder + QStringLiteral("/default/player.cfg")), "shipped 1");
  // The copy takes over the time of its source. Later starts compare these times, and a copy
  // stamped with the moment of copying would make a newer build look old.
  EXPECT_EQ(timeOf(folder + QStringLiteral("/default/player.cfg")), buildTime);
  EXPECT_EQ(read(folder + QStringLiteral("/ReadMeFirst.doc")), "instructions");
  // tada.wav is on the shipped list but this build has none; the item is passed over and the rest
  // is still seeded.
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/tada.wav")));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/brevanto")));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/notes.txt")));
  EXPECT_EQ(read(folder + QStringLiteral("/config/player.cfg")), "live");

  // The rows run in order on one folder, and each starts from what the last one left. The second
  // has new bytes, "shipped 1b", but an equal time, so "shipped 1" stays: only a later time
  // counts, not different contents.
  struct Rebuild {
    const char* name;
    QByteArray bytes;
    QDateTime time;
    QByteArray expected;
  } rebuilds[] = {
      {"an older build changes nothing", "shipped 0", buildTime.addSecs(-3600), "shipped 1"},
      {"the same build changes nothing", "shipped 1b", buildTime, "shipped 1"},
      {"a newer build refreshes", "shipped 2", buildTime.addSecs(3600), "shipped 2"},
  };
  for (const Rebuild& r : rebuilds) {
    SCOPED_TRACE(r.name);
    write(built(QStringLiteral("default/player.cfg")), r.bytes);
    setTime(built(QStringLiteral("default/player.cfg")), r.time);
    locateProgramFolder(exeFolder(), named);
    EXPECT_EQ(read(folder + QStringLiteral("/default/player.cfg")), r.expected);
    EXPECT_EQ(read(folder + QStringLiteral("/config/player.cfg")), "live");
  }
}

TEST_F(ProgramFolderTest, AnEarlierLibraryBesideTheExecutableIsMovedOverOnceWithItsFiles) {
  const QStringList live = {QStringLiteral("library.kel"), QStringLiteral("lastused.kel"),
                            QStringLiteral("lib-20260101-120000.kel"), QStringLiteral("Playlists/Dance.bvl"),
                            QStringLiteral("config/shell.cfg"), QStringLiteral("cuesheets/a.rtf"),
                            QStringLiteral("trace.log")};
  // Each file holds its own name, so a file that landed under another's name would be noticed.
  for (const QString& name : live) write(built(name), name.toUtf8());
  write(built(QStringLiteral("default/shell.cfg")), "shipped");

  const ProgramFolderChoice choice = locateProgramFolder(exeFolder(), userEnv());
  EXPECT_EQ(choice.folder, userFolder());
  EXPECT_EQ(choice.movedFrom, exeFolder());
  EXPECT_TRUE(choice.notMoved.isEmpty());
  for (const QString& name : live) {
    EXPECT_EQ(read(userFolder() + QLatin1Char('/') + name), name.toUtf8()) << name.toStdString();
    EXPECT_FALSE(QFile::exists(built(name))) << name.toStdString();
  }
  // The subfolder goes too once its files have been moved out of it.
  EXPECT_FALSE(QDir(built(QStringLiteral("Playlists"))).exists());
  EXPECT_EQ(read(built(QStringLiteral("default/shell.cfg"))), "shipped");  // shipped: copied, not moved
  EXPECT_EQ(read(userFolder() + QStringLiteral("/default/shell.cfg")), "shipped");
  const QString told = programFolderMoveText(choice);
  EXPECT_TRUE(told.contains(userFolder()));
  EXPECT_TRUE(told.contains(exeFolder()));

  // Once: a later start with a library beside the executable again moves nothing.
  write(built(QStringLiteral("library.kel")), "another");
  const ProgramFolderChoice later = locateProgramFolder(exeFolder(), userEnv());
  EXPECT_TRUE(later.movedFrom.isEmpty());
  EXPECT_TRUE(programFolderMoveText(later).isEmpty());
  EXPECT_EQ(read(built(QStringLiteral("library.kel"))), "another");
  // Still the text from the first move, the file's own name, and not "another".
  EXPECT_EQ(read(userFolder() + QStringLiteral("/library.kel")), "library.kel");
}

TEST_F(ProgramFolderTest, AMoveNeverReplacesAFileAndANamedFolderGetsNoMove) {
  write(built(QStringLiteral("library.kel")), "old library");
  write(built(QStringLiteral("config/shell.cfg")), "old shell");
  const QString portable = at(QStringLiteral("portable"));
  // The named folder is tried first. It must leave the old files where they are, because the
  // second half of the test moves them.
  const ProgramFolderChoice named = locateProgramFolder(exeFolder(), env({{"BRV_PROGRAM_FOLDER", portable}}));
  EXPECT_TRUE(named.movedFrom.isEmpty());
  EXPECT_FALSE(QFile::exists(portable + QStringLiteral("/library.kel")));

  // The user's folder now exists and holds a file, but no library. The move still goes ahead, so
  // an existing folder alone does not stop it.
  write(userFolder() + QStringLiteral("/config/shell.cfg"), "new shell");
  const ProgramFolderChoice choice = locateProgramFolder(exeFolder(), userEnv());
  // Files left behind are listed by their path relative to the old folder, and the text for the
  // user names them the same way.
  EXPECT_EQ(choice.notMoved, QStringList{QStringLiteral("config/shell.cfg")});
  EXPECT_EQ(read(userFolder() + QStringLiteral("/config/shell.cfg")), "new shell");
  EXPECT_EQ(read(built(QStringLiteral("config/shell.cfg"))), "old shell");
  EXPECT_EQ(read(userFolder() + QStringLiteral("/library.kel")), "old library");
  EXPECT_TRUE(programFolderMoveText(choice).contains(QStringLiteral("config/shell.cfg")));
}

// An earlier folder the user may not write to does not let its files go: they are copied, so
// that the library is there at the next dance, and the user is not told they were moved.
TEST_F(ProgramFolderTest, FilesAnEarlierFolderDoesNotLetGoAreCopied) {
  write(built(QStringLiteral("library.kel")), "old library");
  write(built(QStringLiteral("config/shell.cfg")), "old shell");
  QDir().mkpath(home());
  // Root may write anywhere: the move runs as an ordinary user, who owns only the home.
  const bool root = ::geteuid() == 0;
  if (root) {
    // A QTemporaryDir is open to its owner only. Without this the ordinary user could not even
    // reach the folders inside it.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(home()).constData(), 65534, 65534), 0);
    // Only the effective user changes, so the process can become root again after the move.
    ASSERT_EQ(::seteuid(65534), 0);
  } else {
    // Taking a file out of a folder needs write permission on that folder, not on the file. That
    // is why config is locked separately below: its own mode guards shell.cfg.
    ASSERT_EQ(::chmod(QFile::encodeName(exeFolder()).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(built(QStringLiteral("config"))).constData(), 0555), 0);
  }
  const ProgramFolderChoice choice = locateProgramFolder(exeFolder(), userEnv());
  // Undone before any check, so that a failing check cannot leave later tests as the wrong user,
  // or leave folders the temporary directory cannot delete.
  if (root) {
    ASSERT_EQ(::seteuid(0), 0);
  } else {
    ::chmod(QFile::encodeName(exeFolder()).constData(), 0755);
    ::chmod(QFile::encodeName(built(QStringLiteral("config"))).constData(), 0755);
  }
  EXPECT_EQ(read(userFolder() + QStringLiteral("/library.kel")), "old library");
  EXPECT_EQ(read(userFolder() + QStringLiteral("/config/shell.cfg")), "old shell");
  EXPECT_EQ(read(built(QStringLiteral("library.kel"))), "old library");
  // A file that was copied does not count as left behind, although its original is still there.
  EXPECT_TRUE(choice.notMoved.isEmpty()) << choice.notMoved.join(QLatin1Char(' ')).toStdString();
  const QString told = programFolderMoveText(choice);
  EXPECT_FALSE(told.contains(QStringLiteral("moved there"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("copied"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("library.kel")));

  // The next start finds the library in its folder and brings nothing over again.
  EXPECT_TRUE(locateProgramFolder(exeFolder(), userEnv()).movedFrom.isEmpty());
}

}  // namespace
}  // namespace brv
