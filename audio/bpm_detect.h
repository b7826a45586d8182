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
// (a steady tone, noise, silence) or the measurement was cancelled.
float detectBpm(const PcmStore& store, const std::atomic<bool>& cancel);

// The tempo of the longest stretch of beats that keep one tempo, from beat times in
// seconds: a song that speeds up or changes tempo half-way is measured where most of its
// beats are, never as the mean of two tempos. 0 with too few beats.
double mainBodyTempo(const std::vector<double>& beatSeconds);

// The beat a dancer steps to, from the tempo the tracker followed and the strength of the
// onsets: midway between its beats (offBeat) and on every other beat (alternate), each
// against the beats' own strength.
double danceTempo(double tracked, double offBeat, double alternate);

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
