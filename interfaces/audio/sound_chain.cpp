/*
 * Renders the decoded track block by block. Each render() first takes a pending seek and the
 * current parameters, then pulls frames straight from the store or through SoundTouch, and passes
 * them through equalizer, volume and limiter in that order. Requests come in and the heard
 * position goes out through the atomics of ChainShared; the other state is unguarded, so
 * setTrack() must not overlap a render. m_readFrame is the next frame taken from the store and
 * m_outPos the track frame of the next output; they part while the stretcher holds sound.
 */
#include "interfaces/audio/sound_chain.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brv::audio {
namespace {

constexpr int kFadeFrames = 128;        // declicks a start, a resume or a jump
constexpr int kFeedFrames = 2048;       // frames handed to the stretcher at a time
constexpr float kLimit = 0.98f;
constexpr float kGainStep = 1.0f / (0.010f * kSampleRate);  // a full volume change in 10 ms

bool neutral(float tempo, float pitch) { return tempo == 1.0f && pitch == 0.0f; }

}  // namespace

void Equalizer::configure(const std::array<Band, kBands>& bands) {
  m_activeCount = 0;
  for (int i = 0; i < kBands; ++i) {
    const Band& band = bands[size_t(i)];
    Filter& f = m_filters[size_t(i)];
    // A centre of 21609 Hz or more is left out: near half the sample rate sin(w0) nears zero, and
    // the width formula below divides by it.
    const bool on = band.placed && band.gainDb != 0.0f && band.hz > 0 &&
                    band.hz < 0.49f * kSampleRate && band.widthSemitones > 0;
    if (!on) {
      f.on = false;
      continue;
    }
    // A peaking filter of the given width in octaves around its centre.
    const double a = std::pow(10.0, band.gainDb / 40.0);
    const double w0 = 2.0 * M_PI * band.hz / kSampleRate;
    const double octaves = band.widthSemitones / 12.0;
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
    const double a0 = 1.0 + alpha / a;
    // The gain at the centre comes out as a squared: +6 dB gives a = 10^(6/40), about 1.41, and so
    // a gain of about 2.
    f.b0 = (1.0 + alpha * a) / a0;
    f.b1 = -2.0 * std::cos(w0) / a0;
    f.b2 = (1.0 - alpha * a) / a0;
    f.a1 = f.b1;
    f.a2 = (1.0 - alpha / a) / a0;
    // Only a band that was off starts with empty history; clearing a running one at each change
    // could click.
    if (!f.on) {
      std::fill(std::begin(f.z1), std::end(f.z1), 0.0);
      std::fill(std::begin(f.z2), std::end(f.z2), 0.0);
    }
    f.on = true;
    ++m_activeCount;
  }
}

void Equalizer::process(float* samples, int frames) {
  if (m_activeCount == 0) return;
  // Both channels as one pair, and every band per frame, so that the filters' dependency
  // chains overlap instead of waiting on each other.
  typedef double Pair __attribute__((vector_size(16)));
  struct Active {
    Pair b0, b1, b2, a1, a2, z1, z2;
  } active[kBands];
  int n = 0;
  for (const Filter& f : m_filters) {
    if (!f.on) continue;
    active[n++] = {Pair{f.b0, f.b0}, Pair{f.b1, f.b1}, Pair{f.b2, f.b2}, Pair{f.a1, f.a1},
                   Pair{f.a2, f.a2}, Pair{f.z1[0], f.z1[1]}, Pair{f.z2[0], f.z2[1]}};
  }
  for (int i = 0; i < frames; ++i) {
    Pair x = {samples[2 * i], samples[2 * i + 1]};
    for (int k = 0; k < n; ++k) {
      Active& f = active[k];
      const Pair y = f.b0 * x + f.z1;
      f.z1 = f.b1 * x - f.a1 * y + f.z2;
      f.z2 = f.b2 * x - f.a2 * y;
      x = y;
    }
    samples[2 * i] = float(x[0]);
    samples[2 * i + 1] = float(x[1]);
  }
  // The history goes back in the order it was gathered, skipping the same filters, so that n meets
  // the same band and the next block continues smoothly.
  n = 0;
  for (Filter& f : m_filters) {
    if (!f.on) continue;
    f.z1[0] = active[n].z1[0];
    f.z1[1] = active[n].z1[1];
    f.z2[0] = active[n].z2[0];
    f.z2[1] = active[n].z2[1];
    ++n;
  }
}

void Limiter::process(float* samples, int frames) {
  // About 100 ms to recover after a peak.
  constexpr float kRelease = 1.0f / (0.100f * kSampleRate);
  for (int i = 0; i < frames; ++i) {
    float* frame = samples + i * kChannels;
    const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
    // The gain drops at once to what brings this peak to the limit: a peak of 1.96 gives 0.5,
    // which then needs 2205 frames, 50 ms, to climb back to 1.
    if (peak * m_gain > kLimit) {
      m_gain = kLimit / peak;
    } else if (m_gain < 1.0f) {
      m_gain = std::min(1.0f, m_gain + kRelease);
    }
    // One gain for both channels keeps the stereo balance. The clamp catches a frame where the
    // release step has just lifted the gain slightly too far.
    frame[0] = std::clamp(frame[0] * m_gain, -kLimit, kLimit);
    frame[1] = std::clamp(frame[1] * m_gain, -kLimit, kLimit);
  }
}

SoundChain::SoundChain(ChainShared& shared)
    : m_shared(shared), m_stretch(std::make_unique<soundtouch::SoundTouch>()) {
  m_stretch->setSampleRate(kSampleRate);
  m_stretch->setChannels(kChannels);
  m_feed.resize(size_t(kFeedFrames) * kChannels);
  m_gain = m_shared.volumeGain.load();
}

SoundChain::~SoundChain() = default;

void SoundChain::setTrack(std::shared_ptr<PcmStore> store) {
  m_store = std::move(store);
  // A seek asked of the previous track counts as taken, or the next render would jump in the new
  // one.
  m_seekSeen = m_shared.seekRequest.load(std::memory_order_acquire);
  m_shared.seekApplied.store(m_seekSeen, std::memory_order_release);
  m_wasPlaying = false;
  applySeek(0);
}

qint64 SoundChain::trackFrames() const { return m_store ? m_store->lengthFrames() : 0; }

bool SoundChain::sourceExhausted() const {
  // complete() is asked first: once it is true, the count of available frames is final.
  return m_store->complete() && m_readFrame >= m_store->available();
}

// Sound still inside the stretcher belongs to the old place and is dropped; direct reading resumes
// until applyParameters() finds a tempo or pitch that needs the stretcher. Clearing both finished
// flags lets a song that ended play again.
void SoundChain::applySeek(qint64 frame) {
  const qint64 limit = m_store ? (m_store->complete() ? m_store->available() : m_store->lengthFrames()) : 0;
  m_readFrame = std::clamp<qint64>(frame, 0, std::max<qint64>(limit, 0));
  m_outPos = double(m_readFrame);
  m_floor = m_outPos;
  m_stretch->clear();
  m_stretching = false;
  m_flushed = false;
  m_finished = false;
  m_tailFrames = 0;
  m_fadeIn = kFadeFrames;
  m_shared.finished.store(false, std::memory_order_release);
  m_shared.heardFrame.store(m_readFrame, std::memory_order_release);
}

void SoundChain::applyParameters() {
  const float tempo = m_shared.tempoRatio.load(std::memory_order_relaxed);
  const float pitch = m_shared.pitchSemitones.load(std::memory_order_relaxed);
  if (tempo != m_tempo) {
    m_tempo = tempo;
    m_stretch->setTempo(tempo);
  }
  if (pitch != m_pitch) {
    m_pitch = pitch;
    m_stretch->setPitchSemiTones(pitch);
  }
  if (!m_stretching && !neutral(m_tempo, m_pitch)) {
    // From here the stretcher carries the sound; it keeps it until the next jump.
    m_stretch->clear();
    m_stretching = true;
    m_flushed = false;
    m_outPos = double(m_readFrame);
  }
  const quint32 eq = m_shared.eqVersion.load(std::memory_order_acquire);
  // m_eqSeen starts at ~0u and eqVersion at 0, so the first block loads the bands too.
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

int SoundChain::produceDirect(float* out, int frames) {
  while (m_waitForDecoder && !m_store->complete() && m_store->available() - m_readFrame < frames) {
    m_store->waitForMore(m_store->available());
  }
  const qint64 have = m_store->available() - m_readFrame;
  const int n = int(std::clamp<qint64>(have, 0, frames));
  if (n > 0) m_store->readFloat(m_readFrame, n, out);
  m_readFrame += n;
  m_outPos = double(m_readFrame);
  return n;
}

int SoundChain::produceStretched(float* out, int frames) {
  while (int(m_stretch->numSamples()) < frames && !m_flushed) {
    const qint64 have = m_store->available() - m_readFrame;
    if (have <= 0) {
      if (!m_store->complete()) {
        if (!m_waitForDecoder) break;  // the decoder is behind; try again next block
        m_store->waitForMore(m_store->available());
        continue;
      }
      m_stretch->flush();
      m_flushed = true;
      break;
    }
    const int n = int(std::min<qint64>(have, kFeedFrames));
    m_store->readFloat(m_readFrame, n, m_feed.data());
    m_stretch->putSamples(m_feed.data(), uint(n));
    m_readFrame += n;
  }
  const int n = int(m_stretch->receiveSamples(out, uint(frames)));
  // Output is counted in track time: 512 frames at a tempo of 1.25 move the position on by 640.
  // Pitch does not enter, as it leaves the length alone.
  m_outPos += double(n) * m_tempo;
  return n;
}

int SoundChain::produce(float* out, int frames) {
  return m_stretching ? produceStretched(out, frames) : produceDirect(out, frames);
}

void SoundChain::applyGain(float* out, int frames) {
  const float target = m_shared.volumeGain.load(std::memory_order_relaxed);
  for (int i = 0; i < frames; ++i) {
    // The gain moves by at most 1/441 a frame, so a jump from 0 to 1 takes 441 frames; min and max
    // stop it exactly on the target.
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
  // The request is read before the target, so the target is that request's or a later one's.
  // Several requests between two blocks make one jump.
  const quint32 request = m_shared.seekRequest.load(std::memory_order_acquire);
  if (request != m_seekSeen) {
    m_seekSeen = request;
    applySeek(m_shared.seekTarget.load(std::memory_order_acquire));
    m_shared.seekApplied.store(request, std::memory_order_release);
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
      // The factor reaches 0 on the last frame produced, so the silence after it joins without a
      // step.
      const float g = 1.0f - float(i + 1) / float(produced);
      out[i * kChannels] *= g;
      out[i * kChannels + 1] *= g;
    }
    m_floor = m_outPos;
    m_shared.heardFrame.store(std::min<qint64>(qint64(m_outPos), trackFrames()),
                              std::memory_order_release);
    return true;
  }
  if (!m_store || !playing || m_finished) {
    m_wasPlaying = false;
    if (m_store && !m_finished) {
      m_shared.heardFrame.store(std::min<qint64>(qint64(m_outPos), trackFrames()),
                                std::memory_order_release);
    }
    return false;
  }
  if (!m_wasPlaying) {
    m_wasPlaying = true;
    m_fadeIn = kFadeFrames;
    m_floor = m_outPos;
  }
  const int produced = produce(out, frames);
  m_eq.process(out, produced);
  applyGain(out, produced);
  m_limiter.process(out, produced);

  // What is heard now was rendered latencyFrames ago: 2205 frames at tempo 2 put it 4410 track
  // frames behind m_outPos.
  const double heard = std::max(m_floor, m_outPos - double(latencyFrames) * m_tempo);
  m_shared.heardFrame.store(std::min<qint64>(qint64(heard), trackFrames()), std::memory_order_release);

  if (produced < frames && sourceExhausted() && (!m_stretching || m_flushed)) {
    // The last sound is out; once it has been heard, the song is done.
    m_tailFrames += frames - produced;
    // With a latency of 1024 and blocks of 512, the last of which gave 200 frames, the tail counts
    // 312, 824, 1336, and the third block ends the song. m_finished then makes later blocks return
    // early, so the handler runs once, inside this call, until a seek or a new track clears it.
    if (m_tailFrames >= latencyFrames) {
      m_finished = true;
      m_outPos = double(trackFrames());
      m_shared.heardFrame.store(trackFrames(), std::memory_order_release);
      m_shared.finished.store(true, std::memory_order_release);
      if (m_onFinished) m_onFinished(m_shared.epoch.load(std::memory_order_acquire));
    }
  }
  return true;
}

}  // namespace brv::audio
