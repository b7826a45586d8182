#pragma once

// Sound files for the audio tests and benchmarks, made on the spot: tones through sox and
// lame, and click-and-bass tracks of a known tempo written sample by sample.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace brv::test {

inline bool runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return false;
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A sine tone as a 16-bit WAV file, the same bytes on every run: sox dithers down to 16 bits
// with noise seeded from the clock unless told to repeat (-R), and the bytes of a file cut
// short decide which demuxer claims it.
inline bool makeToneWav(const QString& path, double seconds, double hz, int rate = 44100,
                        int channels = 2, double amplitude = 0.5) {
  return runTool(QStringLiteral("sox"),
                 {QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate),
                  QStringLiteral("-c"), QString::number(channels), QStringLiteral("-b"),
                  QStringLiteral("16"), path, QStringLiteral("synth"), QString::number(seconds),
                  QStringLiteral("sine"), QString::number(hz), QStringLiteral("vol"),
                  QString::number(amplitude)});
}

inline bool wavToMp3(const QString& wav, const QString& mp3) {
  return runTool(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3});
}

inline bool wavToOgg(const QString& wav, const QString& ogg) {
  return runTool(QStringLiteral("sox"), {wav, ogg});
}

// 44.1 kHz stereo 16-bit WAV from interleaved samples.
inline bool writeWav(const QString& path, const std::vector<int16_t>& samples, int rate = 44100) {
  QByteArray b;
  auto u32 = [&](quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](quint16 v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
  };
  const quint32 data = quint32(samples.size() * 2);
  b.append("RIFF");
  u32(36 + data);
  b.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(2);
  u32(quint32(rate));
  u32(quint32(rate) * 4);
  u16(4);
  u16(16);
  b.append("data");
  u32(data);
  b.append(reinterpret_cast<const char*>(samples.data()), qsizetype(data));
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

// A dance-floor pulse: a short click and a decaying bass note on every beat.
inline std::vector<int16_t> clickAndBass(double bpm, double seconds, int rate = 44100) {
  const auto frames = size_t(seconds * rate);
  std::vector<int16_t> out(frames * 2, 0);
  const double beat = 60.0 / bpm;
  for (int k = 0; k * beat < seconds; ++k) {
    const auto start = size_t(std::llround(k * beat * rate));
    for (size_t i = 0; i < size_t(0.15 * rate) && start + i < frames; ++i) {
      const double t = double(i) / rate;
      double v = 0.5 * std::sin(2 * M_PI * 55 * t) * std::exp(-t * 25);
      if (t < 0.01) v += 0.4 * std::sin(2 * M_PI * 2000 * t) * (1 - t / 0.01);
      const auto s = int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 30000));
      out[(start + i) * 2] = s;
      out[(start + i) * 2 + 1] = s;
    }
  }
  return out;
}

// The frequency of a steady tone, from its upward zero crossings (left channel).
inline double toneFrequency(const std::vector<float>& interleaved, int rate = 44100) {
  int first = -1, last = -1, crossings = 0;
  const int frames = int(interleaved.size() / 2);
  for (int i = 1; i < frames; ++i) {
    if (interleaved[size_t(i - 1) * 2] < 0 && interleaved[size_t(i) * 2] >= 0) {
      if (first < 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return double(crossings - 1) * rate / double(last - first);
}

// A track whose right channel tells, in every sample, which frame of the track it is: a ramp
// over 32768 frames at half scale (the left channel holds a tone). What an output captures
// of it shows where each stretched or looped frame came from.
constexpr int kRampFrames = 32768;
inline std::vector<int16_t> positionRampTrack(double seconds, double toneHz = 440, int rate = 44100) {
  const auto frames = size_t(seconds * rate);
  std::vector<int16_t> out(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    out[i * 2] = int16_t(std::lround(0.3 * 32767 * std::sin(2 * M_PI * toneHz * double(i) / rate)));
    out[i * 2 + 1] = int16_t(int(i % kRampFrames) - kRampFrames / 2);
  }
  return out;
}

// Where a loop jump landed, in ms of track time: the last frame played before the jump
// against the loop end, and the first after it against the loop start (positive = late).
// Across a crossfade the jump is its middle, each side extrapolated from its last clean frame.
struct JumpLanding {
  double endMs = 0;
  double startMs = 0;
  size_t atFrame = 0;  // in the captured stream
};

inline std::vector<JumpLanding> loopLandings(const std::vector<float>& interleaved, qint64 startFrame,
                                             qint64 endFrame, int rate = 44100) {
  const size_t frames = interleaved.size() / 2;
  auto ramp = [&](size_t k) {
    return int(std::lround(double(interleaved[k * 2 + 1]) * 32768.0)) + kRampFrames / 2;
  };
  auto wrap = [](qint64 d) {
    d %= kRampFrames;
    if (d >= kRampFrames / 2) d -= kRampFrames;
    if (d < -kRampFrames / 2) d += kRampFrames;
    return d;
  };
  auto near = [&](size_t k, qint64 point) { return point + wrap(ramp(k) - point); };
  const qint64 window = rate / 20;  // 50 ms either side of a point
  auto steady = [&](size_t k) { return k + 1 < frames && std::llabs(wrap(ramp(k + 1) - ramp(k)) - 1) <= 3; };
  // Clean for a while: not the fade of a pause or a start.
  auto clean = [&](size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) {
      if (!steady(i)) return false;
    }
    return true;
  };
  std::vector<JumpLanding> out;
  size_t k = 0;
  while (k + 1 < frames) {
    // A clean frame by the loop end, then frames that are no clean run, then one by the start.
    if (!steady(k) || std::llabs(near(k, endFrame) - endFrame) > window) {
      ++k;
      continue;
    }
    size_t b = k + 1;
    while (b < frames && !steady(b) && b - k < size_t(rate / 100)) ++b;
    if (b >= frames || b == k + 1 || !clean(b, 32) || k < 32 || !clean(k - 32, 32) ||
        std::llabs(near(b, startFrame) - startFrame) > window) {
      ++k;
      continue;
    }
    const double middle = double(k + b) / 2.0;
    JumpLanding j;
    j.endMs = (double(near(k, endFrame)) + (middle - double(k)) - double(endFrame)) * 1000.0 / rate;
    j.startMs = (double(near(b, startFrame)) - (double(b) - middle) - double(startFrame)) * 1000.0 / rate;
    j.atFrame = size_t(middle);
    out.push_back(j);
    k = b;
  }
  return out;
}

// The largest step between neighbouring left samples from frame `from` on, for count frames:
// a click shows as a step far above the tone's own.
inline float largestStep(const std::vector<float>& interleaved, size_t from, size_t count) {
  float worst = 0;
  const size_t frames = interleaved.size() / 2;
  for (size_t i = from + 1; i < std::min(frames, from + count); ++i) {
    worst = std::max(worst, std::fabs(interleaved[i * 2] - interleaved[(i - 1) * 2]));
  }
  return worst;
}

}  // namespace brv::test
