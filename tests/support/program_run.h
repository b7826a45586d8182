#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace brv::test {

// The real program started as a child process in a program folder of its own, on the
// offscreen platform, with no office suite on the PATH (unless the test puts one in tools())
// and the silent sound output, so that nothing outside the folder is touched or waited for.
class ProgramRun {
 public:
  ~ProgramRun();

  QString folder() const { return m_dir.filePath(QStringLiteral("program")); }
  QString file(const QString& name) const { return QDir(folder()).filePath(name); }
  QString trace() const;
  // A folder on the program's PATH, empty unless the test puts a tool there.
  QString tools() const { return m_dir.filePath(QStringLiteral("bin")); }

  // Set before start(): a variable of the program's environment.
  void setEnvironment(const QString& name, const QString& value) { m_extra.insert(name, value); }
  void start(const QString& binary);

  // True once the trace shows the line and the program then sleeps in its event loop: the
  // box that follows the line is up and waits for an answer.
  bool waitForBoxAfter(const QString& line);
  bool waitForTrace(const QString& line, const QDeadlineTimer& deadline);
  // True once the program has ended, or its main thread has slept for a second with the
  // trace unchanged: start-up is over, or a box waits for an answer, or a call is stuck.
  bool waitUntilSettled(int timeoutMs);

  void signal(int number);
  // The running program's memory map, as /proc shows it: the libraries it has loaded.
  QByteArray memoryMap() const;
  bool waitForEnd(int ms) { return m_process.waitForFinished(ms); }
  int exitCode() const { return m_process.exitCode(); }
  QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
  // What the program wrote to its error output (read once it has ended).
  QString errorOutput() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

 private:
  // The main thread's scheduler state from /proc: 'S' while it waits for events.
  char state() const;
  // The main thread's system call from /proc: the poll an event loop waits in. Start-up
  // before a box runs no event loop; a thread that merely waits for a lock or the disk is
  // not waiting for an answer.
  bool waitsForEvents() const;

  QTemporaryDir m_dir;
  QProcess m_process;
  QProcessEnvironment m_extra;
};

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

}  // namespace brv::test
