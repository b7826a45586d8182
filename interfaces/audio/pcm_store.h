#pragma once

#include <QtGlobal>

#include <array>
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
// the decoders append and the audio thread reads without a lock. It fills in runs: run 0
// from the start, and further runs from places a seek asked for before the decode got
// there, each written by its own decoder until it meets the next run. Frames once published
// never change.
class PcmStore {
 public:
  static constexpr int kChunkFrames = 1 << 16;
  static constexpr qint64 kMaxFrames = qint64(kSampleRate) * 60 * 60 * 4;  // four hours
  static constexpr int kMaxRuns = 16;

  PcmStore();
  ~PcmStore();
  PcmStore(const PcmStore&) = delete;
  PcmStore& operator=(const PcmStore&) = delete;

  // Frames ready without a gap from the start.
  qint64 available() const { return readyFrom(0); }
  // Frames ready without a gap from a frame on, across runs that meet.
  qint64 readyFrom(qint64 frame) const;
  bool complete() const { return m_complete.load(std::memory_order_acquire); }
  // The length the container announced, until the decode is complete.
  qint64 estimatedFrames() const { return m_estimate.load(std::memory_order_relaxed); }
  qint64 lengthFrames() const { return complete() ? available() : estimatedFrames(); }

  // Copies frames [first, first + count) that are ready, as interleaved samples.
  void read(qint64 first, int count, int16_t* out) const;
  // Same as floats in -1 .. 1.
  void readFloat(qint64 first, int count, float* out) const;

  // Writer side (the decoder threads; one writer per run).
  void setEstimate(qint64 frames) { m_estimate.store(frames, std::memory_order_relaxed); }
  // Appends to run 0; false when the store is full.
  bool append(const int16_t* samples, int frames) { return appendTo(0, samples, frames) >= 0; }
  // A new run from a frame that no run holds or is about to reach; -1 when none is needed
  // or there is no room for another.
  int openRun(qint64 start);
  // Appends to a run up to where the next run starts: the frames taken, -1 when the store
  // is full.
  int appendTo(int run, const int16_t* samples, int frames);
  qint64 runEnd(int run) const { return m_runs[size_t(run)].end.load(std::memory_order_acquire); }
  // The run has reached the next one: its writer is done.
  bool runMet(int run) const { return m_runs[size_t(run)].met.load(std::memory_order_acquire); }
  void finish();

  // For background readers that may block (BPM detection): waits until more than `have`
  // frames exist from the start or the decode has finished.
  void waitForMore(qint64 have) const;

 private:
  struct Run {
    std::atomic<qint64> start{0};
    std::atomic<qint64> end{0};
    std::atomic<bool> met{false};
  };
  void copyIn(qint64 at, const int16_t* samples, int frames);

  std::unique_ptr<std::unique_ptr<int16_t[]>[]> m_chunks;
  std::array<Run, kMaxRuns> m_runs;
  std::atomic<int> m_runCount{1};
  std::mutex m_writeMutex;  // writers only: where runs start and end
  std::atomic<qint64> m_estimate{0};
  std::atomic<bool> m_complete{false};
  mutable std::mutex m_waitMutex;
  mutable std::condition_variable m_grown;
};

}  // namespace brv::audio
