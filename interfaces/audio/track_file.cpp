/*
 * Reads a file through one descriptor held from open to destruction, within the size it had when
 * opened. Reads go straight to the file or, once setKeepsBytes(true) has run, through blocks
 * filled on first use and then served from memory. Threads may read at once: a block's length is
 * published only after its bytes. The first failure is kept as text for problem().
 */
#include "interfaces/audio/track_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brv::audio {

std::shared_ptr<TrackFile> TrackFile::open(const QString& path, QString* why) {
  std::shared_ptr<TrackFile> file(new TrackFile);
  file->m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (file->m_fd < 0 || ::fstat(file->m_fd, &info) != 0) {
    if (why) *why = QString::fromLocal8Bit(std::strerror(errno));
    // Leaving here destroys the object, whose destructor closes a descriptor that fstat refused.
    return {};
  }
  file->m_size = qint64(info.st_size);
  // Rounds up, so one byte past a full block counts as two blocks.
  file->m_blocks = (std::min(file->m_size, kMostKeptBytes) + kBlockBytes - 1) / kBlockBytes;
  return file;
}

TrackFile::~TrackFile() {
  if (m_fd >= 0) ::close(m_fd);
}

// Takes no lock and frees arrays that read() uses, so no read may be running during the call.
void TrackFile::setKeepsBytes(bool keep) {
  m_keep = keep;
  if (keep && !m_bytes) {
    m_bytes.reset(new std::unique_ptr<char[]>[size_t(m_blocks)]);
    m_lengths.reset(new std::atomic<qint32>[size_t(m_blocks)]);
    // -1 marks a block not read yet; 0 is a valid length.
    for (qint64 b = 0; b < m_blocks; ++b) m_lengths[b].store(-1, std::memory_order_relaxed);
  } else if (!keep) {
    m_bytes.reset();
    m_lengths.reset();
    m_held.store(0, std::memory_order_relaxed);
  }
}

QString TrackFile::problem() const {
  std::lock_guard lock(m_problemMutex);
  return m_problem;
}

void TrackFile::fail(const QString& why) {
  std::lock_guard lock(m_problemMutex);
  if (m_problem.isEmpty()) m_problem = why;
}

qint64 TrackFile::readFile(qint64 offset, void* out, qint64 count) {
  qint64 done = 0;
  while (done < count) {
    // pread carries its own offset, so threads sharing the descriptor don't move each other's
    // position.
    const ssize_t n = ::pread(m_fd, static_cast<char*>(out) + done, size_t(count - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      fail(QStringLiteral("it can no longer be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
      return done > 0 ? done : -1;
    }
    if (n == 0) {
      // Shorter than it was at the load: cut short in place.
      fail(QStringLiteral("it was cut short after it was loaded"));
      break;
    }
    done += n;
  }
  return done;
}

bool TrackFile::fillBlock(qint64 block) {
  std::lock_guard lock(m_fillMutex);
  // Another thread may have filled the block while this one waited for the lock.
  if (m_lengths[block].load(std::memory_order_acquire) >= 0) return true;
  const qint64 start = block * kBlockBytes;
  const qint64 want = std::min(kBlockBytes, m_size - start);
  std::unique_ptr<char[]> bytes(new char[size_t(want)]);
  const qint64 got = readFile(start, bytes.get(), want);
  // The length stays -1, so a later read tries the block again.
  if (got < 0) return false;
  m_bytes[block] = std::move(bytes);
  m_held.fetch_add(got, std::memory_order_relaxed);
  // Must come last: the release pairs with the acquire in read(), which then copies without the
  // lock.
  m_lengths[block].store(qint32(got), std::memory_order_release);
  return true;
}

qint64 TrackFile::read(qint64 offset, void* out, qint64 count) {
  if (offset < 0 || count < 0) return -1;
  // The file as it was at the load; a file grown since is read no further.
  count = std::min(count, m_size - offset);
  if (count <= 0) return 0;
  char* to = static_cast<char*>(out);
  qint64 done = 0;
  while (done < count) {
    const qint64 at = offset + done;
    const qint64 block = at / kBlockBytes;
    if (!m_keep || block >= m_blocks) {
      // Blocks past the kept ones are all unkept, so one call reads the whole rest.
      const qint64 n = readFile(at, to + done, count - done);
      if (n < 0) return done > 0 ? done : -1;
      return done + n;
    }
    if (m_lengths[block].load(std::memory_order_acquire) < 0 && !fillBlock(block)) return done > 0 ? done : -1;
    const qint64 length = m_lengths[block].load(std::memory_order_acquire);
    const qint64 in = at - block * kBlockBytes;
    if (in >= length) break;  // the file ended early there
    const qint64 n = std::min(count - done, length - in);
    std::memcpy(to + done, m_bytes[block].get() + in, size_t(n));
    done += n;
  }
  return done;
}

}  // namespace brv::audio
