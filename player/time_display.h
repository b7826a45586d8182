#pragma once

#include <QColor>
#include <QString>

namespace brv {

// What the time display shows on one pass of the playback loop.
struct TimeDisplay {
  QString caption;  // FormatTime without milliseconds
  QColor colour;
  bool colourChanged = true;  // false: the display keeps the colour it had
};

// The state the tip-timer flash carries from pass to pass.
struct TipFlash {
  float lastFlash = 0;  // the elapsed time of the last flash step
  bool on = false;      // TipFlashOn
};

inline const QColor kTimeRed(255, 0, 0);
inline const QColor kTimeWhite(255, 255, 255);

// One pass's display. Remaining mode: the song's whole-second length less the position, in
// red. Elapsed mode: the position plus the loop repeats and the Backspace jumps, flashing
// red and white every 400 ms once it passes the tip time.
TimeDisplay timeDisplayFor(qint32 positionMs, qint32 songSecs, bool remaining, qint32 loopStart,
                           qint32 loopEnd, qint16 loopNum, double loopOffset, qint32 tipMs,
                           TipFlash& flash);

// The time bar's filled width in half-seconds: whole seconds played, at most the length.
qint32 timeBarUnits(qint32 positionMs, qint32 songSecs);

// A click on the time bar at x half-seconds: the nearest whole second, ties to even, in ms.
qint32 timeBarSeekMs(double x);

// The tip-timer box's text: empty leaves the tip time as it is (keep), not a number
// is refused (ok false), otherwise the whole minutes (half to even) in ms.
struct TipTimerValue {
  bool keep = false;  // the box is empty
  bool ok = true;     // false: not a number
  bool overflow = false;  // more minutes than the box counts: one minute is taken
  qint32 ms = 0;
};
TipTimerValue tipTimerValue(const QString& text);

}  // namespace brv
