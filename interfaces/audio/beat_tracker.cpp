#include "interfaces/audio/beat_tracker.h"

#include <dsp/onsets/DetectionFunction.h>
#include <dsp/tempotracking/TempoTrackV2.h>

#include <algorithm>
#include <cstddef>

namespace brv::audio {

struct OnsetCurve::Detector {
  DetectionFunction df{DFConfig{kOnsetStep, kOnsetFrame, DF_COMPLEXSD, 3.0, false, -1, -1}};
};

OnsetCurve::OnsetCurve() : m_detector(std::make_unique<Detector>()) { m_frame.resize(kOnsetFrame); }

OnsetCurve::~OnsetCurve() = default;

void OnsetCurve::add(const float* mono, int n) {
  m_pending.insert(m_pending.end(), mono, mono + n);
  size_t at = 0;
  while (m_pending.size() - at >= size_t(kOnsetFrame)) {
    std::copy(m_pending.begin() + std::ptrdiff_t(at), m_pending.begin() + std::ptrdiff_t(at + kOnsetFrame), m_frame.begin());
    values.push_back(m_detector->df.processTimeDomain(m_frame.data()));
    at += kOnsetStep;
  }
  m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(at));
}

std::vector<double> trackBeats(const std::vector<double>& onsets) {
  TempoTrackV2 tracker{float(kOnsetSampleRate), size_t(kOnsetStep)};
  std::vector<double> period(onsets.size(), 0.0), tempi, beats;
  tracker.calculateBeatPeriod(onsets, period, tempi);
  tracker.calculateBeats(onsets, period, beats);
  return beats;
}

}  // namespace brv::audio
