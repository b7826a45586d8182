/*
 * Runs delayed steps on Qt timers unless another implementation is installed.
 */
#include "player/player_waits.h"

#include <QTimer>

namespace brv {
namespace {

class TimerWaits final : public PlayerWaits {
 public:
  void after(int ms, QObject* context, std::function<void()> step) override {
    // A negative time becomes 0, which still waits for the event loop rather than running the step
    // here.
    QTimer::singleShot(ms < 0 ? 0 : ms, Qt::PreciseTimer, context, std::move(step));
  }
};

PlayerWaits* gInstalled = nullptr;

}  // namespace

PlayerWaits& playerWaits() {
  static TimerWaits real;
  return gInstalled ? *gInstalled : real;
}

void setPlayerWaits(PlayerWaits* waits) { gInstalled = waits; }

}  // namespace brv
