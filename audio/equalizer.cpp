#include "audio/equalizer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BRV_EQ_WAVEFRONT 1
#endif

namespace brv::audio {
namespace {

constexpr float kLimit = 0.98f;

#ifdef BRV_EQ_WAVEFRONT

// Two bands by two channels in one vector of four doubles: vector v holds band v and band
// v + V. A frame goes through the bands one after the other, so one vector cannot hold a
// frame's bands; band k works on frame t - k, and each step hands every band's output on to
// the next band, which sits in the same lanes of the next vector (the last vector's low half
// goes on to the first one's high half). All bands then work at once, in one pass, each frame
// in the same order of operations as band after band.
template <int V>
struct Wave {
  __m256d b0[V], b1[V], b2[V], a2[V], z1[V], z2[V], y[V];
};

// Vector v of a step in which the bands Lo..Hi have a frame; the others keep their state.
// From the last vector down, so that each takes the outputs of the step before.
template <int V, int Lo, int Hi, int v>
__attribute__((target("avx2,fma"), always_inline)) inline void bandStep(Wave<V>& w, __m256d first) {
  if constexpr (v >= 0) {
    constexpr bool low = v >= Lo && v <= Hi, high = v + V >= Lo && v + V <= Hi;
    if constexpr (low || high) {
      __m256d x = first;
      if constexpr (v > 0) x = w.y[v - 1];
      const __m256d out = _mm256_fmadd_pd(w.b0[v], x, w.z1[v]);
      // b1 x - a1 out with a1 = b1: one multiply, on the adder's side.
      const __m256d n1 = _mm256_fmadd_pd(w.b1[v], _mm256_sub_pd(x, out), w.z2[v]);
      const __m256d n2 = _mm256_fnmadd_pd(w.a2[v], out, _mm256_mul_pd(w.b2[v], x));
      w.y[v] = out;
      if constexpr (low && high) {
        w.z1[v] = n1;
        w.z2[v] = n2;
      } else {
        constexpr int kTaken = low ? 0x3 : 0xC;
        w.z1[v] = _mm256_blend_pd(w.z1[v], n1, kTaken);
        w.z2[v] = _mm256_blend_pd(w.z2[v], n2, kTaken);
      }
    }
    bandStep<V, Lo, Hi, v - 1>(w, first);
  }
}

// A frame goes in (in, unless null) and the last band's frame of 2V - 1 steps before comes out.
template <int V, int Lo, int Hi>
__attribute__((target("avx2,fma"), always_inline)) inline void waveStep(Wave<V>& w, const float* in, float* out) {
  __m128d x = _mm_setzero_pd();
  if (in) x = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in))));
  const __m256d first = _mm256_permute2f128_pd(_mm256_castpd128_pd256(x), w.y[V - 1], 0x20);
  bandStep<V, Lo, Hi, V - 1>(w, first);
  if (out) {
    const __m128 f = _mm_cvtpd_ps(_mm256_extractf128_pd(w.y[V - 1], 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_castps_si128(f));
  }
}

// While the first bands fill (step T: bands 0..T have a frame) and the last ones drain (step
// frames - 1 + D: bands D.. have one), each step's bands are known when compiling.
template <int V, int... T>
__attribute__((target("avx2,fma"), always_inline)) inline void fillWave(Wave<V>& w, const float* samples,
                                                                         std::integer_sequence<int, T...>) {
  (waveStep<V, 0, T>(w, samples + 2 * T, nullptr), ...);
}

template <int V, int... D>
__attribute__((target("avx2,fma"), always_inline)) inline void drainWave(Wave<V>& w, float* samples, int frames,
                                                                          std::integer_sequence<int, D...>) {
  (waveStep<V, D + 1, 2 * V - 1>(w, nullptr, samples + 2 * (frames + D + 1 - 2 * V)), ...);
}

// `bands` holds 2V filters, the last of which may be a pass-through; `real` are not. At least
// 2V - 1 frames.
template <int V, typename Filter>
__attribute__((target("avx2,fma"))) void wavefront(Filter* const* bands, int real, float* samples, int frames) {
  constexpr int kSlots = 2 * V;
  Wave<V> w;
  for (int v = 0; v < V; ++v) {
    const Filter& p = *bands[v];
    const Filter& q = *bands[v + V];
    w.b0[v] = _mm256_setr_pd(p.b0, p.b0, q.b0, q.b0);
    w.b1[v] = _mm256_setr_pd(p.b1, p.b1, q.b1, q.b1);
    w.b2[v] = _mm256_setr_pd(p.b2, p.b2, q.b2, q.b2);
    w.a2[v] = _mm256_setr_pd(p.a2, p.a2, q.a2, q.a2);
    w.z1[v] = _mm256_setr_pd(p.z1[0], p.z1[1], q.z1[0], q.z1[1]);
    w.z2[v] = _mm256_setr_pd(p.z2[0], p.z2[1], q.z2[0], q.z2[1]);
    w.y[v] = _mm256_setzero_pd();
  }
  fillWave<V>(w, samples, std::make_integer_sequence<int, kSlots - 1>());
  for (int t = kSlots - 1; t < frames; ++t) {
    waveStep<V, 0, kSlots - 1>(w, samples + 2 * t, samples + 2 * (t - (kSlots - 1)));
  }
  drainWave<V>(w, samples, frames, std::make_integer_sequence<int, kSlots - 1>());
  for (int v = 0; v < V; ++v) {
    alignas(32) double s1[4], s2[4];
    _mm256_store_pd(s1, w.z1[v]);
    _mm256_store_pd(s2, w.z2[v]);
    for (int h = 0; h < 2 && v + h * V < real; ++h) {
      Filter& f = *bands[v + h * V];
      f.z1[0] = s1[2 * h], f.z1[1] = s1[2 * h + 1];
      f.z2[0] = s2[2 * h], f.z2[1] = s2[2 * h + 1];
    }
  }
}

bool haveWavefront() {
  static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return have;
}

#endif

}  // namespace

void Equalizer::configure(const std::array<Band, kBands>& bands) {
  m_activeCount = 0;
  for (int i = 0; i < kBands; ++i) {
    const Band& band = bands[size_t(i)];
    Filter& f = m_filters[size_t(i)];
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
    f.b0 = (1.0 + alpha * a) / a0;
    f.b1 = -2.0 * std::cos(w0) / a0;
    f.b2 = (1.0 - alpha * a) / a0;
    f.a2 = (1.0 - alpha / a) / a0;
    if (!f.on) {
      std::fill(std::begin(f.z1), std::end(f.z1), 0.0);
      std::fill(std::begin(f.z2), std::end(f.z2), 0.0);
    }
    f.on = true;
    ++m_activeCount;
  }
}

void Equalizer::process(float* samples, int frames) {
  if (m_activeCount == 0 || frames <= 0) return;
#ifdef BRV_EQ_WAVEFRONT
  // A block shorter than the pipe of bands goes frame by frame.
  const int vectors = (m_activeCount + 1) / 2;
  if (haveWavefront() && frames >= 2 * vectors - 1) {
    Filter passThrough;  // b0 1, the rest 0: passes the sound on and its state stays 0
    Filter* active[kBands + 1];
    int n = 0;
    for (Filter& f : m_filters) {
      if (f.on) active[n++] = &f;
    }
    active[n] = &passThrough;
    static_assert(kBands <= 10, "one pass holds at most five vectors of bands");
    switch (vectors) {
      case 1: wavefront<1>(active, n, samples, frames); break;
      case 2: wavefront<2>(active, n, samples, frames); break;
      case 3: wavefront<3>(active, n, samples, frames); break;
      case 4: wavefront<4>(active, n, samples, frames); break;
      default: wavefront<5>(active, n, samples, frames); break;
    }
    return;
  }
#endif
  processPairs(samples, frames);
}

void Equalizer::processPairs(float* samples, int frames) {
  // Both channels as one pair, and every band per frame, so that the filters' dependency
  // chains overlap instead of waiting on each other.
  typedef double Pair __attribute__((vector_size(16)));
  struct Active {
    Pair b0, b1, b2, a2, z1, z2;
  } active[kBands];
  int n = 0;
  for (const Filter& f : m_filters) {
    if (!f.on) continue;
    active[n++] = {Pair{f.b0, f.b0}, Pair{f.b1, f.b1}, Pair{f.b2, f.b2}, Pair{f.a2, f.a2},
                   Pair{f.z1[0], f.z1[1]}, Pair{f.z2[0], f.z2[1]}};
  }
  for (int i = 0; i < frames; ++i) {
    Pair x = {samples[2 * i], samples[2 * i + 1]};
    for (int k = 0; k < n; ++k) {
      Active& f = active[k];
      const Pair y = f.b0 * x + f.z1;
      f.z1 = f.b1 * (x - y) + f.z2;
      f.z2 = f.b2 * x - f.a2 * y;
      x = y;
    }
    samples[2 * i] = float(x[0]);
    samples[2 * i + 1] = float(x[1]);
  }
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

void Equalizer::processBandByBand(float* samples, int frames) {
  std::vector<double> x(size_t(frames) * kChannels);
  for (size_t i = 0; i < x.size(); ++i) x[i] = samples[i];
  for (Filter& f : m_filters) {
    if (!f.on) continue;
    for (int i = 0; i < frames; ++i) {
      for (int c = 0; c < kChannels; ++c) {
        double& s = x[size_t(i) * kChannels + size_t(c)];
        const double y = f.b0 * s + f.z1[c];
        f.z1[c] = f.b1 * s - f.b1 * y + f.z2[c];  // a1 = b1
        f.z2[c] = f.b2 * s - f.a2 * y;
        s = y;
      }
    }
  }
  for (size_t i = 0; i < x.size(); ++i) samples[i] = float(x[i]);
}

namespace {

float peakOf(const float* samples, int count) {
  int i = 0;
  float peak = 0;
#ifdef BRV_EQ_WAVEFRONT
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  __m128 m = _mm_setzero_ps();
  for (; i + 4 <= count; i += 4) m = _mm_max_ps(m, _mm_and_ps(_mm_loadu_ps(samples + i), magnitude));
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, m);
  peak = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
#endif
  for (; i < count; ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

}  // namespace

void Limiter::process(float* samples, int frames) {
  // About 100 ms to recover after a peak.
  constexpr float kRelease = 1.0f / (0.100f * kSampleRate);
  // Most blocks hold no peak and find the limiter at rest: they pass as they are.
  if (m_gain == 1.0f && peakOf(samples, frames * kChannels) <= kLimit) return;
  for (int i = 0; i < frames; ++i) {
    float* frame = samples + i * kChannels;
    const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
    if (peak * m_gain > kLimit) {
      m_gain = kLimit / peak;
    } else if (m_gain < 1.0f) {
      m_gain = std::min(1.0f, m_gain + kRelease);
    }
    frame[0] = std::clamp(frame[0] * m_gain, -kLimit, kLimit);
    frame[1] = std::clamp(frame[1] * m_gain, -kLimit, kLimit);
  }
}

}  // namespace brv::audio
