#include "interfaces/clock.h"

#include <chrono>

namespace brv {
namespace {

const Clock* gInstalled = nullptr;

}  // namespace

QDateTime SystemClock::now() const {
  const QDateTime current = QDateTime::currentDateTime();
  // Whole seconds: the text forms of the program keep no fractions.
  return current.addMSecs(-current.time().msec());
}

qint64 SystemClock::counter() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

qint64 SystemClock::counterFrequency() const { return 1'000'000'000; }

const Clock& clock() {
  static const SystemClock system;
  return gInstalled ? *gInstalled : system;
}

void setClock(const Clock* c) { gInstalled = c; }

}  // namespace brv
