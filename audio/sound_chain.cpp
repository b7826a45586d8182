#include "audio/sound_chain.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brv::audio {
namespace {

constexpr int kFadeFrames = 128;        // declicks a start or a resume
// A seek is taken once this much is decoded at the place: its first blocks never run dry.
constexpr qint64 kSeekReadyFrames = 4096;
constexpr int kFeedFrames = 2048;       // frames handed to the stretcher at a time
constexpr int kJumpHalfFade = 64;       // a loop jump crossfades over twice this, centred on it
constexpr qint64 kPreroll = 4096;       // a stretcher made ready this far before the loop start
constexpr double kPrimeAhead = 0.5 * kSampleRate;  // track frames before the loop end
constexpr int kHistoryFrames = 1 << 15;  // more than any output's latency; a power of two
static_assert((kHistoryFrames & (kHistoryFrames - 1)) == 0);
constexpr size_t kBlockFramesReserved = 16384;  // more than any output asks for at a time
// The stretched streams carry their track position as a third channel, far below hearing and
// without weight in the stretcher's search, so that every frame it puts out says exactly
// which track frame it came from.
const float kPositionScale = std::ldexp(1.0f, -40);
constexpr float kGainStep = 1.0f / (0.010f * kSampleRate);  // a full volume change in 10 ms

// std::floor without a call into the maths library, for one position a frame.
qint64 floorFrame(double position) {
  const qint64 t = qint64(position);
  return double(t) > position ? t - 1 : t;
}

void scaleSamples(float* samples, int count, float gain) {
  int i = 0;
#if defined(__SSE2__)
  const __m128 g = _mm_set1_ps(gain);
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(samples + i, _mm_mul_ps(_mm_loadu_ps(samples + i), g));
#endif
  for (; i < count; ++i) samples[i] *= gain;
}

// Every frame of a stretch of the block with the same jump count, four at a store.
void fillJumps(quint32* to, int count, quint32 jumps) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i j = _mm_set1_epi32(int(jumps));
  for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), j);
#endif
  for (; i < count; ++i) to[i] = jumps;
}

bool neutral(float tempo, float pitch) { return tempo == 1.0f && pitch == 0.0f; }

}  // namespace

// A source of frames for the output: the decoded track read straight from a position, or
// through a tempo and pitch stretcher, with the track position of every frame it gives.
// The audio thread only reuses what prepare() made when the track was loaded: a stretcher for
// two channels and one for three, their buffers grown by a run at the widest settings, and a
// ring of the frames made ready. An allocation there could wait on a lock another thread holds.
class ChainStream {
 public:
  ChainStream(const bool& waitForDecoder, PcmStore::Cursor cursor) : m_wait(waitForDecoder), m_cursor(cursor) {}

  // Never on the audio thread.
  void prepare(float tempo, float pitch) {
    if (!m_stretchers[0].st) {
      m_buf.assign(kRingFrames * kChannels, 0.0f);
      m_pos.assign(kRingFrames, 0.0);
      m_stereo.assign(size_t(kFeedFrames) * kChannels, 0.0f);
      m_feed.assign(size_t(kFeedFrames) * 3, 0.0f);
      m_recv.assign(kRecvFrames * 3, 0.0f);
      for (int channels = 2; channels <= 3; ++channels) {
        Stretcher& s = m_stretchers[size_t(channels - 2)];
        s.st = std::make_unique<soundtouch::SoundTouch>();
        s.st->setSampleRate(kSampleRate);
        s.st->setChannels(uint(channels));
        warm(*s.st, channels);
      }
    }
    for (Stretcher& s : m_stretchers) apply(s, tempo, pitch);
  }

  void start(PcmStore* store, qint64 frame, bool stretch, bool tracked, float tempo, float pitch) {
    if (m_store && m_store != store) m_store->setCursor(m_cursor, -1);
    m_store = store;
    m_store->setCursor(m_cursor, frame);
    m_read = frame;
    m_base = frame;
    m_next = double(frame);
    m_nominal = double(frame);
    m_stretchOn = stretch;
    m_flushed = false;
    m_lastPos = -1;
    m_head = m_count = 0;
    if (!stretch) return;
    if (!m_stretchers[0].st) prepare(tempo, pitch);
    m_channels = tracked ? 3 : 2;
    m_st = m_stretchers[size_t(m_channels - 2)].st.get();
    m_st->clear();
    setParameters(tempo, pitch);
  }

  void stop() {
    if (m_store) m_store->setCursor(m_cursor, -1);
    m_store = nullptr;
    m_stretchOn = false;
    m_head = m_count = 0;
    if (m_st) m_st->clear();
  }

  // Both stretchers follow, the idle one too: a change on taking one up would allocate.
  void setParameters(float tempo, float pitch) {
    for (Stretcher& s : m_stretchers) {
      if (s.st) apply(s, tempo, pitch);
    }
    m_tempo = tempo;
    m_pitch = pitch;
  }

  bool active() const { return m_store != nullptr; }
  bool stretching() const { return m_stretchOn; }
  bool tracked() const { return m_stretchOn && m_channels == 3; }
  int ready() const { return int(m_count); }
  double positionAt(int i) const { return m_pos[(m_head + size_t(i)) & kRingMask]; }
  // The track position of the next frame it gives.
  double nextPosition() const { return ready() > 0 ? positionAt(0) : m_next; }

  // Makes n frames ready where the track allows; at most feeds chunks go to the stretcher.
  int ensure(int n, int feeds = std::numeric_limits<int>::max()) {
    n = std::min(n, int(kRingFrames));
    while (ready() < n && m_store) {
      if (m_stretchOn) {
        receive();
        if (ready() >= n) break;
        if (m_flushed) break;
        if (feeds-- <= 0) break;
      }
      m_store->setCursor(m_cursor, m_read);  // before the look: the frames read stay in memory
      const qint64 have = m_store->readyFrom(m_read);
      if (have <= 0) {
        if (!m_store->complete() || m_read < m_store->available()) {
          if (!m_wait) break;  // the decoder is behind, or decodes again; try again next block
          m_store->waitForFrame(m_read);
          continue;
        }
        if (!m_stretchOn || m_flushed) break;
        m_st->flush();
        m_flushed = true;
        receive();
        break;
      }
      const int count = int(std::min<qint64>(have, m_stretchOn ? kFeedFrames : std::min(n - ready(), kFeedFrames)));
      m_store->readFloat(m_read, count, m_stereo.data());
      if (!m_stretchOn) {
        for (int i = 0; i < count; ++i) push(m_stereo.data() + size_t(i) * kChannels, double(m_read + i));
      } else if (m_channels == 3) {
        for (int i = 0; i < count; ++i) {
          m_feed[size_t(i) * 3] = m_stereo[size_t(i) * 2];
          m_feed[size_t(i) * 3 + 1] = m_stereo[size_t(i) * 2 + 1];
          m_feed[size_t(i) * 3 + 2] = float(m_read + i - m_base) * kPositionScale;
        }
        m_st->putSamples(m_feed.data(), uint(count));
      } else {
        m_st->putSamples(m_stereo.data(), uint(count));
      }
      m_read += count;
    }
    return ready();
  }

  // Gives n ready frames (out null: drops them) with their positions (pos may be null).
  void take(int n, float* out, double* pos) {
    n = std::min(n, ready());
    if (n <= 0) return;
    m_next = positionAt(n - 1) + (m_stretchOn ? double(m_tempo) : 1.0);
    // The ring's end may cut the frames in two.
    const size_t first = std::min(size_t(n), kRingFrames - m_head);
    const size_t parts[2][3] = {{m_head, 0, first}, {0, first, size_t(n) - first}};
    for (const auto& [from, to, count] : parts) {
      if (count == 0) continue;
      if (out) std::memcpy(out + to * kChannels, m_buf.data() + from * kChannels, sizeof(float) * count * kChannels);
      if (pos) std::memcpy(pos + to, m_pos.data() + from, sizeof(double) * count);
    }
    m_head = (m_head + size_t(n)) & kRingMask;
    m_count -= size_t(n);
  }

  // The track is read to its end and everything has been given.
  bool drained() const {
    if (!m_store) return true;
    if (!m_store->complete() || m_store->coveredFrom(m_read) > 0 || ready() > 0) return false;
    return !m_stretchOn || (m_flushed && m_st->numSamples() == 0);
  }

 private:
  // Ready frames: more than a block and a stretcher's output of one feed at the slowest tempo.
  static constexpr size_t kRingFrames = size_t(1) << 15;
  static constexpr size_t kRingMask = kRingFrames - 1;
  static constexpr size_t kRecvFrames = 4096;
  static constexpr int kWarmFrames = 6 * kFeedFrames;

  struct Stretcher {
    std::unique_ptr<soundtouch::SoundTouch> st;
    float tempo = -1000, pitch = -1000;
  };

  static void apply(Stretcher& s, float tempo, float pitch) {
    if (tempo != s.tempo) s.st->setTempo(tempo);
    if (pitch != s.pitch) s.st->setPitchSemiTones(pitch);
    s.tempo = tempo;
    s.pitch = pitch;
  }

  // Runs silence through the stretcher at the extremes the player allows, so that its own
  // buffers reach the size any later setting needs, and leaves it empty. Slowest with pitch
  // up and fastest with pitch down are the extremes of both its stages; one put of several
  // feeds, received at no point, holds more in each buffer than playing ever leaves there.
  static void warm(soundtouch::SoundTouch& st, int channels) {
    const std::vector<float> silence(size_t(kWarmFrames) * size_t(channels), 0.0f);
    for (const auto& [tempo, pitch] : {std::pair{0.5f, 12.0f}, std::pair{2.0f, -12.0f}}) {
      st.setTempo(tempo);
      st.setPitchSemiTones(pitch);
      st.putSamples(silence.data(), uint(kWarmFrames));
      st.clear();
    }
  }

  void push(const float* frame, double pos) {
    const size_t at = (m_head + m_count) & kRingMask;
    m_buf[at * kChannels] = frame[0];
    m_buf[at * kChannels + 1] = frame[1];
    m_pos[at] = pos;
    ++m_count;
  }

  void receive() {
    if (m_channels == 2) {
      receiveStereo();
      return;
    }
    while (m_count < kRingFrames) {
      const uint want = uint(std::min<size_t>({m_st->numSamples(), kRingFrames - m_count, kRecvFrames}));
      if (want == 0) return;
      const uint n = m_st->receiveSamples(m_recv.data(), want);
      if (n == 0) return;
      for (uint i = 0; i < n; ++i) {
        const float* f = m_recv.data() + size_t(i) * size_t(m_channels);
        double pos;
        if (m_channels == 3) {
          pos = double(m_base) + std::ldexp(double(f[2]), 40);
          // The silence a flush pads with carries no position.
          if (m_flushed && f[2] == 0.0f && m_lastPos >= 0) pos = m_lastPos + m_tempo;
        } else {
          pos = m_nominal;
          m_nominal += m_tempo;
        }
        m_lastPos = pos;
        push(f, pos);
      }
    }
  }

  // Straight into the ring, each frame's position the one before it and the tempo.
  void receiveStereo() {
    while (m_count < kRingFrames) {
      const size_t tail = (m_head + m_count) & kRingMask;
      const uint want = uint(std::min<size_t>({m_st->numSamples(), kRingFrames - m_count, kRingFrames - tail}));
      if (want == 0) return;
      const uint n = m_st->receiveSamples(m_buf.data() + tail * kChannels, want);
      if (n == 0) return;
      double pos = m_nominal, last = m_lastPos;
      const double step = m_tempo;
      double* to = m_pos.data() + tail;
      for (uint i = 0; i < n; ++i) {
        to[i] = pos;
        last = pos;
        pos += step;
      }
      m_lastPos = last;
      m_nominal = pos;
      m_count += n;
    }
  }

  const bool& m_wait;
  const PcmStore::Cursor m_cursor;  // where this stream says what it reads
  PcmStore* m_store = nullptr;
  std::array<Stretcher, 2> m_stretchers;  // for two and for three channels
  soundtouch::SoundTouch* m_st = nullptr;  // the one in use
  int m_channels = 0;
  float m_tempo = 1.0f, m_pitch = 0.0f;
  bool m_stretchOn = false;
  bool m_flushed = false;
  qint64 m_read = 0;    // next track frame to read
  qint64 m_base = 0;    // the track frame the stretcher started at
  double m_next = 0;    // position after the last frame given
  double m_nominal = 0; // an untracked stretcher's position by its tempo
  double m_lastPos = -1;
  std::vector<float> m_stereo, m_feed, m_recv;  // one feed's frames
  std::vector<float> m_buf;                      // the ring: stereo frames made ready
  std::vector<double> m_pos;                     // and their track positions
  size_t m_head = 0;                             // the ring's next frame to give
  size_t m_count = 0;                            // frames ready
};

SoundChain::SoundChain(ChainShared& shared)
    : m_shared(shared),
      m_primary(std::make_unique<ChainStream>(m_waitForDecoder, PcmStore::kStreamA)),
      m_spare(std::make_unique<ChainStream>(m_waitForDecoder, PcmStore::kStreamB)) {
  m_gain = m_shared.volumeGain.load();
  m_historyPos.resize(kHistoryFrames);
  m_historyJumps.resize(kHistoryFrames);
  m_blockPos.reserve(kBlockFramesReserved);
  m_blockJumps.reserve(kBlockFramesReserved);
  m_mix.reserve(size_t(2 * kJumpHalfFade) * kChannels);
  m_mixPos.reserve(size_t(2 * kJumpHalfFade));
}

SoundChain::~SoundChain() = default;

void SoundChain::setTrack(std::shared_ptr<PcmStore> store) {
  // The streams give up their places in the old store while it still lives.
  m_primary->stop();
  m_spare->stop();
  m_store = std::move(store);
  m_seekSeen = m_shared.seekRequest.load(std::memory_order_acquire);
  m_shared.seekApplied.store(m_seekSeen, std::memory_order_release);
  m_wasPlaying = false;
  if (m_store) {
    // No output runs: the streams are set up here, at the tempo and pitch asked for now.
    const float tempo = m_shared.tempoRatio.load(std::memory_order_relaxed);
    const float pitch = m_shared.pitchSemitones.load(std::memory_order_relaxed);
    m_primary->prepare(tempo, pitch);
    m_spare->prepare(tempo, pitch);
  }
  applySeek(0);
}

qint64 SoundChain::trackFrames() const { return m_store ? m_store->lengthFrames() : 0; }

void SoundChain::applySeek(qint64 frame) {
  const qint64 limit = m_store ? (m_store->complete() ? m_store->available() : m_store->lengthFrames()) : 0;
  frame = std::clamp<qint64>(frame, 0, std::max<qint64>(limit, 0));
  // A jump rendered but not yet heard never happened.
  const quint64 heard = m_shared.heard.load(std::memory_order_relaxed);
  m_jumps = heardJumpsOf(heard);
  m_jumpFade = m_jumpFadeLeft = 0;
  m_spare->stop();
  m_spareFor = -1;
  m_spareReady = false;
  if (m_store) {
    // A stream that says where its frames came from stays so for the track: looping switched
    // on again later then needs no restart.
    const bool tracked = m_loopOn || m_primary->tracked();
    m_primary->start(m_store.get(), frame, !neutral(m_tempo, m_pitch), tracked, m_tempo, m_pitch);
  } else {
    m_primary->stop();
  }
  if (m_store) m_store->setCursor(PcmStore::kSeek, -1);  // the stream's own cursor is there now
  m_finished = false;
  m_tailFrames = 0;
  m_fadeIn = kFadeFrames;
  setHistoryFloor(double(frame));
  m_shared.finished.store(false, std::memory_order_release);
  m_shared.heard.store(packHeard(frame, m_jumps), std::memory_order_release);
}

void SoundChain::readLoopRegion() {
  const quint64 word = m_shared.loopRegion.load(std::memory_order_acquire);
  if (word == m_loopWord) return;
  m_loopWord = word;
  m_loopOn = (word & 1u) != 0;
  m_loopStart = msToFrames(qint32(word >> 32));
  m_loopEnd = msToFrames(qint32((word >> 1) & 0x7FFFFFFFu));
  if (m_spareFor != m_loopStart && m_jumpFadeLeft == 0) {
    m_spare->stop();
    m_spareFor = -1;
    m_spareReady = false;
  }
}

void SoundChain::applyParameters() {
  const float tempo = m_shared.tempoRatio.load(std::memory_order_relaxed);
  const float pitch = m_shared.pitchSemitones.load(std::memory_order_relaxed);
  m_tempo = tempo;
  m_pitch = pitch;
  readLoopRegion();
  if (m_store && m_primary->active()) {
    const bool wantStretch = !neutral(tempo, pitch) || m_primary->stretching();
    // From a first change of tempo or pitch the stretcher carries the sound until the next
    // seek; a loop needs it to say where each frame came from.
    if (m_jumpFadeLeft == 0 && wantStretch &&
        (!m_primary->stretching() || (m_loopOn && !m_primary->tracked()))) {
      const qint64 at = qint64(std::llround(m_primary->nextPosition()));
      m_spare->stop();
      m_spareFor = -1;
      m_spareReady = false;
      // The sound goes on in the stretcher (one that says where its frames came from, for a
      // loop), crossfaded from the stream before, so that the change is heard as no gap or
      // click.
      m_spare->start(m_store.get(), at, true, m_loopOn, tempo, pitch);
      if (m_spare->ensure(2 * kJumpHalfFade) >= 2 * kJumpHalfFade) {
        m_jumpFade = m_jumpFadeLeft = 2 * kJumpHalfFade;
        m_fadeCountsJump = false;
      } else {
        m_spare->stop();
        m_fadeIn = kFadeFrames;
        m_primary->start(m_store.get(), at, true, m_loopOn, tempo, pitch);
      }
    }
  }
  m_primary->setParameters(tempo, pitch);
  m_spare->setParameters(tempo, pitch);
  const quint32 eq = m_shared.eqVersion.load(std::memory_order_acquire);
  if (eq != m_eqSeen) {
    m_eqSeen = eq;
    std::array<Equalizer::Band, kBands> bands;
    for (int i = 0; i < kBands; ++i) {
      bands[size_t(i)] = {m_shared.bandHz[size_t(i)].load(), m_shared.bandWidth[size_t(i)].load(),
                          m_shared.bandGain[size_t(i)].load(), m_shared.bandPlaced[size_t(i)].load()};
    }
    m_eq.configure(bands);
  }
}

namespace {

// Half the crossfade of a jump: shorter where the loop start, the loop's length or the
// track's end leave no room for a full one.
qint64 jumpHalf(qint64 start, qint64 end, qint64 length) {
  return std::max<qint64>(0, std::min<qint64>({kJumpHalfFade, start, (end - start) / 4, length - end}));
}

}  // namespace

// Makes the spare stream ready at the loop start while the loop end comes near, a little at
// a time, or all at once when the end is already here.
void SoundChain::primeSpare(bool now) {
  const qint64 length = trackFrames();
  if (!m_loopOn || m_loopStart >= m_loopEnd || m_loopEnd >= length) return;
  const double next = m_primary->nextPosition();
  if (next >= double(m_loopEnd)) return;
  const double ahead = kPrimeAhead * std::max(1.0f, m_tempo);
  if (!now && double(m_loopEnd) - next > ahead) return;
  if (m_spareFor != m_loopStart || !m_spare->active()) {
    const qint64 half = jumpHalf(m_loopStart, m_loopEnd, length);
    const bool stretch = m_primary->stretching();
    m_spare->start(m_store.get(), std::max<qint64>(0, m_loopStart - half - (stretch ? kPreroll : 0)),
                   stretch, m_primary->tracked(), m_tempo, m_pitch);
    m_spareFor = m_loopStart;
    m_spareReady = false;
  }
  if (m_spareReady) return;
  m_spare->ensure(1, now ? std::numeric_limits<int>::max() : 1);
  while (!spareAligned() && now) {
    if (m_spare->ensure(1) == 0) return;
  }
}

// Drops what the spare has before the crossfade's first frame; true once that frame is next.
bool SoundChain::spareAligned() {
  const qint64 half = jumpHalf(m_loopStart, m_loopEnd, trackFrames());
  const double from = double(m_loopStart - half);
  int drop = 0;
  while (drop < m_spare->ready() && m_spare->positionAt(drop) < from) ++drop;
  m_spare->take(drop, nullptr, nullptr);
  m_spareReady = m_spare->ready() > 0;
  return m_spareReady;
}

// The primary has reached atPosition, within half a crossfade of the loop end: the rest of
// the crossfade centres on the end, and the spare's side of it on the start.
void SoundChain::startJump(double atPosition) {
  const qint64 half = std::max<qint64>(0, std::min<qint64>(jumpHalf(m_loopStart, m_loopEnd, trackFrames()),
                                                           qint64(std::ceil(double(m_loopEnd) - atPosition))));
  // The spare starts its side as far before the loop start as the primary is before the end.
  const double from = double(m_loopStart - half);
  int drop = 0;
  while (drop < m_spare->ready() && m_spare->positionAt(drop) < from) ++drop;
  m_spare->take(drop, nullptr, nullptr);
  m_jumpFade = m_jumpFadeLeft = int(2 * half);
  m_fadeCountsJump = true;
  if (m_jumpFade == 0) {
    std::swap(m_primary, m_spare);
    m_spare->stop();
    m_spareFor = -1;
    m_spareReady = false;
    ++m_jumps;
  }
}

int SoundChain::produce(float* out, int frames) {
  if (!m_store || !m_primary->active()) return 0;
  m_blockPos.resize(size_t(frames));
  m_blockJumps.resize(size_t(frames));
  int done = 0;
  while (done < frames) {
    if (m_jumpFadeLeft > 0 && !m_spare->active()) m_jumpFade = m_jumpFadeLeft = 0;
    if (m_jumpFadeLeft > 0) {
      int n = std::min(frames - done, m_jumpFadeLeft);
      const int a = m_primary->ensure(n);
      const int b = m_spare->ensure(n);
      n = std::min(n, b);
      if (n <= 0) break;
      m_mix.assign(size_t(n) * kChannels, 0.0f);
      m_mixPos.resize(size_t(n));
      m_primary->take(std::min(n, a), out + size_t(done) * kChannels, m_blockPos.data() + done);
      for (int i = a; i < n; ++i) {
        out[size_t(done + i) * kChannels] = out[size_t(done + i) * kChannels + 1] = 0.0f;
        m_blockPos[size_t(done + i)] = double(m_loopEnd);
      }
      m_spare->take(n, m_mix.data(), m_mixPos.data());
      const int middle = m_jumpFade / 2;
      for (int i = 0; i < n; ++i) {
        const int k = m_jumpFade - m_jumpFadeLeft + i;
        const float w = 0.5f - 0.5f * std::cos(float(M_PI) * (float(k) + 0.5f) / float(m_jumpFade));
        float* f = out + size_t(done + i) * kChannels;
        f[0] = f[0] * (1.0f - w) + m_mix[size_t(i) * 2] * w;
        f[1] = f[1] * (1.0f - w) + m_mix[size_t(i) * 2 + 1] * w;
        if (k == middle && m_fadeCountsJump) ++m_jumps;
        // Heard before the jump, never past the end: the window would take that for a seek
        // beyond the loop and jump again.
        double& pos = m_blockPos[size_t(done + i)];
        if (k >= middle) {
          pos = m_mixPos[size_t(i)];
        } else if (m_fadeCountsJump) {
          pos = std::min(pos, double(m_loopEnd - 1));
        }
        m_blockJumps[size_t(done + i)] = m_jumps;
      }
      m_jumpFadeLeft -= n;
      done += n;
      if (m_jumpFadeLeft == 0) {
        std::swap(m_primary, m_spare);
        m_spare->stop();
        m_spareFor = -1;
        m_spareReady = false;
      }
      continue;
    }
    primeSpare(false);
    const int got = std::min(m_primary->ensure(frames - done), frames - done);
    if (got <= 0) break;
    int n = got;
    const qint64 length = trackFrames();
    if (m_loopOn && m_loopStart < m_loopEnd && m_loopEnd < length && m_primary->nextPosition() < double(m_loopEnd)) {
      const double from = double(m_loopEnd - jumpHalf(m_loopStart, m_loopEnd, length));
      int cut = 0;
      while (cut < n && m_primary->positionAt(cut) < from) ++cut;
      if (cut < n) {
        primeSpare(true);
        if (m_spareReady) {
          m_primary->take(cut, out + size_t(done) * kChannels, m_blockPos.data() + done);
          fillJumps(m_blockJumps.data() + done, cut, m_jumps);
          done += cut;
          startJump(m_primary->nextPosition());
          continue;
        }
      }
    }
    m_primary->take(n, out + size_t(done) * kChannels, m_blockPos.data() + done);
    fillJumps(m_blockJumps.data() + done, n, m_jumps);
    done += n;
  }
  return done;
}

void SoundChain::pushHistory(int frames) {
  // The block's own positions and jump counts, copied as they are; only the one heard is
  // rounded down, when it is looked up.
  size_t at = size_t(m_written % kHistoryFrames);
  for (int done = 0; done < frames;) {
    const int n = int(std::min<size_t>(size_t(frames - done), kHistoryFrames - at));
    std::memcpy(m_historyPos.data() + at, m_blockPos.data() + done, sizeof(double) * size_t(n));
    std::memcpy(m_historyJumps.data() + at, m_blockJumps.data() + done, sizeof(quint32) * size_t(n));
    done += n;
    at = (at + size_t(n)) & (kHistoryFrames - 1);
  }
  m_written += quint64(std::max(frames, 0));
}

double SoundChain::stillPosition() const {
  // Halted inside a loop jump's crossfade, the primary may already be past the loop end: the
  // sound is on the side the jump count says, as produce() reports it.
  if (m_jumpFadeLeft > 0 && m_fadeCountsJump) {
    if (m_jumpFade - m_jumpFadeLeft > m_jumpFade / 2) return m_spare->nextPosition();
    return std::min(m_primary->nextPosition(), double(m_loopEnd - 1));
  }
  return m_primary->nextPosition();
}

void SoundChain::setHistoryFloor(double position) {
  m_floorIndex = m_written;
  m_floor = {qint64(std::floor(position)), m_jumps};
}

SoundChain::Heard SoundChain::historyAt(quint64 index) const {
  const size_t at = size_t(index % kHistoryFrames);
  return {floorFrame(m_historyPos[at]), m_historyJumps[at]};
}

void SoundChain::publishHeard(int latencyFrames) {
  Heard h = m_floor;
  const quint64 latency = quint64(std::max(latencyFrames, 0));
  if (m_written > m_floorIndex) {
    if (latency == 0) {
      // Nothing between the render and the ear: the next frame is the one heard.
      const Heard last = historyAt(m_written - 1);
      h = {qint64(std::floor(m_primary->nextPosition())), last.jumps};
      if (m_jumpFadeLeft > 0) h = last;
    } else if (m_written >= latency && m_written - latency >= m_floorIndex) {
      h = historyAt(m_written - latency);
    }
  }
  h.frame = std::clamp<qint64>(h.frame, 0, trackFrames());
  m_shared.heard.store(packHeard(h.frame, h.jumps), std::memory_order_release);
}

void SoundChain::applyGain(float* out, int frames) {
  const float target = m_shared.volumeGain.load(std::memory_order_relaxed);
  if (m_gain == target && m_fadeIn == 0) {
    // The volume at rest: one factor for the block.
    if (target != 1.0f) scaleSamples(out, frames * kChannels, target);
    return;
  }
  for (int i = 0; i < frames; ++i) {
    if (m_gain < target) {
      m_gain = std::min(target, m_gain + kGainStep);
    } else if (m_gain > target) {
      m_gain = std::max(target, m_gain - kGainStep);
    }
    float g = m_gain;
    if (m_fadeIn > 0) {
      g *= float(kFadeFrames - m_fadeIn) / kFadeFrames;
      --m_fadeIn;
    }
    out[i * kChannels] *= g;
    out[i * kChannels + 1] *= g;
  }
}

bool SoundChain::render(float* out, int frames, int latencyFrames) {
  m_shared.renders.fetch_add(1, std::memory_order_acq_rel);
  const quint32 request = m_shared.seekRequest.load(std::memory_order_acquire);
  if (request != m_seekSeen) {
    const qint64 target = m_shared.seekTarget.load(std::memory_order_acquire);
    // A place the decoders have not reached, or that is being decoded again, is taken with its
    // first frames: until then the
    // sound goes on where it was (or stays silent if none was playing), never a gap.
    if (m_store) m_store->setCursor(PcmStore::kSeek, target);  // brought into memory if let go
    if (!m_waitForDecoder && m_store &&
        m_store->readyFrom(target) < std::min<qint64>(kSeekReadyFrames, m_store->lengthFrames() - target)) {
      if (!m_wasPlaying) {
        std::memset(out, 0, sizeof(float) * size_t(frames) * kChannels);
        return false;
      }
    } else {
      m_seekSeen = request;
      readLoopRegion();
      applySeek(target);
      m_shared.seekApplied.store(request, std::memory_order_release);
    }
  }
  applyParameters();
  std::memset(out, 0, sizeof(float) * size_t(frames) * kChannels);
  const bool playing = m_shared.transport.load(std::memory_order_acquire) == int(Transport::Playing);
  if (m_store && !playing && m_wasPlaying && !m_finished) {
    // A pause fades out over one short block instead of cutting the sound with a click.
    m_wasPlaying = false;
    const int produced = produce(out, frames);
    m_eq.process(out, produced);
    applyGain(out, produced);
    m_limiter.process(out, produced);
    for (int i = 0; i < produced; ++i) {
      const float g = 1.0f - float(i + 1) / float(produced);
      out[i * kChannels] *= g;
      out[i * kChannels + 1] *= g;
    }
    pushHistory(produced);
    setHistoryFloor(stillPosition());
    publishHeard(0);
    return true;
  }
  if (!m_store || !playing || m_finished) {
    m_wasPlaying = false;
    return false;
  }
  if (!m_wasPlaying) {
    m_wasPlaying = true;
    m_fadeIn = kFadeFrames;
    setHistoryFloor(stillPosition());
  }
  const int produced = produce(out, frames);
  m_eq.process(out, produced);
  applyGain(out, produced);
  m_limiter.process(out, produced);
  pushHistory(produced);
  publishHeard(latencyFrames);

  if (produced < frames && m_primary->drained() && m_jumpFadeLeft == 0) {
    // The last sound is out; once it has been heard, the song is done.
    m_tailFrames += frames - produced;
    if (m_tailFrames >= latencyFrames) {
      m_finished = true;
      m_shared.heard.store(packHeard(trackFrames(), m_jumps), std::memory_order_release);
      m_shared.finished.store(true, std::memory_order_release);
      if (m_onFinished) m_onFinished(m_shared.epoch.load(std::memory_order_acquire));
    }
  }
  return true;
}

}  // namespace brv::audio
