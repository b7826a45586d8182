#pragma once

namespace brv {

// The player's timed waits: the pause before playback starts, each fade step and each pass
// of the playback loop. The program's waits run a nested event loop on a timer, so the
// windows keep repainting and answering while no core spins; tests put a waiter here that
// moves their clocks instead of waiting.
class PlayerWaits {
 public:
  virtual ~PlayerWaits() = default;
  virtual void wait(int ms) = 0;
};

PlayerWaits& playerWaits();
void setPlayerWaits(PlayerWaits* waits);  // nullptr puts the real waits back

// Runs the event loop until ms have passed.
void waitInEventLoop(int ms);

}  // namespace brv
