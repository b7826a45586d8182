// The module that holds the beat-tracking library (interfaces/audio/beat_tracker_module.h).
#include "interfaces/audio/beat_tracker_module.h"

#include <dsp/onsets/DetectionFunction.h>
#include <dsp/tempotracking/TempoTrackV2.h>
#include <dsp/transforms/FFT.h>

#include <algorithm>
#include <vector>

// Made in place: the library's objects own buffers that a copy would free twice.
struct BrvOnsetDetector {
  explicit BrvOnsetDetector(const DFConfig& config) : df(config) {}
  DetectionFunction df;
};

struct BrvFft {
  explicit BrvFft(int n) : fft(n) {}
  FFTReal fft;
};

extern "C" {

BrvOnsetDetector* brv_onset_detector_new(int step, int frame) {
  // The caller owns the detector and hands it back to brv_onset_detector_free.
  return new BrvOnsetDetector(DFConfig{unsigned(step), unsigned(frame), DF_COMPLEXSD, 3.0, false, -1, -1});
}

void brv_onset_detector_free(BrvOnsetDetector* detector) { delete detector; }

// The frame holds as many samples as the frame length given at creation. The detector compares
// each frame with those before it, so one detector takes the frames of one recording, in order.
double brv_onset_detector_process(BrvOnsetDetector* detector, const double* frame) {
  return detector->df.processTimeDomain(frame);
}

BrvFft* brv_fft_new(int n) { return new BrvFft(n); }

void brv_fft_free(BrvFft* fft) { delete fft; }

void brv_fft_magnitude(BrvFft* fft, const double* in, double* magnitude) { fft->fft.forwardMagnitude(in, magnitude); }

// The caller provides room for n beats, and the return value says how many were written. A near
// above 0 is passed on as a tempo hint; 0 or less leaves the tempo open.
size_t brv_track_beats(const double* onsets, size_t n, float rate, size_t step, double near, double* beats) {
  TempoTrackV2 tracker{rate, step};
  const std::vector<double> values(onsets, onsets + n);
  // One period per onset value, sized beforehand; calculateBeatPeriod fills it and calculateBeats
  // then reads it, so their order matters.
  std::vector<double> period(n, 0.0), tempi, found;
  if (near > 0) {
    tracker.calculateBeatPeriod(values, period, tempi, near, true);
  } else {
    tracker.calculateBeatPeriod(values, period, tempi);
  }
  tracker.calculateBeats(values, period, found);
  // Keeps the copy inside the caller's array: with n = 500, 40 found beats are all copied, and
  // never more than 500.
  const size_t count = std::min(found.size(), n);
  std::copy(found.begin(), found.begin() + std::ptrdiff_t(count), beats);
  return count;
}

}  // extern "C"
