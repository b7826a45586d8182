#pragma once

#include <memory>
#include <vector>

namespace brv::audio {

// The beat-tracking library's part of the BPM measurement: onset values of mono sound at
// kOnsetSampleRate, one every kOnsetStep samples (the 86 a second the tracker is made for),
// and the beats the tracker follows through them.
constexpr int kOnsetSampleRate = 11025;
constexpr int kOnsetStep = 128;
constexpr int kOnsetFrame = 2 * kOnsetStep;
constexpr int kFluxFrame = 4 * kOnsetStep;  // the spectral rise: finer in pitch

// Turns mono samples into onset values as they come; none when the beat tracker cannot be
// opened (a broken installation), so that no tempo is found.
class OnsetCurve {
 public:
  OnsetCurve();
  ~OnsetCurve();
  OnsetCurve(const OnsetCurve&) = delete;
  OnsetCurve& operator=(const OnsetCurve&) = delete;

  void add(const float* mono, int n);

  // Three onset values a step: the phase and magnitude change of the whole spectrum
  // (complex spectral difference), the spectral rise blind to vibrato (flux), and that rise
  // below 150 Hz, where the kick and the bass are (lowFlux).
  std::vector<double> values;
  std::vector<double> flux;
  std::vector<double> lowFlux;
  // The rise against the loudness it rises from, summed over the song: next to nothing
  // where a sound holds still.
  double fluxTotal = 0;
  double levelTotal = 0;

 private:
  struct Detector;
  std::unique_ptr<Detector> m_detector;
  std::vector<double> m_frame;
  std::vector<float> m_pending;
};

// The beats of a whole song, as positions in onset values from the start: the tracker
// follows the beat period through the song at once, so a tempo that changes is followed.
// With `near` (BPM), the tracker keeps to beat periods close to that tempo.
std::vector<double> trackBeats(const std::vector<double>& onsets, double near = 0);

}  // namespace brv::audio
