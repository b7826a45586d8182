#pragma once

#include "interfaces/clock.h"

namespace brv::test {

// A clock that stands still until a test moves it; installed for its lifetime.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(QDateTime when = QDateTime(QDate(2026, 12, 18), QTime(19, 5, 0)))
      : m_now(std::move(when)) {
    setClock(this);
  }
  ~FixedClock() override { setClock(nullptr); }

  QDateTime now() const override { return m_now; }
  qint64 counter() const override { return m_counter; }
  qint64 counterFrequency() const override { return 1000; }

  void set(const QDateTime& when) { m_now = when; }
  void advanceMs(qint64 ms) {
    m_now = m_now.addMSecs(ms);
    m_counter += ms;
  }

 private:
  QDateTime m_now;
  qint64 m_counter = 0;
};

}  // namespace brv::test
