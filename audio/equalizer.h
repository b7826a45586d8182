#pragma once

#include "interfaces/audio/pcm_store.h"

#include <array>

namespace brv::audio {

constexpr int kBands = 10;

// Ten peaking filters over interleaved stereo floats; a band works while it is in place and
// its gain is not 0 dB.
class Equalizer {
 public:
  struct Band {
    float hz = 1000;
    float widthSemitones = 12;
    float gainDb = 0;
    bool placed = false;
  };
  void configure(const std::array<Band, kBands>& bands);
  void process(float* samples, int frames);
  bool active() const { return m_activeCount > 0; }
  // The same filters band after band over the whole block: what process() must sound like.
  void processBandByBand(float* samples, int frames);

 private:
  // A peaking filter's a1 equals its b1: one coefficient serves both.
  struct Filter {
    double b0 = 1, b1 = 0, b2 = 0, a2 = 0;
    double z1[kChannels] = {}, z2[kChannels] = {};
    bool on = false;
  };
  void processPairs(float* samples, int frames);
  std::array<Filter, kBands> m_filters;
  int m_activeCount = 0;
};

// Holds peaks below full scale with an instant attack and a smooth release, so that
// equalizer boosts never clip.
class Limiter {
 public:
  void process(float* samples, int frames);

 private:
  float m_gain = 1.0f;
};

}  // namespace brv::audio
