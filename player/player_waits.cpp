#include "player/player_waits.h"

#include <QEventLoop>
#include <QTimer>

namespace brv {
namespace {

class EventLoopWaits final : public PlayerWaits {
 public:
  void wait(int ms) override { waitInEventLoop(ms); }
};

PlayerWaits* gInstalled = nullptr;

}  // namespace

void waitInEventLoop(int ms) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(ms < 0 ? 0 : ms);
  loop.exec();
}

PlayerWaits& playerWaits() {
  static EventLoopWaits real;
  return gInstalled ? *gInstalled : real;
}

void setPlayerWaits(PlayerWaits* waits) { gInstalled = waits; }

}  // namespace brv
