#pragma once

// Sound files for the audio tests and benchmarks, made on the spot: tones through sox and
// lame, and click-and-bass tracks of a known tempo written sample by sample.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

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

// A sine tone as a 16-bit WAV file.
inline bool makeToneWav(const QString& path, double seconds, double hz, int rate = 44100,
                        int channels = 2, double amplitude = 0.5) {
  return runTool(QStringLiteral("sox"),
                 {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate),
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

}  // namespace brv::test
