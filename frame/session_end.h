#pragma once

#include <QObject>

class QSocketNotifier;

namespace brv {

// Turns the desktop session's end of the program (SIGTERM, SIGHUP) into a signal on the
// user-interface thread, so the program can close as its close box does. The signal
// handler only writes one byte into a pipe; everything else runs from the event loop.
class SessionEndWatcher : public QObject {
  Q_OBJECT

 public:
  explicit SessionEndWatcher(QObject* parent = nullptr);
  ~SessionEndWatcher() override;

  bool isWatching() const { return m_notifier != nullptr; }

 signals:
  void sessionEnding(int signalNumber);

 private:
  void readPipe();

  QSocketNotifier* m_notifier = nullptr;
};

}  // namespace brv
