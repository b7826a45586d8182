#pragma once

#include <QElapsedTimer>

#include <functional>

namespace brv::bench {

// The wall time of one step, in milliseconds.
inline double timeMs(const std::function<void()>& step) {
  QElapsedTimer timer;
  timer.start();
  step();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace brv::bench
