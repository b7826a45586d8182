/*
 * Measures the equalizer and the limiter from outside, by sending sine tones through them and
 * comparing levels. gainAt sets up a fresh Equalizer for each measurement, so no filter state
 * carries over from one tone to the next. The limiter test chains both in the order the sound
 * takes: equalizer first, then limiter.
 */
#include "interfaces/audio/sound_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace brv::audio {
namespace {

// The bands' centre frequencies in hertz, not kilohertz.
constexpr int kHz[kBands] = {80, 170, 310, 600, 1000, 3000, 6000, 12000, 14000, 16000};

std::vector<float> sine(double hz, int frames, float amplitude) {
  // Samples are interleaved, left then right, and both channels get the same value.
  std::vector<float> s(size_t(frames) * kChannels);
  for (int i = 0; i < frames; ++i) {
    const float v = amplitude * float(std::sin(2 * M_PI * hz * i / kSampleRate));
    s[size_t(i) * 2] = s[size_t(i) * 2 + 1] = v;
  }
  return s;
}

// The gain in dB a configured equalizer gives a tone, measured after it has settled.
double gainAt(const std::array<Equalizer::Band, kBands>& bands, double hz) {
  Equalizer eq;
  eq.configure(bands);
  const int frames = kSampleRate / 2;
  std::vector<float> s = sine(hz, frames, 0.1f);
  eq.process(s.data(), frames);
  double in = 0, out = 0;
  const std::vector<float> ref = sine(hz, frames, 0.1f);
  // Only the second half is summed, so the filters' start does not count.
  for (size_t i = s.size() / 2; i < s.size(); ++i) {
    in += double(ref[i]) * ref[i];
    out += double(s[i]) * s[i];
  }
  // The sums are powers, hence 10 and not 20: twice the amplitude gives four times the power,
  // about 6 dB.
  return 10 * std::log10(out / in);
}

std::array<Equalizer::Band, kBands> placedBands() {
  std::array<Equalizer::Band, kBands> bands;
  for (int i = 0; i < kBands; ++i) bands[size_t(i)] = {float(kHz[i]), 12, 0, true};
  return bands;
}

TEST(Equalizer, EachBandRaisesItsOwnFrequencyMost) {
  for (int band = 0; band < kBands; ++band) {
    SCOPED_TRACE(kHz[band]);
    auto bands = placedBands();
    bands[size_t(band)].gainDb = 6;
    const double own = gainAt(bands, kHz[band]);
    EXPECT_NEAR(own, 6.0, 0.3);
    for (int other = 0; other < kBands; ++other) {
      if (other == band) continue;
      EXPECT_LT(gainAt(bands, kHz[other]), own - 0.2) << kHz[other];
    }
  }
}

TEST(Equalizer, CutsAndBandsOutOfPlaceOrFlatLeaveTheSoundAsItIs) {
  auto bands = placedBands();
  bands[3].gainDb = -6;
  EXPECT_NEAR(gainAt(bands, 600), -6.0, 0.3);
  bands[3].placed = false;
  EXPECT_NEAR(gainAt(bands, 600), 0.0, 1e-6);
  EXPECT_NEAR(gainAt(placedBands(), 1000), 0.0, 1e-6);
}

TEST(Limiter, BoostsOfEveryBandNeverClip) {
  auto bands = placedBands();
  for (auto& b : bands) b.gainDb = 12;
  Equalizer eq;
  eq.configure(bands);
  Limiter limiter;
  for (double hz : {80.0, 1000.0, 12000.0}) {
    std::vector<float> s = sine(hz, kSampleRate / 4, 1.0f);
    eq.process(s.data(), kSampleRate / 4);
    limiter.process(s.data(), kSampleRate / 4);
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 0.98f) << hz;
    // The lower bound rules out a limiter that keeps below 0.98 by nearly silencing the sound.
    EXPECT_GT(peak, 0.5f) << hz;
  }
}

}  // namespace
}  // namespace brv::audio
