#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>

namespace brv::audio {

// A sound file as it was when it was loaded, for every decoder of the track: the descriptor
// stays open, so that a file deleted or renamed over (a tag editor writing a new copy) still
// reads as it was; and the bytes of a compressed file, small beside its decoded sound, are
// kept in memory once read, so that a file changed in place or on a stick pulled out still
// decodes again. An uncompressed file, as big as its decoded sound, is read from the file
// each time.
class TrackFile {
 public:
  // Null when the file cannot be opened; why says why.
  static std::shared_ptr<TrackFile> open(const QString& path, QString* why);
  ~TrackFile();
  TrackFile(const TrackFile&) = delete;
  TrackFile& operator=(const TrackFile&) = delete;

  // The size when it was opened.
  qint64 size() const { return m_size; }
  // Reads up to `count` bytes at `offset`: the count read, 0 at the end, -1 when the file
  // cannot be read there (the reason then goes to problem()). Any thread.
  qint64 read(qint64 offset, void* out, qint64 count);
  // Reads exactly `count` bytes or fails.
  bool readAll(qint64 offset, void* out, qint64 count) { return read(offset, out, count) == count; }
  // From now on every byte read is kept (a compressed file), or none is (the bytes kept so far
  // are let go). Before other threads read.
  void setKeepsBytes(bool keep);
  bool keepsBytes() const { return m_keep; }
  // Bytes held in memory (benchmarks and tests).
  qint64 bytesHeld() const { return m_held.load(std::memory_order_relaxed); }
  // Why a read failed: the file gone bad or cut short after the load; empty while all is well.
  QString problem() const;

 private:
  TrackFile() = default;
  static constexpr qint64 kBlockBytes = qint64(1) << 16;
  // Beyond this the bytes are read from the file each time: a file this big is no sound
  // but sound followed by junk, which no decoder reads far.
  static constexpr qint64 kMostKeptBytes = qint64(4) << 30;
  qint64 readFile(qint64 offset, void* out, qint64 count);
  // Reads a block into memory; false when the file fails there.
  bool fillBlock(qint64 block);
  void fail(const QString& why);

  int m_fd = -1;
  qint64 m_size = 0;
  bool m_keep = false;
  qint64 m_blocks = 0;
  // Each block's bytes once read, with their count (-1 while not read); written once, under
  // the mutex, then only read.
  std::unique_ptr<std::unique_ptr<char[]>[]> m_bytes;
  std::unique_ptr<std::atomic<qint32>[]> m_lengths;
  std::mutex m_fillMutex;
  std::atomic<qint64> m_held{0};
  mutable std::mutex m_problemMutex;
  QString m_problem;
};

}  // namespace brv::audio
