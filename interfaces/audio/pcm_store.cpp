#include "interfaces/audio/pcm_store.h"

#include <algorithm>
#include <cstring>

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
    for (int i = 0; i < n * kChannels; ++i) out[i] = float(src[i]) * kScale;
    out += qint64(n) * kChannels;
    first += n;
    count -= n;
  }
}

bool PcmStore::append(const int16_t* samples, int frames) {
  qint64 have = m_available.load(std::memory_order_relaxed);
  if (have + frames > kMaxFrames) return false;
  while (frames > 0) {
    const qint64 chunk = have / kChunkFrames;
    const int offset = int(have % kChunkFrames);
    if (!m_chunks[chunk]) m_chunks[chunk].reset(new int16_t[size_t(kChunkFrames) * kChannels]);
    const int n = std::min(frames, kChunkFrames - offset);
    std::memcpy(m_chunks[chunk].get() + qint64(offset) * kChannels, samples,
                sizeof(int16_t) * size_t(n) * kChannels);
    samples += qint64(n) * kChannels;
    frames -= n;
    have += n;
  }
  {
    std::lock_guard lock(m_waitMutex);
    m_available.store(have, std::memory_order_release);
  }
  m_grown.notify_all();
  return true;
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
