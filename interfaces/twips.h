#pragma once

#include "interfaces/byte_io.h"

namespace brv {

// Window positions and sizes are stored in twips: 15 to a logical pixel.
constexpr int kTwipsPerPixel = 15;

inline qint64 pixelsToTwips(int pixels) { return static_cast<qint64>(pixels) * kTwipsPerPixel; }
inline int twipsToPixels(qint64 twips) {
  return static_cast<int>(roundHalfEven(static_cast<double>(twips) / kTwipsPerPixel));
}

}  // namespace brv
