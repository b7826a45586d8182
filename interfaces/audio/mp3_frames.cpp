/*
 * Finds where the frames of an MP3 file start from their headers, and how many samples remain once
 * the LAME delay and padding are taken off. The scan skips a leading ID3v2 tag, looks in the first
 * frame for a Xing or Info mark, then steps from header to header by computed length. Its result
 * takes one of two forms: a list of offsets, or, for a constant rate that passes a spot check, a
 * start and a step with the list left empty. That emptiness is what tells the position lookup
 * which form it has.
 */
#include "interfaces/audio/mp3_frames.h"

#include "interfaces/audio/track_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace brv::audio {

// The four size bytes carry seven bits each and leave out the ten-byte tag header: 0, 0, 2, 1 give
// 2 * 128 + 1 = 257, so 267 in all.
qint64 id3TagBytes(const QByteArray& b) {
  if (b.size() < 10 || !b.startsWith("ID3")) return 0;
  return 10 + ((qint64(b[6] & 0x7F) << 21) | (qint64(b[7] & 0x7F) << 14) | (qint64(b[8] & 0x7F) << 7) |
               qint64(b[9] & 0x7F));
}

// Expects b to begin at the start of the file. The rate is written once the frame header is
// accepted, even if 0 is returned later; the delay only once the LAME fields are read.
qint64 lameTagSamples(const QByteArray& b, int* rate, qint64* delayOut) {
  const qint64 at = id3TagBytes(b);
  if (at + 4 > b.size()) return 0;
  const auto u8 = [&](qint64 i) { return quint32(quint8(b[i])); };
  if (u8(at) != 0xFF || (u8(at + 1) & 0xE0) != 0xE0) return 0;
  const quint32 version = (u8(at + 1) >> 3) & 3;  // 3 = MPEG 1, 2 = MPEG 2, 0 = MPEG 2.5
  const quint32 layer = (u8(at + 1) >> 1) & 3;     // 1 = layer III
  const quint32 rateIndex = (u8(at + 2) >> 2) & 3;
  const bool mono = ((u8(at + 3) >> 6) & 3) == 3;
  if (layer != 1 || version == 1 || rateIndex == 3) return 0;
  static const int rates[] = {44100, 48000, 32000};
  *rate = rates[rateIndex] / (version == 3 ? 1 : version == 2 ? 2 : 4);
  const qint64 samplesPerFrame = version == 3 ? 1152 : 576;
  const qint64 sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  qint64 p = at + 4 + sideInfo;
  if (p + 8 > b.size()) return 0;
  const QByteArray id = b.mid(p, 4);
  if (id != "Xing" && id != "Info") return 0;
  const auto be32 = [&](qint64 i) { return (u8(i) << 24) | (u8(i + 1) << 16) | (u8(i + 2) << 8) | u8(i + 3); };
  const quint32 flags = be32(p + 4);
  p += 8;
  if (!(flags & 1) || p + 4 > b.size()) return 0;
  const qint64 frames = be32(p);
  p += 4;
  if (flags & 2) p += 4;
  if (flags & 4) p += 100;
  if (flags & 8) p += 4;
  if (p + 24 > b.size() || b.mid(p, 4) != "LAME") return 0;
  // Delay and padding share three bytes, twelve bits each: 0x24 0x05 0x00 gives 0x240 = 576 and
  // 0x500 = 1280. Of 1000 MPEG 1 frames that leaves 1152000 - 576 - 1280 = 1150144 samples.
  const qint64 delay = qint64(u8(p + 21) << 4 | u8(p + 22) >> 4);
  const qint64 padding = qint64((u8(p + 22) & 0x0F) << 8 | u8(p + 23));
  const qint64 samples = frames * samplesPerFrame - delay - padding;
  if (delayOut) *delayOut = delay;
  return samples > 0 ? samples : 0;
}

namespace {

// The file read through a window of its bytes, for a scan that moves on through it.
class Window {
 public:
  explicit Window(TrackFile& file) : m_file(file), m_bytes(size_t(kBytes)) {}
  // The n bytes at a position; null where the file holds fewer.
  const uchar* at(qint64 position, int n) {
    // A miss in either direction refills the same buffer from the position asked for, so a pointer
    // handed out earlier holds only until the next call. n must not exceed kBytes.
    if (position < m_start || position + n > m_start + m_have) {
      m_start = position;
      m_have = std::max<qint64>(0, m_file.read(position, m_bytes.data(), kBytes));
    }
    return position >= 0 && position + n <= m_start + m_have ? m_bytes.data() + (position - m_start) : nullptr;
  }

 private:
  static constexpr qint64 kBytes = qint64(1) << 18;
  TrackFile& m_file;
  std::vector<uchar> m_bytes;
  qint64 m_start = 0, m_have = 0;
};

}  // namespace

bool scanMp3Frames(TrackFile& file, Mp3Frames* out) {
  const qint64 size = file.size();
  if (size < 4) return false;
  Window w(file);
  qint64 at = 0;
  if (const uchar* b = w.at(0, 10); b && b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
    at = 10 + ((qint64(b[6] & 0x7F) << 21) | (qint64(b[7] & 0x7F) << 14) | (qint64(b[8] & 0x7F) << 7) |
               qint64(b[9] & 0x7F));
    if (b[5] & 0x10) at += 10;  // a footer
  }
  static const int rates[] = {44100, 48000, 32000};
  static const int kbps1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const int kbps2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  quint32 first = 0;
  bool firstFrame = true;
  bool cbr = false;
  while (const uchar* b = w.at(at, 4)) {
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) break;
    const quint32 version = (b[1] >> 3) & 3, layer = (b[1] >> 1) & 3;
    const quint32 bitrate = b[2] >> 4, rateIndex = (b[2] >> 2) & 3, padding = (b[2] >> 1) & 1;
    const quint32 kind = (version << 2) | rateIndex;
    const bool mono = ((b[3] >> 6) & 3) == 3;
    // Bit rate index 15 lies past the end of both tables and rate index 3 past rates; index 0
    // gives no frame length to step by.
    if (layer != 1 || version == 1 || rateIndex == 3 || bitrate == 0 || bitrate == 15) break;
    if (firstFrame) {
      first = kind;
    } else if (kind != first) {
      break;  // a tag or damage: the frames end here
    } else if (cbr) {
      // The Info frame says the rate is constant: the frames lie where the rate puts them.
      // Checked at a few places; a file that does not keep to it is read through.
      const bool mpeg1 = version == 3;
      const int rate = rates[rateIndex] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
      out->first = at;
      // Frame length times sample rate, left undivided so that rounding does not add up: 128 kbps
      // gives 18432000, which at 44100 Hz is 417.96 bytes, so frames 1 and 2 lie 417 and 835 bytes
      // after the first.
      out->bytes = qint64(mpeg1 ? 144000 : 72000) * (mpeg1 ? kbps1[bitrate] : kbps2[bitrate]);
      out->count = (size - at) * rate / out->bytes;
      bool kept = out->count >= 10;
      for (int q = 1; q <= 4 && kept; ++q) {
        const qint64 j = std::min(out->count - 2, out->count * q / 4);
        const qint64 p = out->offsetOf(j);
        bool found = false;
        // A byte either way is allowed, since padding may be spread differently from the rounding
        // in offsetOf.
        for (qint64 d = -1; d <= 1 && !found; ++d) {
          const qint64 h = p + d;
          const uchar* c = h >= at ? w.at(h, 4) : nullptr;
          found = c && c[0] == 0xFF && (c[1] & 0xE0) == 0xE0 && ((((c[1] >> 3) & 3) << 2) | ((c[2] >> 2) & 3)) == first;
        }
        kept = found;
      }
      if (kept) return true;
      // Back to the list form: this frame becomes the first one listed, and the check is not run
      // again.
      out->bytes = 0;
      out->count = 0;
      cbr = false;
    }
    const bool mpeg1 = version == 3;
    const int rate = rates[rateIndex] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
    // 128 kbps at 44100 Hz gives 417 bytes, 418 with the padding bit. The tables allow no length
    // below 24, so the scan moves on at each step.
    const qint64 length = (mpeg1 ? 144000 * kbps1[bitrate] : 72000 * kbps2[bitrate]) / rate + padding;
    if (firstFrame) {
      firstFrame = false;
      out->rate = rate;
      out->samplesPerFrame = mpeg1 ? 1152 : 576;
      const qint64 tag = at + 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
      const uchar* id = w.at(tag, 4);
      if (id && (std::memcmp(id, "Xing", 4) == 0 || std::memcmp(id, "Info", 4) == 0)) {
        // The decoder leaves this frame out and trims the encoder's delay from the start.
        cbr = std::memcmp(id, "Info", 4) == 0;
        int tagRate = 0;
        qint64 delay = 0;
        QByteArray head(qsizetype(std::min<qint64>(size, at + length + 16)), '\0');
        head.resize(qsizetype(std::max<qint64>(0, file.read(0, head.data(), head.size()))));
        out->lameTag = lameTagSamples(head, &tagRate, &delay) > 0;
        // What the decoder trims: the encoder's delay and its own.
        if (out->lameTag) out->startPad = delay + 529;
        at += length;
        continue;
      }
      if (const uchar* v = w.at(at + 36, 4); v && std::memcmp(v, "VBRI", 4) == 0) return false;
    }
    out->offsets.push_back(at);
    at += length;
  }
  out->count = qint64(out->offsets.size());
  return out->count >= 10;
}

qint64 Mp3Frames::indexAt(qint64 position) const {
  if (offsets.empty()) {
    if (bytes <= 0) return -1;
    // Rounds to the nearest frame, then checks it: with first at 0 and 128 kbps at 44100 Hz, 835
    // gives frame 2; 1000 also rounds to 2 but lies 165 bytes off, so the answer is -1.
    const qint64 j = ((position - first) * rate + bytes / 2) / bytes;
    return j >= 0 && std::llabs(offsetOf(j) - position) <= 1 ? j : -1;
  }
  const auto it = std::lower_bound(offsets.begin(), offsets.end(), position);
  return it != offsets.end() && *it == position ? qint64(it - offsets.begin()) : -1;
}

}  // namespace brv::audio
