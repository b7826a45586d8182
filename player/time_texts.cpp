/*
 * Splits milliseconds into clock text and reads such text back by fixed character positions, which
 * fit the form with milliseconds below 100 minutes.
 */
#include "player/time_texts.h"

namespace brv {
namespace {

// A character that is no digit still takes a decimal place: "5a" gives 50, "a5" gives 5.
qint32 digitsValue(const QString& part) {
  qint32 value = 0;
  for (QChar c : part) value = value * 10 + (c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0);
  return value;
}

}  // namespace

QString FormatTime(qint32 ms, bool withMs) {
  // For 65432 ms: m 1, r 5432, s 5, f 432.
  const qint32 m = ms / 60000;
  const qint32 r = ms - m * 60000;
  const qint32 s = r / 1000;
  const qint32 f = r - s * 1000;
  if (withMs) {
    return QStringLiteral("%1:%2.%3")
        .arg(m, 2, 10, QChar(u'0'))
        .arg(s, 2, 10, QChar(u'0'))
        .arg(f, 3, 10, QChar(u'0'));
  }
  return QStringLiteral("%1:%2 ").arg(m).arg(s, 2, 10, QChar(u'0'));
}

qint32 ParseTime(const QString& text) {
  const qint32 minutes = digitsValue(text.left(2));
  const qint32 seconds = digitsValue(text.mid(3, 2));
  const qint32 millis = digitsValue(text.right(3));
  return minutes * 60000 + seconds * 1000 + millis;
}

}  // namespace brv
