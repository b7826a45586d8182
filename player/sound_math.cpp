/*
 * Does the player's small sums on track length, tempo and fading, and reads a typed tempo, without
 * touching any shared state.
 */
#include "player/sound_math.h"

#include "interfaces/byte_io.h"

#include <QLocale>

#include <cmath>

namespace brv {

qint32 songSecsFromMs(qint32 ms) { return static_cast<qint32>(roundHalfEven(double(ms) / 1000.0)); }

qint16 roundedBpm(float bpm) {
  return static_cast<qint16>(roundHalfEven(double(bpm)));
}

qint32 targetBpmPercent(float target, qint16 measured) {
  if (measured <= 0) return 0;
  // Target 120 over a measured 100 gives 20 percent; 130 would give 30 and is cut to 25.
  const float pct = (target / float(measured) - 1.0f) * 100.0f;
  if (!std::isfinite(pct)) return pct > 0 ? 25 : -25;
  if (std::fabs(pct) > 25.0f) return pct >= 1.0f ? 25 : -25;
  return static_cast<qint32>(roundHalfEven(double(pct)));
}

bool parseTargetBpm(const QString& text, float* value) {
  bool ok = false;
  const QString t = text.trimmed();
  double v = QLocale().toDouble(t, &ok);
  // Text the locale rejects is tried with a decimal point; if that fails too, value stays
  // untouched.
  if (!ok) v = QLocale::c().toDouble(t, &ok);
  if (ok && value) *value = float(v);
  return ok;
}

qint16 fadeStep(qint16 startVolume) {
  // 100 steps by 10, 25 by 2, and 4 rounds to 0 and is raised to 1.
  const auto step = static_cast<qint16>(roundHalfEven(double(startVolume) * 0.1));
  return step < 1 ? qint16(1) : step;
}

}  // namespace brv
