#include "interfaces/audio/beat_tracker.h"

#include "interfaces/audio/beat_tracker_module.h"
#include "interfaces/outside_library.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace brv::audio {
namespace {

constexpr size_t kFluxBins = kFluxFrame / 2 + 1;
// Below about 150 Hz: the kick drum and the bass.
constexpr size_t kLowBins = kFluxFrame * 150 / kOnsetSampleRate + 1;

}  // namespace

struct OnsetCurve::Detector {
  std::unique_ptr<BrvOnsetDetector, void (*)(BrvOnsetDetector*)> df{brv_onset_detector_new(kOnsetStep, kOnsetFrame),
                                                                     brv_onset_detector_free};
  std::unique_ptr<BrvFft, void (*)(BrvFft*)> fft{brv_fft_new(kFluxFrame), brv_fft_free};
  std::vector<double> window = std::vector<double>(kFluxFrame);
  std::vector<double> frame = std::vector<double>(kFluxFrame);
  std::vector<double> magnitude = std::vector<double>(kFluxFrame + 2);
  std::vector<double> widened = std::vector<double>(kFluxBins);  // the last frame, spread a bin each way
  double lastLowEnergy = 0;

  Detector() {
    for (int i = 0; i < kFluxFrame; ++i) window[size_t(i)] = 0.5 - 0.5 * std::cos(2 * M_PI * (i + 0.5) / kFluxFrame);
  }

  // How much louder the sound became, summed over the spectrum on a loudness scale, against
  // the last frame's spectrum widened by a bin each way: a note or a drum that starts counts,
  // a held note whose pitch wavers (vibrato, a string section, a chorus) does not.
  void rise(const float* mono, OnsetCurve& out) {
    for (int i = 0; i < kFluxFrame; ++i) frame[size_t(i)] = double(mono[i]) * window[size_t(i)];
    brv_fft_magnitude(fft.get(), frame.data(), magnitude.data());
    double all = 0, level = 0, lowEnergy = 0;
    for (size_t k = 1; k < kLowBins; ++k) lowEnergy += magnitude[k] * magnitude[k];
    for (size_t k = 0; k < kFluxBins; ++k) {
      magnitude[k] = std::log1p(100.0 * magnitude[k]);
      all += std::max(0.0, magnitude[k] - widened[k]);
      level += magnitude[k];
    }
    const double low = std::max(0.0, lowEnergy - lastLowEnergy);
    lastLowEnergy = lowEnergy;
    for (size_t k = 0; k < kFluxBins; ++k) {
      const double left = k > 0 ? magnitude[k - 1] : 0, right = k + 1 < kFluxBins ? magnitude[k + 1] : 0;
      widened[k] = std::max({left, magnitude[k], right});
    }
    out.flux.push_back(all);
    out.lowFlux.push_back(low);
    out.fluxTotal += all;
    out.levelTotal += level;
  }
};

// Without the beat tracker's module the curve stays empty, and no tempo is found.
OnsetCurve::OnsetCurve() {
  if (beatTrackerLibrary().open()) m_detector = std::make_unique<Detector>();
  m_frame.resize(kOnsetFrame);
}

OnsetCurve::~OnsetCurve() = default;

void OnsetCurve::add(const float* mono, int n) {
  if (!m_detector) return;
  m_pending.insert(m_pending.end(), mono, mono + n);
  size_t at = 0;
  while (m_pending.size() - at >= size_t(kFluxFrame)) {
    std::copy(m_pending.begin() + std::ptrdiff_t(at), m_pending.begin() + std::ptrdiff_t(at + kOnsetFrame), m_frame.begin());
    values.push_back(brv_onset_detector_process(m_detector->df.get(), m_frame.data()));
    m_detector->rise(m_pending.data() + at, *this);
    at += kOnsetStep;
  }
  m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(at));
}

std::vector<double> trackBeats(const std::vector<double>& onsets, double near) {
  if (onsets.empty() || !beatTrackerLibrary().open()) return {};
  std::vector<double> beats(onsets.size());
  beats.resize(brv_track_beats(onsets.data(), onsets.size(), float(kOnsetSampleRate), size_t(kOnsetStep), near,
                               beats.data()));
  return beats;
}

}  // namespace brv::audio

BRV_OUTSIDE_LIBRARY(beatTrackerLibrary, "The beat tracker", BRV_LIB_BEAT_TRACKER)

// clang-format off
BRV_FORWARD(brv::beatTrackerLibrary(), BrvOnsetDetector*, brv_onset_detector_new, (int step, int frame), (step, frame))
BRV_FORWARD(brv::beatTrackerLibrary(), void, brv_onset_detector_free, (BrvOnsetDetector* detector), (detector))
BRV_FORWARD(brv::beatTrackerLibrary(), double, brv_onset_detector_process, (BrvOnsetDetector* detector, const double* frame), (detector, frame))
BRV_FORWARD(brv::beatTrackerLibrary(), BrvFft*, brv_fft_new, (int n), (n))
BRV_FORWARD(brv::beatTrackerLibrary(), void, brv_fft_free, (BrvFft* fft), (fft))
BRV_FORWARD(brv::beatTrackerLibrary(), void, brv_fft_magnitude, (BrvFft* fft, const double* in, double* magnitude), (fft, in, magnitude))
BRV_FORWARD(brv::beatTrackerLibrary(), size_t, brv_track_beats, (const double* onsets, size_t n, float rate, size_t step, double near, double* beats), (onsets, n, rate, step, near, beats))
// clang-format on
