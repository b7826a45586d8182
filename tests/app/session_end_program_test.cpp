// The desktop session's end reaches the real program while one of its message boxes is open:
// the program binary runs as a child process on the offscreen platform in a temporary
// program folder, and gets SIGTERM once the box is up.
#include "library/library_file.h"
#include "support/program_run.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

namespace brv {
namespace {

using test::ProgramRun;
using test::readAll;
using test::writeAll;

QByteArray songLibrary(const QString& title) {
  SongRecord song;
  song.Title = title;
  song.PartNo = QStringLiteral("RR 101");
  song.Tracks.resize(1);
  return writeLibraryBytes({song}, kLibraryVersion);
}

TEST(SessionEndProgramTest, SigtermWithAStartUpBoxOpenEndsTheProgramAndLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    std::function<void(ProgramRun&)> prepare;
    const char* traceBeforeBox;
    const char* box;   // the start of the box's text
    const char* kept;  // the file that must stay byte for byte as it was
  };
  const Case cases[] = {
      {"a damaged library",
       [](ProgramRun& run) {
         QByteArray bytes = songLibrary(QStringLiteral("Rhythm of the Rain"));
         bytes.chop(3);
         writeAll(run.file(QStringLiteral("library.kel")), bytes);
       },
       "LoadData_1_5 failed:", "An error has occurred while reading the BRV library File", "library.kel"},
      {"a library of an unknown version",
       [](ProgramRun& run) {
         writeAll(run.file(QStringLiteral("library.kel")), QByteArray("\xE6\xE6v.9.9\x01\x00\x00\x00", 11));
       },
       "Version=v.9.9", "The library file ", "library.kel"},
      {"a damaged player.cfg",
       [](ProgramRun& run) { writeAll(run.file(QStringLiteral("config/player.cfg")), QByteArray("\x01\x02", 2)); },
       "eval version:", "Player config file corrupted!", "config/player.cfg"},
      // Beside a library file that does not read whole, lib.tmp is kept and the caller told.
      {"a save of the library that did not finish",
       [](ProgramRun& run) {
         QByteArray bytes = songLibrary(QStringLiteral("Rhythm of the Rain"));
         bytes.chop(3);
         writeAll(run.file(QStringLiteral("library.kel")), bytes);
         writeAll(run.file(QStringLiteral("lib.tmp")), songLibrary(QStringLiteral("Sweet Caroline")));
       },
       "A save of the library did not finish", "A save of the library did not finish", "library.kel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    c.prepare(run);
    const QByteArray before = readAll(run.file(QLatin1String(c.kept)));
    ASSERT_FALSE(before.isEmpty());
    run.start(QStringLiteral(BRV_PROGRAM_BINARY));
    ASSERT_TRUE(run.waitForBoxAfter(QLatin1String(c.traceBeforeBox))) << run.trace().toStdString();

    run.signal(SIGTERM);
    EXPECT_TRUE(run.waitForEnd(30000)) << run.trace().toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(readAll(run.file(QLatin1String(c.kept))), before);
    const QString trace = run.trace();
    EXPECT_TRUE(trace.contains(QStringLiteral("Session end: the message box \"") + QLatin1String(c.box)))
        << trace.toStdString();
    EXPECT_TRUE(trace.contains(QStringLiteral("Session end during start-up"))) << trace.toStdString();
  }
}

TEST(SessionEndProgramTest, TheUnfinishedSavesLibraryIsKeptWhenTheSessionEndsOverItsNotice) {
  ProgramRun run;
  const QByteArray kept = songLibrary(QStringLiteral("Sweet Caroline"));
  writeAll(run.file(QStringLiteral("lib.tmp")), kept);
  run.start(QStringLiteral(BRV_PROGRAM_BINARY));
  ASSERT_TRUE(run.waitForBoxAfter(QStringLiteral("A save of the library did not finish")));
  run.signal(SIGHUP);
  ASSERT_TRUE(run.waitForEnd(30000));
  // The library file was missing: the kept save stands in for it, and both hold it whole.
  EXPECT_EQ(readAll(run.file(QStringLiteral("library.kel"))), kept);
  const QStringList copies = QDir(run.folder()).entryList({QStringLiteral("lib-*.kel")});
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(readAll(run.file(copies[0])), kept);
  EXPECT_FALSE(QFile::exists(run.file(QStringLiteral("lib.tmp"))));
}

// An office suite that never answers holds start-up in a blocking call; the session's end
// still ends the program in time.
TEST(SessionEndProgramTest, SigtermWhileStartUpIsStuckInACallEndsTheProgramInTime) {
  ProgramRun run;
  const QString pidFile = run.tools() + QStringLiteral("/office.pid");
  writeAll(run.tools() + QStringLiteral("/soffice"),
           ("#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec /bin/sleep 60\n"));
  QFile::setPermissions(run.tools() + QStringLiteral("/soffice"), QFile::ReadOwner | QFile::ExeOwner);
  run.start(QStringLiteral(BRV_PROGRAM_BINARY));
  QDeadlineTimer deadline(120000);
  while (!QFile::exists(pidFile) && !deadline.hasExpired()) QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(pidFile)) << run.trace().toStdString();
  run.signal(SIGTERM);
  EXPECT_TRUE(run.waitForEnd(30000));
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
  QThread::msleep(100);  // the script may still be writing its number
  const int office = readAll(pidFile).trimmed().toInt();
  if (office > 0) ::kill(office, SIGKILL);
}

}  // namespace
}  // namespace brv
