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
//
// A store that can be refilled keeps in memory only the chunks near its readers: each reader
// (the two streams of the sound chain, a seek asked for, the loop start, the BPM measurement)
// sets its cursor before it reads, and the chunks far from every cursor are let go, to be
// decoded again from the file when a cursor comes near (see PcmRefill).
class PcmStore {
 public:
  static constexpr int kChunkFrames = 1 << 13;
  static constexpr qint64 kMaxFrames = qint64(kSampleRate) * 60 * 60 * 4;  // four hours
  static constexpr int kMaxRuns = 16;

  PcmStore();
  ~PcmStore();
  PcmStore(const PcmStore&) = delete;
  PcmStore& operator=(const PcmStore&) = delete;

  // Frames decoded without a gap from the start (some may since have been let go).
  qint64 available() const { return coveredFrom(0); }
  // Frames decoded without a gap from a frame on, across runs that meet.
  qint64 coveredFrom(qint64 frame) const;
  // Of those, the frames in memory without a gap from a frame on: the ones a reader whose
  // cursor is at the frame may read.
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
  // Waits until the frame is in memory, or is past the end of a finished decode, or 20 ms.
  void waitForFrame(qint64 frame) const;

  // Readers' cursors: the frame a reader reads from next, -1 for none. Lock-free, for the
  // audio thread too.
  enum Cursor { kStreamA, kStreamB, kSeek, kLoop, kBpm, kCursors };
  void setCursor(Cursor c, qint64 frame) const { m_cursors[size_t(c)].store(frame, std::memory_order_seq_cst); }
  qint64 cursor(Cursor c) const { return m_cursors[size_t(c)].load(std::memory_order_seq_cst); }

  // Refilling (the refill thread only, on a store that lets chunks go).
  static constexpr int kChunkCount = int((kMaxFrames + kChunkFrames - 1) / kChunkFrames);
  void setLetsGo() { m_letsGo.store(true, std::memory_order_release); }
  bool letsGo() const { return m_letsGo.load(std::memory_order_acquire); }
  // The chunk let go nearest a cursor's frames to come, -1 when every one near is in memory.
  int wantedChunk() const;
  // Takes on the decode again of a chunk let go that a reader comes near: false when it is not
  // wanted, or another thread took it on. The one that took it puts it back with refill().
  bool claim(int chunk);
  // Lets go of every decoded chunk far from all cursors.
  void letGoFar();
  // Puts a chunk let go back, with the frames decoded again (the chunk's whole span).
  void refill(int chunk, std::unique_ptr<int16_t[]> memory);
  // A chunk's memory, taken out of a store nobody else reads (a refill's own decode).
  std::unique_ptr<int16_t[]> takeChunk(int chunk);
  static std::unique_ptr<int16_t[]> silentChunk();
  // The frames a chunk spans, up to the end of what is decoded.
  int chunkSpan(int chunk) const;
  // Chunks in memory (for benchmarks and tests).
  int chunksHeld() const { return m_held.load(std::memory_order_relaxed); }
  // A waiting refill thread is woken: a cursor moved somewhere new. Not on the audio thread.
  void nudge() const;
  quint32 nudges() const { return m_nudges.load(std::memory_order_acquire); }
  // Waits for a nudge after the `seen` one, at most the given time.
  void waitForNudge(quint32 seen, int ms) const;

 private:
  struct Run {
    std::atomic<qint64> start{0};
    std::atomic<qint64> end{0};
    std::atomic<bool> met{false};
  };
  void copyIn(qint64 at, const int16_t* samples, int frames);
  bool nearACursor(int chunk, qint64 slack) const;
  bool covered(int chunk) const;

  // A chunk is untouched, in memory, or let go (decoded, not in memory), or being decoded
  // again; readers read a chunk only while it is in memory.
  enum ChunkState : quint8 { kUntouched, kHeld, kLetGo, kClaimed };
  std::unique_ptr<std::unique_ptr<int16_t[]>[]> m_chunks;
  std::unique_ptr<std::atomic<quint8>[]> m_states;
  mutable std::array<std::atomic<qint64>, kCursors> m_cursors;
  std::atomic<bool> m_letsGo{false};
  std::atomic<int> m_held{0};
  mutable std::atomic<quint32> m_nudges{0};
  std::array<Run, kMaxRuns> m_runs;
  std::atomic<int> m_runCount{1};
  std::mutex m_writeMutex;  // writers only: where runs start and end
  std::atomic<qint64> m_estimate{0};
  std::atomic<bool> m_complete{false};
  mutable std::mutex m_waitMutex;
  mutable std::condition_variable m_grown;
};

}  // namespace brv::audio
