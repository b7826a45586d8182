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

// Turns mono samples into onset values as they come.
class OnsetCurve {
 public:
  OnsetCurve();
  ~OnsetCurve();
  OnsetCurve(const OnsetCurve&) = delete;
  OnsetCurve& operator=(const OnsetCurve&) = delete;

  void add(const float* mono, int n);

  std::vector<double> values;

 private:
  struct Detector;
  std::unique_ptr<Detector> m_detector;
  std::vector<double> m_frame;
  std::vector<float> m_pending;
};

// The beats of a whole song, as positions in onset values from the start: the tracker
// follows the beat period through the song at once, so a tempo that changes is followed.
std::vector<double> trackBeats(const std::vector<double>& onsets);

}  // namespace brv::audio
