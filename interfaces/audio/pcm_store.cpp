#include "interfaces/audio/pcm_store.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brv::audio {
namespace {

constexpr qint64 kMaxChunks = PcmStore::kChunkCount;
// What a cursor keeps in memory around it: a little behind, for a seek back a moment; enough
// ahead that the chunks are decoded again long before they are played. A chunk is let go only
// once it is a little further than that, so that a cursor moving to and fro does not make
// the same chunk decoded over and over.
constexpr qint64 kKeepBehind = 5 * kSampleRate;
constexpr qint64 kKeepAhead = 15 * kSampleRate;
constexpr qint64 kLetGoSlack = 3 * kSampleRate;

}  // namespace

PcmStore::PcmStore()
    : m_chunks(new std::unique_ptr<int16_t[]>[kMaxChunks]), m_states(new std::atomic<quint8>[kMaxChunks]) {
  for (qint64 c = 0; c < kMaxChunks; ++c) m_states[c].store(kUntouched, std::memory_order_relaxed);
  for (auto& c : m_cursors) c.store(-1, std::memory_order_relaxed);
}

PcmStore::~PcmStore() = default;

void PcmStore::read(qint64 first, int count, int16_t* out) const {
  while (count > 0) {
    const qint64 chunk = first / kChunkFrames;
    const int offset = int(first % kChunkFrames);
    const int n = std::min(count, kChunkFrames - offset);
    std::memcpy(out, m_chunks[chunk].get() + qint64(offset) * kChannels,
                sizeof(int16_t) * size_t(n) * kChannels);
    out += qint64(n) * kChannels;
    first += n;
    count -= n;
  }
}

void PcmStore::readFloat(qint64 first, int count, float* out) const {
  constexpr float kScale = 1.0f / 32768.0f;
  while (count > 0) {
    const qint64 chunk = first / kChunkFrames;
    const int offset = int(first % kChunkFrames);
    const int n = std::min(count, kChunkFrames - offset);
    const int16_t* src = m_chunks[chunk].get() + qint64(offset) * kChannels;
    int i = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(kScale);
    for (; i + 8 <= n * kChannels; i += 8) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      // Each 16-bit sample to the top of 32 bits, then shifted down with its sign.
      const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(s, s), 16);
      const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(s, s), 16);
      _mm_storeu_ps(out + i, _mm_mul_ps(_mm_cvtepi32_ps(lo), scale));
      _mm_storeu_ps(out + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(hi), scale));
    }
#endif
    for (; i < n * kChannels; ++i) out[i] = float(src[i]) * kScale;
    out += qint64(n) * kChannels;
    first += n;
    count -= n;
  }
}

qint64 PcmStore::readyFrom(qint64 frame) const {
  const qint64 covered = coveredFrom(frame);
  if (covered <= 0 || !letsGo()) return covered;
  // Up to the first chunk that is not in memory.
  qint64 held = 0;
  for (qint64 chunk = frame / kChunkFrames; held < covered && chunk < kMaxChunks; ++chunk) {
    if (m_states[chunk].load(std::memory_order_seq_cst) != kHeld) break;
    held = (chunk + 1) * kChunkFrames - frame;
  }
  return std::min(covered, held);
}

qint64 PcmStore::coveredFrom(qint64 frame) const {
  const int count = m_runCount.load(std::memory_order_acquire);
  qint64 at = frame;
  for (bool moved = true; moved;) {
    moved = false;
    for (int r = 0; r < count; ++r) {
      const qint64 end = m_runs[size_t(r)].end.load(std::memory_order_acquire);
      if (m_runs[size_t(r)].start.load(std::memory_order_relaxed) <= at && at < end) {
        at = end;
        moved = true;
      }
    }
  }
  return at - frame;
}

int PcmStore::openRun(qint64 start) {
  std::lock_guard lock(m_writeMutex);
  const int count = m_runCount.load(std::memory_order_relaxed);
  if (start < 0 || start >= kMaxFrames || count >= kMaxRuns) return -1;
  for (int r = 0; r < count; ++r) {
    const Run& run = m_runs[size_t(r)];
    if (run.start.load() <= start && start <= run.end.load()) return -1;
  }
  m_runs[size_t(count)].start.store(start);
  m_runs[size_t(count)].end.store(start);
  m_runCount.store(count + 1, std::memory_order_release);
  return count;
}

void PcmStore::copyIn(qint64 at, const int16_t* samples, int frames) {
  while (frames > 0) {
    const qint64 chunk = at / kChunkFrames;
    const int offset = int(at % kChunkFrames);
    // A chunk's first frames decide whether it is kept: one far from every reader is decoded
    // again when a reader comes near.
    if (m_states[chunk].load(std::memory_order_relaxed) == kUntouched) {
      if (!letsGo() || nearACursor(int(chunk), 0)) {
        m_chunks[chunk].reset(new int16_t[size_t(kChunkFrames) * kChannels]);
        m_held.fetch_add(1, std::memory_order_relaxed);
        m_states[chunk].store(kHeld, std::memory_order_seq_cst);
      } else {
        m_states[chunk].store(kLetGo, std::memory_order_seq_cst);
      }
    }
    const int n = std::min(frames, kChunkFrames - offset);
    if (m_chunks[chunk]) {
      std::memcpy(m_chunks[chunk].get() + qint64(offset) * kChannels, samples,
                  sizeof(int16_t) * size_t(n) * kChannels);
    }
    samples += qint64(n) * kChannels;
    frames -= n;
    at += n;
  }
}

int PcmStore::appendTo(int run, const int16_t* samples, int frames) {
  int taken = 0;
  {
    std::lock_guard lock(m_writeMutex);
    Run& me = m_runs[size_t(run)];
    const qint64 have = me.end.load(std::memory_order_relaxed);
    // Up to the next run's start, which another writer fills.
    qint64 limit = kMaxFrames;
    bool meets = false;
    const int count = m_runCount.load(std::memory_order_relaxed);
    for (int r = 0; r < count; ++r) {
      const qint64 start = m_runs[size_t(r)].start.load(std::memory_order_relaxed);
      if (r != run && start >= have && start < limit) {
        limit = start;
        meets = true;
      }
    }
    taken = int(std::min<qint64>(frames, limit - have));
    copyIn(have, samples, taken);
    {
      std::lock_guard wait(m_waitMutex);
      me.end.store(have + taken, std::memory_order_release);
    }
    if (meets && have + taken == limit) me.met.store(true, std::memory_order_release);
    if (!meets && taken < frames) taken = -1;  // four hours are full
  }
  m_grown.notify_all();
  return taken;
}

void PcmStore::finish() {
  {
    std::lock_guard lock(m_waitMutex);
    m_complete.store(true, std::memory_order_release);
  }
  m_grown.notify_all();
}

void PcmStore::waitForMore(qint64 have) const {
  std::unique_lock lock(m_waitMutex);
  m_grown.wait(lock, [&] { return complete() || available() > have; });
}

void PcmStore::nudge() const {
  {
    std::lock_guard lock(m_waitMutex);
    m_nudges.fetch_add(1, std::memory_order_acq_rel);
  }
  m_grown.notify_all();
}

void PcmStore::waitForFrame(qint64 frame) const {
  nudge();  // a refill thread that waits hears of the reader
  std::unique_lock lock(m_waitMutex);
  // Bounded: a refill that will not come (its decoder gone) leaves the caller free to look again.
  m_grown.wait_for(lock, std::chrono::milliseconds(20),
                   [&] { return readyFrom(frame) > 0 || (complete() && frame >= available()); });
}

std::unique_ptr<int16_t[]> PcmStore::silentChunk() {
  std::unique_ptr<int16_t[]> memory(new int16_t[size_t(kChunkFrames) * kChannels]);
  std::memset(memory.get(), 0, sizeof(int16_t) * size_t(kChunkFrames) * kChannels);
  return memory;
}

void PcmStore::waitForNudge(quint32 seen, int ms) const {
  std::unique_lock lock(m_waitMutex);
  // A nudge between the look for work and this wait is not lost: the count has moved.
  m_grown.wait_for(lock, std::chrono::milliseconds(ms), [&] { return nudges() != seen; });
}

bool PcmStore::nearACursor(int chunk, qint64 slack) const {
  const qint64 first = qint64(chunk) * kChunkFrames, end = first + kChunkFrames;
  for (const auto& c : m_cursors) {
    const qint64 at = c.load(std::memory_order_seq_cst);
    if (at >= 0 && first < at + kKeepAhead + slack && end > at - kKeepBehind - slack) return true;
  }
  return false;
}

bool PcmStore::covered(int chunk) const {
  const qint64 first = qint64(chunk) * kChunkFrames;
  const qint64 have = coveredFrom(first);
  if (have >= kChunkFrames) return true;
  return have > 0 && complete() && first + have >= available();
}

int PcmStore::chunkSpan(int chunk) const {
  return int(std::min<qint64>(kChunkFrames, coveredFrom(qint64(chunk) * kChunkFrames)));
}

int PcmStore::wantedChunk() const {
  // A seek first, then the streams, the loop and the BPM measurement; ahead of each cursor
  // first, nearest first, then behind it.
  for (const Cursor which : {kSeek, kStreamA, kStreamB, kLoop, kBpm}) {
    const qint64 at = cursor(which);
    if (at < 0) continue;
    const qint64 here = at / kChunkFrames;
    const qint64 last = std::min<qint64>(kMaxChunks - 1, (at + kKeepAhead - 1) / kChunkFrames);
    const qint64 first = std::max<qint64>(0, (at - kKeepBehind) / kChunkFrames);
    for (qint64 c = here; c <= last; ++c) {
      if (m_states[c].load(std::memory_order_acquire) == kLetGo && covered(int(c))) return int(c);
    }
    for (qint64 c = here - 1; c >= first; --c) {
      if (m_states[c].load(std::memory_order_acquire) == kLetGo && covered(int(c))) return int(c);
    }
  }
  return -1;
}

bool PcmStore::claim(int chunk) {
  if (chunk < 0 || chunk >= kMaxChunks || !covered(chunk) || !nearACursor(chunk, 0)) return false;
  quint8 expected = kLetGo;
  return m_states[chunk].compare_exchange_strong(expected, kClaimed, std::memory_order_seq_cst);
}

void PcmStore::letGoFar() {
  const qint64 end = (coveredFrom(0) + kChunkFrames - 1) / kChunkFrames;
  const int runs = m_runCount.load(std::memory_order_acquire);
  qint64 last = end;
  for (int r = 0; r < runs; ++r) {
    last = std::max(last, (m_runs[size_t(r)].end.load(std::memory_order_acquire) + kChunkFrames - 1) / kChunkFrames);
  }
  for (qint64 c = 0; c < std::min(last, kMaxChunks); ++c) {
    if (m_states[c].load(std::memory_order_acquire) != kHeld || !covered(int(c)) ||
        nearACursor(int(c), kLetGoSlack)) {
      continue;
    }
    // Marked first, the cursors read after: a reader that set its cursor near the chunk
    // before the mark is seen here; one that sets it after sees the mark and does not read.
    m_states[c].store(kLetGo, std::memory_order_seq_cst);
    if (nearACursor(int(c), kLetGoSlack)) {
      m_states[c].store(kHeld, std::memory_order_seq_cst);
      continue;
    }
    m_chunks[c].reset();
    m_held.fetch_sub(1, std::memory_order_relaxed);
  }
}

std::unique_ptr<int16_t[]> PcmStore::takeChunk(int chunk) {
  if (m_chunks[chunk]) m_held.fetch_sub(1, std::memory_order_relaxed);
  m_states[chunk].store(kLetGo, std::memory_order_seq_cst);
  return std::move(m_chunks[chunk]);
}

void PcmStore::refill(int chunk, std::unique_ptr<int16_t[]> memory) {
  m_chunks[chunk] = std::move(memory);
  m_held.fetch_add(1, std::memory_order_relaxed);
  {
    std::lock_guard wait(m_waitMutex);
    m_states[chunk].store(kHeld, std::memory_order_seq_cst);
  }
  m_grown.notify_all();
}

}  // namespace brv::audio
