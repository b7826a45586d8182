#pragma once

#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QSocketNotifier;
class QTimer;

namespace brv {

// Turns the desktop session's end of the program (SIGTERM, SIGHUP) into a signal on the
// user-interface thread, so the program can close as its close box does. The signal
// handler only counts the signal and writes one byte into a pipe; everything else runs from
// the event loop, or from start-up between its steps.
//
// The end is never lost: open message boxes close with their safe answer, open dialogs are
// cancelled, later boxes answer at once, and sessionEnding is emitted once no box or dialog
// is open any more. A further signal changes nothing: the closing goes on.
class SessionEndWatcher : public QObject {
  Q_OBJECT

 public:
  explicit SessionEndWatcher(QObject* parent = nullptr);
  ~SessionEndWatcher() override;

  bool isWatching() const { return m_notifier != nullptr; }

  // With a deadline, a program that has not ended that many milliseconds after the first
  // signal ends anyway, as soon as no library save is running, even when the user-interface
  // thread is stuck in a call that does not return (the program sets it; tests that end a
  // session in-process do not). The ender is replaceable for tests. Set it once.
  void setExitDeadline(int milliseconds, std::function<void()> ender = {});

 signals:
  void sessionEnding(int signalNumber);

 private:
  friend void beginSessionEnd();
  void readPipe();
  void begin();
  void emitWhenUnwound();

  QSocketNotifier* m_notifier = nullptr;
  QTimer* m_unwound = nullptr;
  int m_handledSignals = 0;
  bool m_begun = false;
  // The deadline's own thread, woken by the signal handler itself.
  void watchDeadline(int milliseconds, std::function<void()> ender);
  std::thread m_deadlineThread;
  std::mutex m_deadlineMutex;
  std::condition_variable m_deadlineWake;
  bool m_deadlineCancelled = false;
};

// True once SIGTERM or SIGHUP arrived, even before the event loop has seen it.
bool sessionEndRequested();

// Closes the open boxes for the session's end now (start-up calls it between its steps);
// does nothing when no signal came or it has run already.
void beginSessionEnd();

// Held while the library is being saved: the deadline's forced end waits for it, so that a
// second signal or a slow save never cuts a save short.
class SessionEndHold {
 public:
  SessionEndHold();
  ~SessionEndHold();
  SessionEndHold(const SessionEndHold&) = delete;
  SessionEndHold& operator=(const SessionEndHold&) = delete;
};

}  // namespace brv
