#pragma once

#include <QDateTime>

namespace brv {

// The wall clock and the performance counter, behind one interface so that tests can fix
// the date written into logs and files and step the counter.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
  // Counts and counts per second of a monotonic counter.
  virtual qint64 counter() const = 0;
  virtual qint64 counterFrequency() const = 0;
};

class SystemClock final : public Clock {
 public:
  QDateTime now() const override;
  qint64 counter() const override;
  qint64 counterFrequency() const override;
};

// The clock in force; the system clock unless a test installed another.
const Clock& clock();
void setClock(const Clock* clock);  // nullptr puts the system clock back

}  // namespace brv
