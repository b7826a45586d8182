#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace brv::audio {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;

// Rounded up, so that the frame of a millisecond reads back as that millisecond.
inline qint64 msToFrames(qint64 ms) { return (ms * kSampleRate + 999) / 1000; }
inline qint64 framesToMs(qint64 frames) { return frames * 1000 / kSampleRate; }

// A decoded track: 44.1 kHz stereo 16-bit frames in fixed chunks, so that it can grow while
// the decoder appends and the audio thread reads without a lock. Frames below available()
// never change once published.
class PcmStore {
 public:
  static constexpr int kChunkFrames = 1 << 16;
  static constexpr qint64 kMaxFrames = qint64(kSampleRate) * 60 * 60 * 4;  // four hours

  PcmStore();
  ~PcmStore();
  PcmStore(const PcmStore&) = delete;
  PcmStore& operator=(const PcmStore&) = delete;

  qint64 available() const { return m_available.load(std::memory_order_acquire); }
  bool complete() const { return m_complete.load(std::memory_order_acquire); }
  // The length the container announced, until the decode is complete.
  qint64 estimatedFrames() const { return m_estimate.load(std::memory_order_relaxed); }
  qint64 lengthFrames() const { return complete() ? available() : estimatedFrames(); }

  // Copies frames [first, first + count) that are available, as interleaved samples.
  void read(qint64 first, int count, int16_t* out) const;
  // Same as floats in -1 .. 1.
  void readFloat(qint64 first, int count, float* out) const;

  // Writer side (the decoder thread).
  void setEstimate(qint64 frames) { m_estimate.store(frames, std::memory_order_relaxed); }
  bool append(const int16_t* samples, int frames);  // false when the store is full
  void finish();

  // For background readers that may block (BPM detection): waits until more than `have`
  // frames exist or the decode has finished.
  void waitForMore(qint64 have) const;

 private:
  std::unique_ptr<std::unique_ptr<int16_t[]>[]> m_chunks;
  std::atomic<qint64> m_available{0};
  std::atomic<qint64> m_estimate{0};
  std::atomic<bool> m_complete{false};
  mutable std::mutex m_waitMutex;
  mutable std::condition_variable m_grown;
};

}  // namespace brv::audio
