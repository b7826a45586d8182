#include "interfaces/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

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

class FirstPaintWatch final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType() &&
        qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window())) {
      m_seen = true;
      // The paint event comes while the window's backing store is drawn; the zero timer
      // runs once the whole drawing has been handed to the screen.
      QTimer::singleShot(0, this, [this] {
        std::printf("first-paint %lld %lld %d\n", nanoseconds(CLOCK_MONOTONIC),
                    nanoseconds(CLOCK_PROCESS_CPUTIME_ID), loadedObjects());
        std::fflush(stdout);
        if (qgetenv("BRV_REPORT_FIRST_PAINT") == "exit") std::_Exit(0);
        qApp->removeEventFilter(this);
        deleteLater();
      });
    }
    return false;
  }

 private:
  bool m_seen = false;
};

}  // namespace

void reportFirstPaintWhenAsked(QApplication& app) {
  if (qEnvironmentVariableIsEmpty("BRV_REPORT_FIRST_PAINT")) return;
  app.installEventFilter(new FirstPaintWatch(&app));
}

}  // namespace brv
