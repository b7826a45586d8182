#include "interfaces/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <link.h>

namespace brv {
namespace {

long long nanoseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The shared objects mapped into the process, the program itself and the vDSO left out.
int loadedObjects() {
  int count = 0;
  dl_iterate_phdr([](dl_phdr_info* info, size_t, void* data) {
    if (info->dlpi_name && info->dlpi_name[0] == '/') ++*static_cast<int*>(data);
    return 0;
  }, &count);
  return count;
}

void reportLine(const char* what, const QWidget* window = nullptr) {
  std::printf("%s %lld %lld %d", what, nanoseconds(CLOCK_MONOTONIC), nanoseconds(CLOCK_PROCESS_CPUTIME_ID),
              loadedObjects());
  if (window) {
    const QRect place = window->geometry();
    std::printf(" %dx%d%+d%+d", place.width(), place.height(), place.x(), place.y());
  }
  std::printf("\n");
  std::fflush(stdout);
}

void reportFinished() {
  reportLine("start-up-finished");
  if (qgetenv("BRV_REPORT_FIRST_PAINT") == "exit") std::_Exit(0);
}

class FirstPaintWatch final : public QObject {
 public:
  using QObject::QObject;

  // Start-up ended: its line follows the first paint's.
  void finished() {
    if (m_reported)
      reportFinished();
    else
      m_finishedFirst = true;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType() &&
        qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window())) {
      m_seen = true;
      const QPointer<QWidget> window = static_cast<QWidget*>(watched)->window();
      // The paint event comes while the window's backing store is drawn; the zero timer
      // runs once the whole drawing has been handed to the screen.
      QTimer::singleShot(0, this, [this, window] {
        reportLine("first-paint", window);
        m_reported = true;
        qApp->removeEventFilter(this);
        if (m_finishedFirst) reportFinished();
      });
    }
    return false;
  }

 private:
  bool m_seen = false;
  bool m_reported = false;
  bool m_finishedFirst = false;
};

QPointer<FirstPaintWatch> gWatch;

}  // namespace

void reportFirstPaintWhenAsked(QApplication& app) {
  if (qEnvironmentVariableIsEmpty("BRV_REPORT_FIRST_PAINT")) return;
  gWatch = new FirstPaintWatch(&app);
  app.installEventFilter(gWatch);
}

void reportStartUpFinished(QWidget* window) {
  if (!gWatch) return;
  // What start-up showed last would be painted at the display's next update: it is painted
  // and handed to the screen here, so that the time is that of the finished window.
  window->repaint();
  QTimer::singleShot(0, gWatch, [] {
    if (gWatch) gWatch->finished();
  });
}

}  // namespace brv
