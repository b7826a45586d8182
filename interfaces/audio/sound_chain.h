#pragma once

#include "interfaces/audio/pcm_store.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace brv::audio {

constexpr int kBands = 10;

// Ten peaking filters over interleaved stereo floats; a band works while it is in place and
// its gain is not 0 dB.
class Equalizer {
 public:
  struct Band {
    float hz = 1000;
    float widthSemitones = 12;
    float gainDb = 0;
    bool placed = false;
  };
  void configure(const std::array<Band, kBands>& bands);
  void process(float* samples, int frames);
  bool active() const { return m_activeCount > 0; }

 private:
  struct Filter {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1[kChannels] = {}, z2[kChannels] = {};
    bool on = false;
  };
  std::array<Filter, kBands> m_filters;
  int m_activeCount = 0;
};

// Holds peaks below full scale with an instant attack and a smooth release, so that
// equalizer boosts never clip.
class Limiter {
 public:
  void process(float* samples, int frames);

 private:
  float m_gain = 1.0f;
};

enum class Transport : int { Stopped = 0, Playing = 1, Paused = 2 };

// What the user-interface thread and the audio thread share; every field is lock-free.
struct ChainShared {
  std::atomic<int> transport{int(Transport::Stopped)};
  std::atomic<qint64> seekTarget{0};
  std::atomic<quint32> seekRequest{0};  // raised after seekTarget is written
  std::atomic<quint32> seekApplied{0};  // the last request the audio thread took
  std::atomic<float> tempoRatio{1.0f};
  std::atomic<float> pitchSemitones{0.0f};
  std::atomic<float> volumeGain{1.0f};
  std::array<std::atomic<float>, kBands> bandHz{};
  std::array<std::atomic<float>, kBands> bandWidth{};
  std::array<std::atomic<float>, kBands> bandGain{};
  std::array<std::atomic<bool>, kBands> bandPlaced{};
  std::atomic<quint32> eqVersion{0};
  std::atomic<qint64> heardFrame{0};  // the track frame being heard
  std::atomic<bool> finished{false};  // the song has been heard to its end
  std::atomic<quint32> epoch{0};      // raised by every operation that makes an end stale
};

// The audio thread's part: reads the decoded track from the play position, changes tempo
// and pitch, equalizes, sets the volume and limits, block by block.
class SoundChain {
 public:
  explicit SoundChain(ChainShared& shared);
  ~SoundChain();

  // Only while no output runs.
  void setTrack(std::shared_ptr<PcmStore> store);
  // Called once when the song has been heard to its end, with the epoch in force.
  void setFinishedHandler(std::function<void(quint32)> handler) { m_onFinished = std::move(handler); }

  // An output that does not keep real time waits for the decoder instead of playing a gap.
  void setWaitForDecoder(bool wait) { m_waitForDecoder = wait; }

  // Fills frames of interleaved stereo; latencyFrames is how long the output takes until
  // the block is heard. Returns false when nothing is playing (the block is silent).
  bool render(float* out, int frames, int latencyFrames);

 private:
  void applySeek(qint64 frame);
  void applyParameters();
  int produce(float* out, int frames);
  int produceDirect(float* out, int frames);
  int produceStretched(float* out, int frames);
  void applyGain(float* out, int frames);
  qint64 trackFrames() const;
  bool sourceExhausted() const;

  ChainShared& m_shared;
  std::shared_ptr<PcmStore> m_store;
  std::unique_ptr<soundtouch::SoundTouch> m_stretch;
  Equalizer m_eq;
  Limiter m_limiter;
  std::function<void(quint32)> m_onFinished;
  std::vector<float> m_feed;

  quint32 m_seekSeen = 0;
  quint32 m_eqSeen = ~0u;
  float m_tempo = 1.0f;
  float m_pitch = 0.0f;
  bool m_waitForDecoder = false;
  bool m_stretching = false;  // the stretcher carries the sound since the last seek
  bool m_flushed = false;
  bool m_wasPlaying = false;
  bool m_finished = false;
  qint64 m_readFrame = 0;   // next frame to feed
  double m_outPos = 0;      // track frame of the next output frame
  double m_floor = 0;       // the heard position never goes below the last seek or start
  qint64 m_tailFrames = 0;  // silence rendered after the last sound
  int m_fadeIn = 0;
  float m_gain = 1.0f;
};

}  // namespace brv::audio
