#pragma once

#include <functional>

class QObject;

namespace brv {

// The player's timed steps: the lead-in before playback starts, each fade step and each
// pass of the playback loop. A step runs once from the event loop after its time, never
// while the handler that asked for it is still running, and not at all once its context
// object is gone. The program's steps run on timers; tests put steps here that move their
// clocks instead of waiting.
class PlayerWaits {
 public:
  virtual ~PlayerWaits() = default;
  virtual void after(int ms, QObject* context, std::function<void()> step) = 0;
};

PlayerWaits& playerWaits();
void setPlayerWaits(PlayerWaits* waits);  // nullptr puts the real steps back

}  // namespace brv
