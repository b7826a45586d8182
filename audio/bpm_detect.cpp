#include "audio/bpm_detect.h"

#include "interfaces/audio/beat_tracker.h"

#include <algorithm>
#include <cmath>

namespace brv::audio {
namespace {

// The onsets are measured on mono at a quarter of the rate: the beat lives in the low and
// middle bands, and the tracker gets the same 86 onset values a second it is made for.
constexpr int kReduce = 4;
constexpr int kRate = kSampleRate / kReduce;
static_assert(kRate == kOnsetSampleRate);
constexpr int kStep = kOnsetStep;
constexpr int kFrame = kOnsetFrame;
constexpr int kBlockFrames = 16384;
// The tracker's first values come from a window that is not yet full.
constexpr size_t kSkip = 2;
// Below this the beat positions stand out no more than they do in noise.
constexpr double kLeastSalience = 2.0;
// What callers and cuers dance to.
constexpr double kSlowest = 80, kFastest = 150;
// A beat whose midpoints are this strong is half of the beat being danced to; a beat whose
// every other one is this weak is twice it.
constexpr double kStrongMidpoint = 0.45, kWeakAlternate = 0.6;
// Beat-to-beat tempos this close belong to one stretch of the song.
constexpr double kSameTempo = 0.025;

bool feed(OnsetCurve& curve, const PcmStore& store, const std::atomic<bool>& cancel) {
  std::vector<int16_t> block(size_t(kBlockFrames) * kChannels);
  std::vector<float> reduced(kBlockFrames / kReduce);
  qint64 at = 0;
  for (;;) {
    if (cancel.load(std::memory_order_relaxed)) return false;
    const qint64 have = store.available();
    const bool last = store.complete();
    if (have - at < kBlockFrames && !last) {
      store.waitForMore(have);
      continue;
    }
    const int n = int(std::min<qint64>(have - at, kBlockFrames)) / kReduce * kReduce;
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
    curve.add(reduced.data(), n / kReduce);
  }
}

// The strongest onset value within one step of a position.
double peakAt(const std::vector<double>& df, double position) {
  const auto centre = qint64(std::lround(position));
  double best = 0;
  for (qint64 i = centre - 1; i <= centre + 1; ++i) {
    if (i >= 0 && i < qint64(df.size())) best = std::max(best, df[size_t(i)]);
  }
  return best;
}

float tempoOfOnsets(std::vector<double> df) {
  if (df.size() <= kSkip + 4 * kFrame) return 0;  // a few seconds at least
  df.erase(df.begin(), df.begin() + kSkip);
  double mean = 0;
  for (double v : df) mean += v;
  mean /= double(df.size());
  if (!(mean > 1e-9)) return 0;  // silence

  const std::vector<double> beats = trackBeats(df);
  if (beats.size() < 9) return 0;

  double onBeats = 0, midpoints = 0, even = 0, odd = 0;
  for (size_t k = 0; k + 1 < beats.size(); ++k) {
    const double at = peakAt(df, beats[k]);
    onBeats += at;
    (k % 2 ? odd : even) += at;
    midpoints += peakAt(df, (beats[k] + beats[k + 1]) / 2);
  }
  const double count = double(beats.size() - 1);
  if (onBeats / count / mean < kLeastSalience) return 0;  // no beat stands out: no tempo

  std::vector<double> seconds;
  seconds.reserve(beats.size());
  for (double b : beats) seconds.push_back(b * kStep / kRate);
  const double tracked = mainBodyTempo(seconds);
  if (tracked <= 0) return 0;
  const double alternate = std::min(even, odd) / std::max(std::max(even, odd), 1e-12);
  return float(danceTempo(tracked, midpoints / onBeats, alternate));
}

}  // namespace

double mainBodyTempo(const std::vector<double>& beatSeconds) {
  const size_t n = beatSeconds.size();
  if (n < 9) return 0;
  std::vector<double> step(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) step[i] = beatSeconds[i + 1] - beatSeconds[i];
  // Each step's local tempo: the mean of the nine steps around it without the shortest and
  // the longest, so that a beat placed a step early or late, or one beat missed, changes
  // nothing.
  std::vector<double> local(step.size());
  std::vector<double> window;
  for (size_t i = 0; i < step.size(); ++i) {
    const size_t from = i >= 4 ? i - 4 : 0, to = std::min(step.size(), i + 5);
    window.assign(step.begin() + qsizetype(from), step.begin() + qsizetype(to));
    std::sort(window.begin(), window.end());
    double sum = 0;
    for (size_t k = 1; k + 1 < window.size(); ++k) sum += window[k];
    local[i] = window.size() > 2 ? sum / double(window.size() - 2) : window[0];
  }
  size_t bestFrom = 0, bestLength = 0, from = 0;
  for (size_t i = 1; i <= local.size(); ++i) {
    if (i == local.size() || std::fabs(local[i] / local[from] - 1) > kSameTempo) {
      if (i - from > bestLength) {
        bestLength = i - from;
        bestFrom = from;
      }
      from = i;
    }
  }
  // Over the whole stretch, the beats' own placement errors divide away; a step that spans
  // a missed beat counts as the beats it spans.
  double beats = 0;
  for (size_t i = bestFrom; i < bestFrom + bestLength; ++i) beats += std::max(1.0, std::round(step[i] / local[i]));
  const double span = beatSeconds[bestFrom + bestLength] - beatSeconds[bestFrom];
  return span > 0 ? 60.0 * beats / span : 0;
}

double danceTempo(double tracked, double offBeat, double alternate) {
  if (tracked < kSlowest && offBeat >= kStrongMidpoint) return tracked * 2;
  if (tracked > kFastest && alternate <= kWeakAlternate) return tracked / 2;
  return tracked;
}

float detectBpm(const PcmStore& store, const std::atomic<bool>& cancel) {
  OnsetCurve curve;
  if (!feed(curve, store, cancel)) return 0;
  return tempoOfOnsets(std::move(curve.values));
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
