// The refill thread of a decoder that keeps only what is near the store's readers.
#include "interfaces/audio/track_decoder.h"

#include <algorithm>
#include <chrono>

namespace brv::audio {

void TrackDecoder::refillLoop() {
  PcmStore& store = *m_store;
  // The source stays open while the chunks asked for follow each other, as in playing.
  std::unique_ptr<PcmSource> source;
  std::unique_ptr<PcmSource> idle;  // opened ahead, so that a seek pays only for its decode
  std::unique_ptr<PcmStore> own;  // what it decodes, chunk by chunk
  qint64 next = -1;               // the frame it gives next
  using clock = std::chrono::steady_clock;
  auto lastLetGo = clock::time_point();
  while (!m_cancel->load(std::memory_order_relaxed)) {
    // Now and then: a chunk is let go only a while after it is out of reach anyway.
    if (const auto now = clock::now(); now - lastLetGo > std::chrono::milliseconds(10)) {
      store.letGoFar();
      lastLetGo = now;
    }
    const quint32 seen = store.nudges();
    const int chunk = store.wantedChunk();
    if (chunk < 0) {
      // A source that can seek on serves the next place too; without one, one is opened
      // while nothing is asked for.
      if (!idle && !source) {
        mp3Frames();
        idle = openFfmpegSource(m_path, m_cancel.get()).source;
      }
      store.waitForNudge(seen, 20);
      continue;
    }
    const qint64 first = qint64(chunk) * PcmStore::kChunkFrames;
    const int span = store.chunkSpan(chunk);
    if (!source || next != first) {
      own = std::make_unique<PcmStore>();
      if (!source || !restart(source.get(), first)) source = idle ? startFrom(std::move(idle), first) : openFrom(first);
      next = first;
    }
    bool ended = false;  // the source is at the file's end (or failed): it serves no other place
    while (source && own->coveredFrom(first) < span && !m_cancel->load(std::memory_order_relaxed)) {
      if (source->decodeSome(*own) <= 0) {
        ended = true;
        break;
      }
    }
    if (m_cancel->load(std::memory_order_relaxed)) break;
    std::unique_ptr<int16_t[]> memory;
    if (source && own->coveredFrom(first) >= span) {
      memory = own->takeChunk(chunk);  // decoded in place: the chunk itself moves over
      next = first + span;
    } else {
      // The file no longer gives this sound (changed or gone): silence, rather than a wait.
      memory = PcmStore::silentChunk();
      source.reset();
      next = -1;
    }
    store.refill(chunk, std::move(memory));
    if (ended) source.reset();
  }
}

}  // namespace brv::audio
