/*
 * Works out what the time display and time bar show, and reads the typed tip time. The results are
 * plain values for the caller to apply; the flash state, which the caller keeps between calls, is
 * the one thing changed.
 */
#include "player/time_display.h"

#include "interfaces/byte_io.h"
#include "player/time_texts.h"

#include <QLocale>

#include <algorithm>

namespace brv {

TimeDisplay timeDisplayFor(qint32 positionMs, qint32 songSecs, bool remaining, qint32 loopStart,
                           qint32 loopEnd, qint16 loopNum, double loopOffset, qint32 tipMs,
                           TipFlash& flash) {
  TimeDisplay out;
  if (remaining) {
    // The length is rounded, so a 2500 ms track counts as 2 seconds and would go negative near its
    // end without the floor at 0.
    const qint64 left = qint64(songSecs) * 1000 - positionMs;
    out.caption = FormatTime(static_cast<qint32>(std::max<qint64>(left, 0)), false);
    out.colour = kTimeRed;
    return out;
  }
  // Adds the finished loop passes: position 3000 in a loop from 1000 to 5000 with loopNum 2 gives
  // 11000.
  const double exact =
      double(positionMs) + double(loopEnd - loopStart) * double(loopNum) + loopOffset;
  const auto shown = static_cast<qint32>(roundHalfEven(exact));
  if (tipMs < 1) {
    out.colour = kTimeRed;
  } else if (shown <= tipMs) {
    flash.lastFlash = 0;
    out.colour = kTimeRed;
  } else if (float(shown) > flash.lastFlash + 400) {
    flash.lastFlash = float(shown);
    flash.on = !flash.on;
    out.colour = flash.on ? kTimeRed : kTimeWhite;
  } else {
    // Within 400 ms of the last switch the colour is left alone.
    out.colourChanged = false;
  }
  out.caption = FormatTime(std::max(shown, 0), false);
  return out;
}

qint32 timeBarUnits(qint32 positionMs, qint32 songSecs) {
  return std::min(positionMs / 1000, songSecs) * 2;
}

qint32 timeBarSeekMs(double x) {
  // Bar units are half-seconds: 250 seeks to 125000 ms, and 251 rounds to the even 126000.
  return static_cast<qint32>(roundHalfEven(x / 2.0)) * 1000;
}

TipTimerValue tipTimerValue(const QString& text) {
  TipTimerValue v;
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    v.keep = true;
    return v;
  }
  bool ok = false;
  double minutes = QLocale().toDouble(t, &ok);
  if (!ok) minutes = QLocale::c().toDouble(t, &ok);
  if (!ok) {
    v.ok = false;
    return v;
  }
  const qint64 whole = roundHalfEven(minutes);
  v.overflow = whole < -32768 || whole > 32767;
  // The 16-bit limit keeps the product inside 32 bits: 32767 minutes is 1966020000 ms.
  v.ms = v.overflow ? 60000 : static_cast<qint32>(whole) * 60000;
  return v;
}

}  // namespace brv
