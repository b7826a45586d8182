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
// What callers and cuers dance to.
constexpr double kSlowest = 80, kFastest = 150;
// A beat whose midpoints are this strong is half of the beat being danced to.
constexpr double kStrongMidpoint = 0.45;
// The kick and the bass strike every beat: every other beat below 150 Hz at least this strong
// against its neighbours. Above the danced range the beat is halved unless they do; a beat
// up to kHalfFastDance is doubled where they strike its midpoints this strongly.
constexpr double kEveryBeat = 0.6;
constexpr double kHalfFastDance = 90;
// Sound that changes less than this against its own loudness holds still: a steady tone.
constexpr double kLeastRise = 0.01;
// Noise and speech repeat at the tracked beat by chance alone, the less the longer the sound:
// their periodicity times the root of the onset count stays near 1 and below 2.5, where a
// sustained pad's beat measures 4 in 24 seconds and 15 in two minutes.
constexpr double kLeastPeriodicity = 3.0;
// The tracker follows the rise and the complex difference together unless it follows the
// complex difference alone this much more regularly (strings that swell into each beat).
constexpr double kMoreRegular = 0.2;
// Beat-to-beat tempos this close belong to one stretch of the song.
constexpr double kSameTempo = 0.025;

bool feed(OnsetCurve& curve, const PcmStore& store, const std::atomic<bool>& cancel) {
  std::vector<int16_t> block(size_t(kBlockFrames) * kChannels);
  std::vector<float> reduced(kBlockFrames / kReduce);
  qint64 at = 0;
  // The measurement says where it reads, so that the store keeps (or decodes again) the
  // frames there.
  struct Reading {
    const PcmStore& store;
    ~Reading() { store.setCursor(PcmStore::kBpm, -1); }
  } reading{store};
  for (;;) {
    if (cancel.load(std::memory_order_relaxed)) return false;
    store.setCursor(PcmStore::kBpm, at);
    const qint64 have = store.available();
    const bool last = store.complete();
    if (have - at < kBlockFrames && !last) {
      store.waitForMore(have);
      continue;
    }
    const int n = int(std::min<qint64>(have - at, kBlockFrames)) / kReduce * kReduce;
    if (n <= 0) return true;
    if (const qint64 ready = store.readyFrom(at); ready < n) {
      store.waitForFrame(at + ready);
      continue;
    }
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

// The strongest onset value within `reach` steps of a position.
double peakAt(const std::vector<double>& df, double position, int reach = 1) {
  const auto centre = qint64(std::lround(position));
  double best = 0;
  for (qint64 i = centre - reach; i <= centre + reach; ++i) {
    if (i >= 0 && i < qint64(df.size())) best = std::max(best, df[size_t(i)]);
  }
  return best;
}

double meanOf(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / double(v.size());
}

// The median beat-to-beat step, and the share of steps within 5 % of it.
struct Steps {
  double median = 0;
  double regular = 0;
};

Steps stepsOf(const std::vector<double>& beats) {
  std::vector<double> step;
  for (size_t k = 0; k + 1 < beats.size(); ++k) step.push_back(beats[k + 1] - beats[k]);
  if (step.empty()) return {};
  std::vector<double> sorted = step;
  std::nth_element(sorted.begin(), sorted.begin() + qsizetype(sorted.size() / 2), sorted.end());
  Steps out{sorted[sorted.size() / 2], 0};
  for (double d : step) out.regular += std::fabs(d / out.median - 1) < 0.05;
  out.regular /= double(step.size());
  return out;
}

// How strongly the onsets repeat at the beat period and its first multiples: the normalised
// autocorrelation of the curve's peaks above their own quarter-second surroundings. A pad that
// swells or a voice that rises and falls is taken away with the surroundings.
double periodicity(const std::vector<double>& df, double period) {
  constexpr size_t kAround = 21;
  const size_t n = df.size();
  if (!(period >= 2)) return 0;
  std::vector<double> sums(n + 1, 0.0), peaks(n);
  for (size_t i = 0; i < n; ++i) sums[i + 1] = sums[i] + df[i];
  for (size_t i = 0; i < n; ++i) {
    const size_t from = i >= kAround ? i - kAround : 0, to = std::min(n, i + kAround + 1);
    peaks[i] = std::max(0.0, df[i] - (sums[to] - sums[from]) / double(to - from));
  }
  const double mean = meanOf(peaks);
  double energy = 0;
  for (double& p : peaks) {
    p -= mean;
    energy += p * p;
  }
  if (!(energy > 0)) return 0;
  auto at = [&](size_t lag) {
    double sum = 0;
    for (size_t i = 0; i + lag < n; ++i) sum += peaks[i] * peaks[i + lag];
    return sum / energy;
  };
  double sum = 0;
  for (int k = 1; k <= 4; ++k) {
    const auto lag = size_t(std::lround(k * period));
    sum += std::max({at(lag - 1), at(lag), at(lag + 1)});
  }
  return sum / 4;
}

// Every other beat against its neighbours in an onset curve: 1 when all beats are alike.
double alternateOf(const std::vector<double>& df, const std::vector<double>& beats, int reach = 1) {
  double even = 0, odd = 0;
  for (size_t k = 0; k + 1 < beats.size(); ++k) (k % 2 ? odd : even) += peakAt(df, beats[k], reach);
  return std::min(even, odd) / std::max(std::max(even, odd), 1e-12);
}

// The mean onset value on the beats against the mean of the whole curve.
double salience(const std::vector<double>& df, const std::vector<double>& beats) {
  double on = 0;
  for (double b : beats) on += peakAt(df, b);
  const double mean = meanOf(df);
  return beats.empty() || !(mean > 0) ? 0 : on / double(beats.size()) / mean;
}

// The main body's tempo of beats given as onset positions.
double tempoOf(const std::vector<double>& beats) {
  std::vector<double> seconds;
  seconds.reserve(beats.size());
  for (double b : beats) seconds.push_back(b * kStep / kRate);
  return mainBodyTempo(seconds);
}

float tempoOfOnsets(OnsetCurve& curve) {
  std::vector<double>& complex = curve.values;
  if (complex.size() <= kSkip + 4 * kFrame) return 0;  // a few seconds at least
  for (std::vector<double>* v : {&complex, &curve.flux, &curve.lowFlux}) v->erase(v->begin(), v->begin() + kSkip);
  const double complexMean = meanOf(complex), fluxMean = meanOf(curve.flux);
  if (!(complexMean > 1e-9) || !(fluxMean > 0)) return 0;                 // silence
  if (!(curve.fluxTotal > kLeastRise * curve.levelTotal)) return 0;        // a held tone
  std::vector<double> both(std::min(complex.size(), curve.flux.size()));
  for (size_t i = 0; i < both.size(); ++i) both[i] = complex[i] / complexMean + curve.flux[i] / fluxMean;

  std::vector<double> beats = trackBeats(both);
  Steps steps = stepsOf(beats);
  const std::vector<double>* df = &both;
  {
    std::vector<double> alone = trackBeats(complex);
    const Steps aloneSteps = stepsOf(alone);
    if (aloneSteps.regular > steps.regular + kMoreRegular) {
      beats = std::move(alone);
      steps = aloneSteps;
      df = &complex;
    }
  }
  if (beats.size() < 9) return 0;
  const double repeats = periodicity(*df, steps.median);
  if (repeats * std::sqrt(double(df->size())) < kLeastPeriodicity) return 0;  // no beat repeats: no tempo

  BeatAccents accents;
  double onBeats = 0, midpoints = 0, lowBeats = 0, lowMidpoints = 0;
  for (size_t k = 0; k + 1 < beats.size(); ++k) {
    const double middle = (beats[k] + beats[k + 1]) / 2;
    onBeats += peakAt(*df, beats[k]);
    midpoints += peakAt(*df, middle);
    // A kick's low rise lands up to a few steps from the beat placed on the whole sound.
    lowBeats += peakAt(curve.lowFlux, beats[k], 3);
    lowMidpoints += peakAt(curve.lowFlux, middle, 3);
  }
  accents.offBeat = midpoints / std::max(onBeats, 1e-12);
  accents.lowAlternate = alternateOf(curve.lowFlux, beats, 3);
  accents.lowMidpoint = lowMidpoints / std::max(lowBeats, 1e-12);
  const double tracked = tempoOf(beats);
  if (tracked <= 0) return 0;
  // Outside the danced range, the tracker kept to every second beat, or to two of every three
  // (the half bar of a waltz): each is followed again and the one whose beats meet the
  // stronger onsets is the music's.
  if (tracked < kSlowest - 0.5 || tracked > kFastest + 0.5) {
    const double octave = tracked < kSlowest ? 2 : 0.5;
    accents.threeForTwo = salience(*df, trackBeats(*df, tracked * (octave > 1 ? 1.5 : 2.0 / 3))) >
                          salience(*df, trackBeats(*df, tracked * octave));
  }
  return float(danceTempo(tracked, accents));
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
  // Over the whole stretch the beats' own placement errors even out: the tempo is the slope
  // of a straight line through the beat times against their count, a step that spans a
  // missed beat counting as the beats it spans, so that no single beat at either end decides.
  double index = 0, sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
  for (size_t i = bestFrom; i <= bestFrom + bestLength; ++i) {
    if (i > bestFrom) index += std::max(1.0, std::round(step[i - 1] / local[i - 1]));
    const double t = beatSeconds[i] - beatSeconds[bestFrom];
    sumX += index;
    sumY += t;
    sumXX += index * index;
    sumXY += index * t;
  }
  const double count = double(bestLength + 1);
  const double spread = sumXX - sumX * sumX / count;
  const double slope = spread > 0 ? (sumXY - sumX * sumY / count) / spread : 0;
  return slope > 0 ? 60.0 / slope : 0;
}

double danceTempo(double tracked, const BeatAccents& accents) {
  const double step = accents.threeForTwo ? 1.5 : 2;
  if (tracked < kSlowest - 0.5) return accents.offBeat >= kStrongMidpoint ? tracked * step : tracked;
  if (tracked > kFastest + 0.5) return accents.lowAlternate >= kEveryBeat ? tracked : tracked / step;
  // Half of a fast dance: the kick strikes midway between the beats as it does on them.
  if (tracked < kHalfFastDance + 0.5 && accents.lowMidpoint >= kEveryBeat) return tracked * 2;
  return tracked;
}

float detectBpm(const PcmStore& store, const std::atomic<bool>& cancel) {
  OnsetCurve curve;
  if (!feed(curve, store, cancel)) return 0;
  return tempoOfOnsets(curve);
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
