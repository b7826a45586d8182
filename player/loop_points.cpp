/*
 * Sets and bounds the two loop points, in milliseconds, in the PlayerState passed in. Each change
 * to a point also renews the limit it puts on the other, so the next edit is checked against
 * current values. Loading sets both points together; the other entries go through setStart or
 * setEnd.
 */
#include "player/loop_points.h"

#include "interfaces/byte_io.h"

#include <algorithm>

namespace brv {
namespace {

qint32 setStart(PlayerState& s, qint32 ms) {
  s.gLoopPts[0] = ms;
  s.gMinLoopEnd = ms + 1;
  return ms;
}

qint32 setEnd(PlayerState& s, qint32 ms) {
  s.gLoopPts[1] = ms;
  s.gMaxLoopStart = ms - 1;
  return ms;
}

}  // namespace

void loadLoopPoints(PlayerState& s, qint32 storedStart, qint32 storedEnd) {
  s.gLoopPts = {storedStart, storedEnd};
  if (storedStart == 0 && storedEnd == 0) {
    s.gLoopPts[0] = s.gMaxLoopEnd / 7;
    // The product is taken in 64 bits so that long tracks cannot overflow it. A length of 70000
    // gives 10000 and 60000.
    s.gLoopPts[1] = static_cast<qint32>((6LL * s.gMaxLoopEnd) / 7);
  }
  s.gMinLoopEnd = s.gLoopPts[0] + 1;
  if (s.gLoopPts[1] < s.gMinLoopEnd) s.gLoopPts[1] = s.gMinLoopEnd;
  s.gMaxLoopStart = s.gLoopPts[1] - 1;
}

qint32 typeLoopPoint(PlayerState& s, int index, qint32 ms) {
  if (index == 0) return setStart(s, std::min(ms, s.gMaxLoopStart));
  return setEnd(s, std::max(ms, s.gMinLoopEnd));
}

qint32 dragLoopPoint(PlayerState& s, int index, double ms) {
  if (index == 0) {
    ms = std::min(ms, static_cast<double>(s.gMaxLoopStart));
    // The limit is a whole number, so rounding after it cannot pass it.
    return setStart(s, static_cast<qint32>(roundHalfEven(ms)));
  }
  ms = std::max(ms, static_cast<double>(s.gMinLoopEnd));
  return setEnd(s, static_cast<qint32>(roundHalfEven(ms)));
}

qint32 nudgeLoopPoint(PlayerState& s, int index, qint32 delta) {
  const qint32 wanted = s.gLoopPts[index] + delta;
  if (index == 1) {
    // A start typed beyond the track's end puts the lowest end past the length.
    const qint32 upper = std::max(s.gMaxLoopEnd, s.gMinLoopEnd);
    return setEnd(s, std::clamp(wanted, s.gMinLoopEnd, upper));
  }
  // The inner max keeps clamp's upper bound from falling below 0.
  return setStart(s, std::clamp(wanted, 0, std::max(0, s.gMaxLoopStart)));
}

qint32 loopPointFromPosition(PlayerState& s, int index, qint32 positionMs) {
  if (index == 0) return setStart(s, std::min(positionMs, s.gMaxLoopStart));
  return setEnd(s, std::max(positionMs, s.gMinLoopEnd));
}

}  // namespace brv
