/*
 * Converts day-number dates to QDateTime and back, and song-type codes to their texts and back.
 * Neither round trip is exact: times are rounded to whole seconds, and an unknown type text
 * becomes code 0.
 */
#include "library/song_records.h"

#include <cmath>

namespace brv {
namespace {

const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

}  // namespace

QDateTime lastUsedToDateTime(double lastUsed, Qt::TimeSpec timeSpec) {
  if (lastUsed == 0) return {};
  const double whole = std::floor(lastUsed);
  // Whole seconds, as the date texts hold them.
  const qint64 seconds = std::llround((lastUsed - whole) * kMsPerDay / 1000.0);
  // Rounding can reach a full day: a fraction of 0.999999 gives 86400 seconds, which carries into
  // the next day at 00:00.
  const QDate day = kDayZero.addDays(static_cast<qint64>(whole) + seconds / 86400);
  return QDateTime(day, QTime(0, 0).addSecs(static_cast<int>(seconds % 86400)), timeSpec);
}

double dateTimeToLastUsed(const QDateTime& when) {
  if (!when.isValid()) return 0;
  const qint64 days = kDayZero.daysTo(when.date());
  return static_cast<double>(days) + when.time().msecsSinceStartOfDay() / kMsPerDay;
}

QString songTypeFromCode(qint16 code) {
  switch (code) {
    case 0: return QStringLiteral("SC");
    case 1: return QStringLiteral("HD");
    case 2: return QStringLiteral("RD");
    default: return QString();
  }
}

qint16 songTypeCode(const QString& songType) {
  if (songType == QLatin1String("HD")) return 1;
  if (songType == QLatin1String("RD")) return 2;
  return 0;
}

}  // namespace brv
