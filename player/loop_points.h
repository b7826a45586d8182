#pragma once

#include "player/player_state.h"

namespace brv {

// The loop section's rules over the player state: 0 <= start < end, with gMaxLoopStart
// = end - 1 and gMinLoopEnd = start + 1 kept by every writer. Each returns the new point;
// the caller places the thumb (SetSld).

// The loop points of a freshly loaded track: the stored ones, or the second to the sixth
// seventh of the track when none are stored; the end raised to above the start.
void loadLoopPoints(PlayerState& s, qint32 storedStart, qint32 storedEnd);

// A start or end typed into its box: the start no later than end - 1, the end no earlier
// than start + 1 and with no upper bound.
qint32 typeLoopPoint(PlayerState& s, int index, qint32 ms);

// A thumb dragged to a time (ms already from the strip position), rounded half to even.
qint32 dragLoopPoint(PlayerState& s, int index, double ms);

// One millisecond nudge (delta -1 or +1): the start within 0 and end - 1, the end within
// start + 1 and the track's length.
qint32 nudgeLoopPoint(PlayerState& s, int index, qint32 delta);

// F8 and F9: the start or end from the playing position, kept on its side of the other.
qint32 loopPointFromPosition(PlayerState& s, int index, qint32 positionMs);

}  // namespace brv
