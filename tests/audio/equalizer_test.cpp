#include "audio/equalizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace brv::audio {
namespace {

// Music-like sound: a low tone, a high tone and noise, different on the two channels.
std::vector<float> mixture(int frames) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
  std::vector<float> s(size_t(frames) * kChannels);
  for (int i = 0; i < frames; ++i) {
    s[size_t(i) * 2] = 0.4f * float(std::sin(2 * M_PI * 90 * i / kSampleRate)) + noise(random);
    s[size_t(i) * 2 + 1] = 0.3f * float(std::sin(2 * M_PI * 5000 * i / kSampleRate)) + noise(random);
  }
  return s;
}

// The output asks for blocks of every size, down to one frame; whatever the block and however
// many bands are in place, the sound is the one the bands give one after the other, also
// across a change of gain while it plays.
TEST(Equalizer, BlocksOfAnySizeSoundAsTheBandsOneAfterTheOther) {
  constexpr int kHz[kBands] = {80, 170, 310, 600, 1000, 3000, 6000, 12000, 14000, 16000};
  struct Case {
    int bands;
    std::vector<int> blocks;  // repeated until the sound is used up
  };
  const Case cases[] = {{1, {1, 2, 3}}, {2, {5, 256}}, {3, {1, 9, 1000}}, {5, {7, 10, 11, 4096}},
                        {10, {1, 8, 9, 10, 19, 20, 21, 512}}, {10, {2048}}, {4, {2, 3, 4, 128}},
                        {7, {6, 7, 8, 128}}, {8, {1, 7, 33}}, {9, {8, 9, 128}}};
  constexpr int kFrames = 20000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bands);
    std::array<Equalizer::Band, kBands> bands;
    for (int i = 0; i < c.bands; ++i) bands[size_t(i)] = {float(kHz[i]), 12, i % 2 ? -6.0f : 9.0f, true};
    Equalizer blocked, reference;
    blocked.configure(bands);
    reference.configure(bands);
    std::vector<float> got = mixture(kFrames);
    std::vector<float> want = got;
    const int change = kFrames / 2;
    reference.processBandByBand(want.data(), change);
    for (auto& b : bands) b.gainDb = -b.gainDb;
    reference.configure(bands);
    reference.processBandByBand(want.data() + size_t(change) * kChannels, kFrames - change);
    for (auto& b : bands) b.gainDb = -b.gainDb;
    blocked.configure(bands);
    int done = 0;
    for (size_t k = 0; done < kFrames; ++k) {
      int n = std::min(c.blocks[k % c.blocks.size()], kFrames - done);
      if (done < change) n = std::min(n, change - done);
      blocked.process(got.data() + size_t(done) * kChannels, n);
      done += n;
      if (done == change) {
        for (auto& b : bands) b.gainDb = -b.gainDb;
        blocked.configure(bands);
      }
    }
    double worst = 0;
    for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, double(std::fabs(got[i] - want[i])));
    EXPECT_LT(worst, 1e-6);
  }
}

}  // namespace
}  // namespace brv::audio
