#pragma once

#include "interfaces/audio/pcm_store.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace brv::audio {

// The beats per minute of a decoded track at its own tempo, read as the decoder fills it:
// the beat a dancer steps to, in the main body of the song; 0 when the sound has no beat
// (a steady tone, noise, silence, speech) or the measurement was cancelled.
float detectBpm(const PcmStore& store, const std::atomic<bool>& cancel);

// The tempo of the longest stretch of beats that keep one tempo, from beat times in
// seconds: a song that speeds up or changes tempo half-way is measured where most of its
// beats are, never as the mean of two tempos. 0 with too few beats.
double mainBodyTempo(const std::vector<double>& beatSeconds);

// The accents of a tracked beat: the onsets midway between beats against those on them
// (offBeat); below 150 Hz, where the kick and the bass are, every other beat against its
// neighbours (lowAlternate, 1 when they strike every beat alike) and the midpoints against the
// beats (lowMidpoint); and whether, outside 80-150 BPM, the beats of 3/2 (or 2/3) of the
// tempo meet stronger onsets than those of its octave (threeForTwo: a waltz's half bar).
struct BeatAccents {
  double offBeat = 0;
  double lowAlternate = 1;
  double lowMidpoint = 0;
  bool threeForTwo = false;
};

// The beat a dancer steps to, from the tempo the tracker followed and its accents: inside
// 80-150 BPM, moved by an octave (or by 3/2 where a waltz's half bar was followed) where the
// midpoints are beats too or the beats are every other one; faster than 150 only where the
// kick and the bass strike every beat.
double danceTempo(double tracked, const BeatAccents& accents);

// One measurement on its own thread; the handler is called on that thread with the result.
class BpmJob {
 public:
  BpmJob(std::shared_ptr<PcmStore> store, std::function<void(float)> done);
  ~BpmJob();  // cancels and waits
  BpmJob(const BpmJob&) = delete;
  BpmJob& operator=(const BpmJob&) = delete;

 private:
  std::atomic<bool> m_cancel{false};
  std::thread m_thread;
};

}  // namespace brv::audio
