#include "interfaces/audio/pcm_store.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brv::audio {
namespace {

constexpr qint64 kMaxChunks = (PcmStore::kMaxFrames + PcmStore::kChunkFrames - 1) /
                              PcmStore::kChunkFrames;

}  // namespace

PcmStore::PcmStore() : m_chunks(new std::unique_ptr<int16_t[]>[kMaxChunks]) {}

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
    if (!m_chunks[chunk]) m_chunks[chunk].reset(new int16_t[size_t(kChunkFrames) * kChannels]);
    const int n = std::min(frames, kChunkFrames - offset);
    std::memcpy(m_chunks[chunk].get() + qint64(offset) * kChannels, samples,
                sizeof(int16_t) * size_t(n) * kChannels);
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

}  // namespace brv::audio
