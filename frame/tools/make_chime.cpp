// Writes the shipped end sound of the stand-alone break timer: a short two-note chime
// ("ta-da") of soft bell tones, 44.1 kHz 16-bit stereo WAV, about 1.6 seconds long.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 1.6;

// A bell-like note: a few partials, the higher ones dying away sooner, with a soft attack
// so the note starts without a click.
void addBell(std::vector<double>& out, double startSeconds, double hz, double gain, double decay) {
  struct Partial {
    double ratio, level, decayScale;
  };
  const Partial partials[] = {{1.0, 1.0, 1.0}, {2.0, 0.35, 1.8}, {3.0, 0.12, 2.6}, {4.2, 0.05, 3.5}};
  const auto first = static_cast<size_t>(startSeconds * kRate);
  for (size_t i = first; i < out.size(); ++i) {
    const double t = double(i - first) / kRate;
    const double attack = std::min(1.0, t / 0.006);
    double v = 0;
    for (const Partial& p : partials)
      v += p.level * std::exp(-t * decay * p.decayScale) *
           std::sin(2 * std::numbers::pi * hz * p.ratio * t);
    out[i] += gain * attack * v;
  }
}

void put16(std::ofstream& f, uint16_t v) {
  const char b[2] = {char(v & 0xFF), char(v >> 8)};
  f.write(b, 2);
}

void put32(std::ofstream& f, uint32_t v) {
  put16(f, uint16_t(v & 0xFFFF));
  put16(f, uint16_t(v >> 16));
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: brv_make_chime FILE.wav\n");
    return 2;
  }
  std::vector<double> mono(static_cast<size_t>(kSeconds * kRate), 0.0);
  // "ta": a short G5; "da": a C major chord (C6, E6, G6) that rings out.
  addBell(mono, 0.00, 783.99, 0.55, 9.0);
  addBell(mono, 0.16, 1046.50, 0.45, 2.6);
  addBell(mono, 0.16, 1318.51, 0.30, 2.8);
  addBell(mono, 0.16, 1567.98, 0.25, 3.0);

  // The last 0.2 s fade to silence, so the sound ends cleanly; the peak sits at -4 dBFS.
  const size_t fade = size_t(0.2 * kRate);
  for (size_t i = 0; i < fade; ++i) mono[mono.size() - 1 - i] *= double(i) / double(fade);
  double peak = 0;
  for (double v : mono) peak = std::max(peak, std::abs(v));
  const double scale = peak > 0 ? 0.63 / peak : 0;

  const auto frames = uint32_t(mono.size());
  const uint32_t dataBytes = frames * 2 * 2;
  std::ofstream f(argv[1], std::ios::binary | std::ios::trunc);
  f.write("RIFF", 4);
  put32(f, 36 + dataBytes);
  f.write("WAVEfmt ", 8);
  put32(f, 16);
  put16(f, 1);  // PCM
  put16(f, 2);  // stereo
  put32(f, kRate);
  put32(f, kRate * 4);
  put16(f, 4);
  put16(f, 16);
  f.write("data", 4);
  put32(f, dataBytes);
  for (double v : mono) {
    const auto s = uint16_t(int16_t(std::lround(v * scale * 32767)));
    put16(f, s);
    put16(f, s);
  }
  f.close();
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
