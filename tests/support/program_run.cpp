/*
 * Runs a program as a separate process and watches it from outside, through its trace.log and the
 * Linux /proc files. start sets up the environment and must come first, since the other methods
 * look at the process it starts. The wait methods look every 50 ms until the trace and the process
 * state show what they want, the process ends or the time is up.
 */
#include "support/program_run.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

#include <sys/syscall.h>

namespace brv::test {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

ProgramRun::~ProgramRun() {
  if (m_process.state() != QProcess::NotRunning) {
    m_process.kill();
    // Waits for the end, so that the process is normally gone before the members it depends on are
    // destroyed.
    m_process.waitForFinished(10000);
  }
}

QString ProgramRun::trace() const { return QString::fromLatin1(readAll(file(QStringLiteral("trace.log")))); }

void ProgramRun::start(const QString& binary) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("BRV_PROGRAM_FOLDER"), folder());
  env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("PATH"), tools());
  env.insert(QStringLiteral("BRV_AUDIO_SILENT"), QStringLiteral("1"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
  // Inserted last, so a test's own values win over those above.
  env.insert(m_extra);
  m_process.setProcessEnvironment(env);
  m_process.start(binary, {});
  m_process.waitForStarted(30000);
}

bool ProgramRun::waitForBoxAfter(const QString& line) {
  // One deadline covers both the wait for the line and the wait for sleep.
  QDeadlineTimer deadline(120000);
  if (!waitForTrace(line, deadline)) return false;
  // Six looks in a row must find the process asleep in an event wait, about 300 ms; a single busy
  // look starts the count again. The system call check tells this from sleep on a lock or a file.
  for (int sleeping = 0; sleeping < 6;) {
    if (deadline.hasExpired() || m_process.state() != QProcess::Running) return false;
    sleeping = state() == 'S' && waitsForEvents() ? sleeping + 1 : 0;
    QThread::msleep(50);
  }
  return true;
}

bool ProgramRun::waitForTrace(const QString& line, const QDeadlineTimer& deadline) {
  // The trace is read before the process is checked, so a line already written counts even if the
  // program has ended.
  while (!trace().contains(line)) {
    if (deadline.hasExpired() || m_process.state() != QProcess::Running) return false;
    QThread::msleep(50);
  }
  return true;
}

bool ProgramRun::waitUntilSettled(int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  QString seen;
  for (int sleeping = 0; sleeping < 20;) {
    // A process that has ended counts as settled, so true does not mean that it still runs.
    if (m_process.state() != QProcess::Running) return true;
    if (deadline.hasExpired()) return false;
    const QString now = trace();
    // Twenty quiet looks, about a second, are needed. New trace text resets the count even when
    // the process is asleep at that moment.
    sleeping = (state() == 'S' && now == seen) ? sleeping + 1 : 0;
    seen = now;
    QThread::msleep(50);
  }
  return true;
}

QByteArray ProgramRun::memoryMap() const {
  return readAll(QStringLiteral("/proc/%1/maps").arg(m_process.processId()));
}

void ProgramRun::signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }

char ProgramRun::state() const {
  const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
  // The program's name stands in parentheses and may itself hold spaces or a closing one, so the
  // last is taken. In "41 (a) b) S 1" the state is the S two characters after it.
  const qsizetype close = stat.lastIndexOf(')');
  return close >= 0 && close + 2 < stat.size() ? stat.at(close + 2) : '?';
}

bool ProgramRun::waitsForEvents() const {
  const QByteArray call = readAll(QStringLiteral("/proc/%1/syscall").arg(m_process.processId()));
  bool number = false;
  // The file begins with the call's number while the process is blocked in one; a word such as
  // "running" fails to convert and leaves number false.
  const long id = call.left(call.indexOf(' ')).toLong(&number);
#ifdef SYS_poll
  // Some architectures, such as 64-bit ARM, have no poll call, so this line is built only where
  // its number exists.
  if (number && id == SYS_poll) return true;
#endif
  return number && id == SYS_ppoll;
}

}  // namespace brv::test
