#pragma once

#include "audio/equalizer.h"
#include "interfaces/audio/pcm_store.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace brv::audio {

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
  std::atomic<quint64> loopRegion{0};  // packLoopRegion: start and end in ms, and on
  std::atomic<quint64> heard{0};       // packHeard: the track frame being heard, loop jumps heard
  std::atomic<bool> finished{false};  // the song has been heard to its end
  std::atomic<quint32> epoch{0};      // raised by every operation that makes an end stale
  std::atomic<quint32> renders{0};    // raised as each block's render begins
};

// One word each, so that the other thread never sees half of a change.
inline quint64 packLoopRegion(qint32 startMs, qint32 endMs, bool on) {
  return (quint64(quint32(startMs)) << 32) | (quint64(quint32(endMs) & 0x7FFFFFFFu) << 1) | (on ? 1u : 0u);
}
inline quint64 packHeard(qint64 frame, quint32 jumps) {
  return (quint64(jumps & 0xFFFFFFu) << 40) | (quint64(frame) & ((quint64(1) << 40) - 1));
}
inline qint64 heardFrameOf(quint64 heard) { return qint64(heard & ((quint64(1) << 40) - 1)); }
inline quint32 heardJumpsOf(quint64 heard) { return quint32(heard >> 40); }

class ChainStream;

// The audio thread's part: reads the decoded track from the play position, changes tempo
// and pitch, goes back from the loop end to the loop start, equalizes, sets the volume and
// limits, block by block.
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
  void readLoopRegion();
  int produce(float* out, int frames);
  void primeSpare(bool now);
  bool spareAligned();
  void startJump(double atPosition);
  void pushHistory(int frames);
  void setHistoryFloor(double position);
  double stillPosition() const;  // where the sound is while paused
  void publishHeard(int latencyFrames);
  void applyGain(float* out, int frames);
  qint64 trackFrames() const;

  ChainShared& m_shared;
  std::shared_ptr<PcmStore> m_store;
  std::unique_ptr<ChainStream> m_primary;  // what is playing
  std::unique_ptr<ChainStream> m_spare;    // made ready at the loop start before the loop end
  Equalizer m_eq;
  Limiter m_limiter;
  std::function<void(quint32)> m_onFinished;

  quint32 m_seekSeen = 0;
  quint32 m_eqSeen = ~0u;
  float m_tempo = 1.0f;
  float m_pitch = 0.0f;
  bool m_waitForDecoder = false;
  bool m_wasPlaying = false;
  bool m_finished = false;
  qint64 m_tailFrames = 0;  // silence rendered after the last sound
  int m_fadeIn = 0;
  float m_gain = 1.0f;

  // The loop section, in track frames.
  quint64 m_loopWord = ~quint64(0);
  bool m_loopOn = false;
  qint64 m_loopStart = 0;
  qint64 m_loopEnd = 0;
  qint64 m_spareFor = -1;    // the loop start the spare was made ready for
  bool m_spareReady = false; // its next frame is where the crossfade takes it from
  int m_jumpFade = 0;        // frames of the crossfade in progress
  int m_jumpFadeLeft = 0;
  bool m_fadeCountsJump = true;  // false: a change of stream at the same place
  quint32 m_jumps = 0;       // jumps made, counted at the middle of their crossfade

  // The track position and jump count of every frame rendered lately, so that what is heard
  // is known exactly, one output latency after it was rendered.
  struct Heard {
    qint64 frame;
    quint32 jumps;
  };
  Heard historyAt(quint64 index) const;
  std::vector<double> m_historyPos;
  std::vector<quint32> m_historyJumps;
  quint64 m_written = 0;
  quint64 m_floorIndex = 0;  // below it, frames count as the floor position
  Heard m_floor{0, 0};
  std::vector<double> m_blockPos;
  std::vector<quint32> m_blockJumps;
  std::vector<float> m_mix;
  std::vector<double> m_mixPos;
};

}  // namespace brv::audio
