#include "frame/session_end.h"

#include "frame/frame_state.h"
#include "frame/trace_log.h"
#include "interfaces/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brv {
namespace {

int gPipe[2] = {-1, -1};
struct sigaction gOldTerm {};
struct sigaction gOldHup {};
std::atomic<int> gSignals{0};
std::atomic<int> gLastSignal{0};
// The saves running, or kEnding once the forced end has begun: a save that would start then
// waits, so that the end never cuts one that slipped in after the check.
constexpr int kEnding = -1;
std::atomic<int> gHolds{0};
SessionEndWatcher* gWatcher = nullptr;
// Posted by the signal handler (sem_post is safe there) when a deadline watches.
sem_t gDeadlineSignal;
std::atomic<bool> gDeadlineArmed{false};

void onSignal(int number) {
  // The interrupted code may be about to read errno, which a failed write would change.
  const int savedErrno = errno;
  gLastSignal.store(number);
  gSignals.fetch_add(1);
  if (gDeadlineArmed.load()) sem_post(&gDeadlineSignal);
  const char byte = 1;
  // Nothing but a write is safe here; a full pipe already carries a pending end.
  [[maybe_unused]] const ssize_t written = ::write(gPipe[0], &byte, 1);
  errno = savedErrno;
}

QString signalName(int number) {
  if (number == SIGTERM) return QStringLiteral("SIGTERM");
  if (number == SIGHUP) return QStringLiteral("SIGHUP");
  return QStringLiteral("signal ") + QString::number(number);
}

// Before the program folder is known there is no trace log to write to.
void trace(const QString& text) {
  if (!frameState().programFolder.isEmpty()) WriteTrace(text);
}

// Dialogs other than message boxes (file choosers, pickers, the song editor's dialogs) are
// cancelled, which writes nothing.
void cancelOpenDialogs() {
  for (int guard = 0; guard < 16; ++guard) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    if (QApplication::activeModalWidget() == modal) return;  // it refuses: the deadline ends it
  }
}

}  // namespace

SessionEndWatcher::SessionEndWatcher(QObject* parent) : QObject(parent) {
  if (gPipe[0] >= 0) return;  // one watcher at a time
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gPipe) != 0) {
    gPipe[0] = gPipe[1] = -1;
    return;
  }
  gWatcher = this;
  m_notifier = new QSocketNotifier(gPipe[1], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &SessionEndWatcher::readPipe);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, &gOldTerm);
  ::sigaction(SIGHUP, &action, &gOldHup);
}

SessionEndWatcher::~SessionEndWatcher() {
  if (m_deadlineThread.joinable()) {
    {
      const std::lock_guard lock(m_deadlineMutex);
      m_deadlineCancelled = true;
    }
    m_deadlineWake.notify_all();
    sem_post(&gDeadlineSignal);
    m_deadlineThread.join();
    gDeadlineArmed.store(false);
    sem_destroy(&gDeadlineSignal);
  }
  if (!m_notifier) return;
  ::sigaction(SIGTERM, &gOldTerm, nullptr);
  ::sigaction(SIGHUP, &gOldHup, nullptr);
  delete m_notifier;
  m_notifier = nullptr;
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
  gWatcher = nullptr;
  gSignals.store(0);
  reopenBoxesAfterSessionEnd();
}

void SessionEndWatcher::setExitDeadline(int milliseconds, std::function<void()> ender) {
  if (!m_notifier || m_deadlineThread.joinable()) return;
  sem_init(&gDeadlineSignal, 0, 0);
  gDeadlineArmed.store(true);
  m_deadlineThread = std::thread([this, milliseconds, ender = std::move(ender)] { watchDeadline(milliseconds, ender); });
}

void SessionEndWatcher::watchDeadline(int milliseconds, std::function<void()> ender) {
  while (sem_wait(&gDeadlineSignal) != 0 && errno == EINTR) {
  }
  std::unique_lock lock(m_deadlineMutex);
  if (m_deadlineWake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_deadlineCancelled; }))
    return;
  for (int none = 0; !gHolds.compare_exchange_strong(none, kEnding); none = 0) {
    if (m_deadlineWake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_deadlineCancelled; })) return;
  }
  if (ender) {
    ender();
    gHolds.store(0);
    return;
  }
  std::fputs("Brevanto: the session ended and the program did not close in time; it ends now\n", stderr);
  std::_Exit(0);
}

void SessionEndWatcher::readPipe() {
  char byte = 0;
  while (::read(gPipe[1], &byte, 1) == 1) {
  }
  begin();
}

void SessionEndWatcher::begin() {
  const int count = gSignals.load();
  if (count == 0) return;
  if (m_begun) {
    if (count > m_handledSignals) {
      m_handledSignals = count;
      trace(QStringLiteral("Session end: a further ") + signalName(gLastSignal.load()) +
            QStringLiteral(", Brevanto is closing already"));
    }
    return;
  }
  m_begun = true;
  m_handledSignals = count;
  trace(QStringLiteral("Session end: ") + signalName(gLastSignal.load()) +
        QStringLiteral(", Brevanto closes"));
  for (const QString& text : closeBoxesForSessionEnd()) {
    trace(QStringLiteral("Session end: the message box \"") + text.section(QLatin1Char('\r'), 0, 0) +
          QStringLiteral("\" was closed with its safe answer"));
  }
  cancelOpenDialogs();
  emitWhenUnwound();
}

// The program closes once the closed boxes have returned to the code that asked them, so
// that no handler is left half-way under the closing.
void SessionEndWatcher::emitWhenUnwound() {
  cancelOpenDialogs();
  if (openBoxCount() == 0 && !QApplication::activeModalWidget()) {
    if (m_unwound) m_unwound->stop();
    emit sessionEnding(gLastSignal.load());
    return;
  }
  if (!m_unwound) {
    m_unwound = new QTimer(this);
    m_unwound->setInterval(10);
    connect(m_unwound, &QTimer::timeout, this, &SessionEndWatcher::emitWhenUnwound);
  }
  if (!m_unwound->isActive()) m_unwound->start();
}

bool sessionEndRequested() { return gSignals.load() > 0; }

void beginSessionEnd() {
  if (gWatcher && sessionEndRequested()) gWatcher->begin();
}

SessionEndHold::SessionEndHold() {
  for (int running = gHolds.load(); !(running != kEnding && gHolds.compare_exchange_weak(running, running + 1));) {
    if (running == kEnding) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      running = gHolds.load();
    }
  }
}
SessionEndHold::~SessionEndHold() { gHolds.fetch_sub(1); }

}  // namespace brv
