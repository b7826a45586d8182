#include "interfaces/audio/bpm_detect.h"

#include <BPMDetect.h>

#include <algorithm>
#include <vector>

namespace brv::audio {
namespace {

// The detector averages its input down to about 1 kHz anyway; handing it mono at a quarter
// of the rate gives it the same averages for a fraction of the copying.
constexpr int kReduce = 4;
constexpr int kBlockFrames = 16384;

}  // namespace

float detectBpm(const PcmStore& store, const std::atomic<bool>& cancel) {
  soundtouch::BPMDetect detector(1, kSampleRate / kReduce);
  std::vector<int16_t> block(size_t(kBlockFrames) * kChannels);
  std::vector<float> reduced(kBlockFrames / kReduce);
  qint64 at = 0;
  for (;;) {
    if (cancel.load(std::memory_order_relaxed)) return 0;
    qint64 have = store.available();
    if (have - at < kBlockFrames && !store.complete()) {
      store.waitForMore(have);
      continue;
    }
    const int n = int(std::min<qint64>(have - at, kBlockFrames)) / kReduce * kReduce;
    if (n <= 0) break;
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
  const float bpm = detector.getBpm();
  return bpm > 0 ? bpm : 0.0f;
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
