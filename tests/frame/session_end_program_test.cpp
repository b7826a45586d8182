// The desktop session's end reaches the real program while one of its message boxes is open:
// the program binary runs as a child process on the offscreen platform in a temporary
// program folder, and gets SIGTERM once the box is up.
#include "library/library_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/syscall.h>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

namespace brv {
namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray songLibrary(const QString& title) {
  SongRecord song;
  song.Title = title;
  song.PartNo = QStringLiteral("RR 101");
  song.Tracks.resize(1);
  return writeLibraryBytes({song}, kLibraryVersion);
}

// The program started in a program folder of its own, with no office suite on the PATH and
// the silent sound output, so that nothing outside the folder is touched or waited for.
class ProgramRun {
 public:
  QString folder() const { return m_dir.filePath(QStringLiteral("program")); }
  QString file(const QString& name) const { return QDir(folder()).filePath(name); }
  QString trace() const { return QString::fromLatin1(readAll(file(QStringLiteral("trace.log")))); }
  // A folder on the program's PATH, empty unless the test puts a tool there.
  QString tools() const { return m_dir.filePath(QStringLiteral("bin")); }

  void start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BRV_PROGRAM_FOLDER"), folder());
    env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("PATH"), tools());
    env.insert(QStringLiteral("BRV_AUDIO_SILENT"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(BRV_PROGRAM_BINARY), {});
    ASSERT_TRUE(m_process.waitForStarted(30000));
  }

  // True once the trace shows the line and the program then sleeps in its event loop's wait
  // for events: the box that follows the line is up and waits for an answer. Start-up before
  // the box runs no event loop; a thread that merely waits for a lock or the disk is not it.
  bool waitForBoxAfter(const QString& line) {
    QDeadlineTimer deadline(120000);
    if (!waitForTrace(line, deadline)) return false;
    for (int sleeping = 0; sleeping < 6;) {
      if (deadline.hasExpired() || m_process.state() != QProcess::Running) return false;
      sleeping = state() == 'S' && waitsForEvents() ? sleeping + 1 : 0;
      QThread::msleep(50);
    }
    return true;
  }

  bool waitForTrace(const QString& line, const QDeadlineTimer& deadline) {
    while (!trace().contains(line)) {
      if (deadline.hasExpired() || m_process.state() != QProcess::Running) return false;
      QThread::msleep(50);
    }
    return true;
  }

  void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }
  bool waitForEnd(int ms) { return m_process.waitForFinished(ms); }
  int exitCode() const { return m_process.exitCode(); }
  QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

  ~ProgramRun() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(10000);
    }
  }

 private:
  // The main thread's scheduler state from /proc: 'S' while it waits for events.
  char state() const {
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && close + 2 < stat.size() ? stat.at(close + 2) : '?';
  }

  // The main thread's system call from /proc: the poll an event loop waits in.
  bool waitsForEvents() const {
    const QByteArray call = readAll(QStringLiteral("/proc/%1/syscall").arg(m_process.processId()));
    bool number = false;
    const long id = call.left(call.indexOf(' ')).toLong(&number);
#ifdef SYS_poll
    if (number && id == SYS_poll) return true;
#endif
    return number && id == SYS_ppoll;
  }

  QTemporaryDir m_dir;
  QProcess m_process;
};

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
      {"a save of the library that did not finish",
       [](ProgramRun& run) {
         writeAll(run.file(QStringLiteral("library.kel")), songLibrary(QStringLiteral("Rhythm of the Rain")));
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
    run.start();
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
  run.start();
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
  run.start();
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
