// The refill thread of a decoder that keeps only what is near the store's readers.
#include "interfaces/audio/track_decoder.h"

#include <algorithm>
#include <chrono>

namespace brv::audio {

void TrackDecoder::refillLoop() {
  PcmStore& store = *m_store;
  // Decoders stay open across requests, so that a seek pays only for its own decode, never for
  // opening the file: one that moves to each place asked for, and one at the start in reserve,
  // since a decoder that has moved cannot give the first frames as the decode from the start
  // gave them. An uncompressed file needs neither: its frames are read where they lie.
  std::unique_ptr<PcmSource> source;
  std::unique_ptr<PcmSource> start;
  std::unique_ptr<PcmStore> own;  // what the source decodes, chunk by chunk
  qint64 next = -1;               // the frame the source gives next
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
      // Opened while nothing is asked for.
      if (!m_direct && !source) {
        mp3Frames();
        source = openFfmpegSource(m_file, m_path, m_cancel.get()).source;
        next = -1;
      } else if (!m_direct && !start) {
        start = openFrom(0);
      }
      store.waitForNudge(seen, 20);
      continue;
    }
    const qint64 first = qint64(chunk) * PcmStore::kChunkFrames;
    const int span = store.chunkSpan(chunk);
    if (m_direct) {
      readAgain(*m_direct, chunk);
      continue;
    }
    std::unique_ptr<int16_t[]> memory;
    {
      if (!source || next != first) {
        own = std::make_unique<PcmStore>();
        if (first == 0) {
          source = start ? std::move(start) : openFrom(0);
        } else if (!source || !restart(source.get(), first)) {
          source = openFrom(first);  // only after a decoder stopped on damage
        }
        next = first;
      }
      while (source && own->coveredFrom(first) < span && !m_cancel->load(std::memory_order_relaxed)) {
        if (source->decodeSome(*own) <= 0) break;
      }
      if (m_cancel->load(std::memory_order_relaxed)) break;
      if (source && own->coveredFrom(first) >= span) {
        memory = own->takeChunk(chunk);  // decoded in place: the chunk itself moves over
        next = first + span;
      } else {
        // The file no longer gives this sound: silence, rather than a wait.
        memory = PcmStore::silentChunk();
        next = -1;
      }
    }
    store.refill(chunk, std::move(memory));
  }
}

void TrackDecoder::readAgain(FrameReader& reader, int chunk) {
  PcmStore& store = *m_store;
  if (!store.claim(chunk)) return;
  std::unique_ptr<int16_t[]> memory(new int16_t[size_t(PcmStore::kChunkFrames) * kChannels]);
  reader.read(qint64(chunk) * PcmStore::kChunkFrames, store.chunkSpan(chunk), memory.get());  // silence where the file fails
  store.refill(chunk, std::move(memory));
}

}  // namespace brv::audio
