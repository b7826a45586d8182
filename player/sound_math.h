#pragma once

#include <QString>

#include <array>

namespace brv {

// The ten equalizer bands' centre frequencies and the width every band is put in place with.
inline constexpr std::array<qint32, 10> EQBands{80, 170, 310, 600, 1000, 3000, 6000, 12000, 14000, 16000};
inline constexpr qint16 kEQBandWidth = 12;

// The track's length in whole seconds, half to even (2500 ms gives 2, 3500 ms gives 4).
qint32 songSecsFromMs(qint32 ms);

// The audio control's BPM result as the window keeps it: the nearest whole BPM, half to even.
qint16 roundedBpm(float bpm);

// The tempo that makes a measured BPM play at the target, within -25 to 25 percent; 0 when
// the measurement failed (measured 0 or less).
qint32 targetBpmPercent(float target, qint16 measured);

// A typed target BPM as the locale reads it, blanks around it allowed.
bool parseTargetBpm(const QString& text, float* value);

// The fade's step: a tenth of the start volume, half to even, at least 1 so that a quiet
// track still fades to nothing.
qint16 fadeStep(qint16 startVolume);

}  // namespace brv
