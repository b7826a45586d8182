#include "interfaces/audio/bpm_detect.h"

#include <BPMDetect.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace brv::audio {
namespace {

// The detector averages its input down to about 1 kHz anyway; handing it mono at a quarter
// of the rate gives it the same averages for a fraction of the copying.
constexpr int kReduce = 4;
constexpr int kBlockFrames = 16384;
// Below this the detector's answer is more often a bar of two or three beats than a beat:
// dance music is not played that slowly.
constexpr float kSlowestLikelyBpm = 75;
constexpr float kFastestBpm = 190;

// The detector, with a second look at its correlation when it answers with a slow tempo.
class Detector : public soundtouch::BPMDetect {
 public:
  Detector() : BPMDetect(1, kSampleRate / kReduce) {}

  // Takes in the correlation of another part of the same track.
  void add(const Detector& other) {
    for (int i = 0; i < windowLen; ++i) xcorr[i] += other.xcorr[i];
  }

  float bpm() {
    const float found = getBpm();
    if (found <= 0 || found >= kSlowestLikelyBpm) return std::max(found, 0.0f);
    const double rate = double(sampleRate) / decimateBy;  // correlation bins per second
    const double lag = 60.0 * rate / found;
    const double base = peakNear(lag);
    float best = found;
    double bestValue = 0.8 * base;
    for (int k = 2; k <= 3; ++k) {
      if (found * float(k) > kFastestBpm) break;
      double at = lag / k;
      const double value = peakNear(at, &at);
      if (value > bestValue) {
        bestValue = value;
        best = float(60.0 * rate / at);
      }
    }
    return best;
  }

 private:
  // The correlation's highest value within two bins of a lag, and where it lies (with a
  // parabola through the neighbours, as the detector places its own peak).
  double peakNear(double lag, double* where = nullptr) const {
    const int centre = int(std::lround(lag));
    int best = -1;
    for (int i = centre - 2; i <= centre + 2; ++i) {
      if (i <= windowStart || i >= windowLen - 1) continue;
      if (best < 0 || xcorr[i] > xcorr[best]) best = i;
    }
    if (best < 0) return 0;
    if (where) {
      const double l = xcorr[best - 1], c = xcorr[best], r = xcorr[best + 1];
      const double d = l - 2 * c + r;
      *where = best + (d != 0 ? 0.5 * (l - r) / d : 0.0);
    }
    return xcorr[best];
  }
};

}  // namespace

namespace {

// Feeds frames [from, to) of the store to the detector as the decoder makes them; to < 0
// means to the end. False when cancelled.
bool feed(Detector& detector, const PcmStore& store, qint64 from, qint64 to,
          const std::atomic<bool>& cancel) {
  std::vector<int16_t> block(size_t(kBlockFrames) * kChannels);
  std::vector<float> reduced(kBlockFrames / kReduce);
  qint64 at = from;
  for (;;) {
    if (cancel.load(std::memory_order_relaxed)) return false;
    const qint64 have = store.available();
    const qint64 end = to < 0 ? have : std::min(have, to);
    const bool last = store.complete() || (to >= 0 && have >= to);
    if (end - at < kBlockFrames && !last) {
      store.waitForMore(have);
      continue;
    }
    const int n = int(std::min<qint64>(end - at, kBlockFrames)) / kReduce * kReduce;
    if (n <= 0) return true;
    store.read(at, n, block.data());
    at += n;
    constexpr float kScale = 1.0f / (32768.0f * kReduce * kChannels);
    const int16_t* s = block.data();
    for (int i = 0; i < n / kReduce; ++i) {
      int sum = 0;
      for (int k = 0; k < kReduce * kChannels; ++k) sum += *s++;
      reduced[size_t(i)] = float(sum) * kScale;
    }
    detector.inputSamples(reduced.data(), n / kReduce);
  }
}

}  // namespace

float detectBpm(const PcmStore& store, const std::atomic<bool>& cancel) {
  Detector detector;
  // A long track is measured in two halves side by side, and their correlations added.
  const qint64 length = store.lengthFrames();
  if (length < qint64(kSampleRate) * 60) {
    return feed(detector, store, 0, -1, cancel) ? detector.bpm() : 0.0f;
  }
  const qint64 middle = length / 2 / kReduce * kReduce;
  Detector second;
  bool secondDone = false;
  std::thread other([&] { secondDone = feed(second, store, middle, -1, cancel); });
  const bool firstDone = feed(detector, store, 0, middle, cancel);
  other.join();
  if (!firstDone || !secondDone) return 0;
  detector.add(second);
  return detector.bpm();
}

BpmJob::BpmJob(std::shared_ptr<PcmStore> store, std::function<void(float)> done) {
  m_thread = std::thread([this, store = std::move(store), done = std::move(done)] {
    const float bpm = detectBpm(*store, m_cancel);
    if (!m_cancel.load()) done(bpm);
  });
}

BpmJob::~BpmJob() {
  m_cancel.store(true);
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace brv::audio
