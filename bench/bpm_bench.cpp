// BPM detection. Without arguments: generated click-and-bass tracks of known tempo, four
// minutes each, measured by the engine and by `soundstretch FILE -bpm`, with the wall and
// processor times of each.
// With arguments: one line per audio file, FILE<TAB>DURATION_MS<TAB>BPM<TAB>STORED, STORED being
// the whole BPM the library stores for it (0: no tempo found, nothing is stored).
#include "frame/frame_state.h"
#include "interfaces/audio/audio_engine.h"
#include "library_window/grid_bpm_scan.h"
#include "tests/interfaces/audio_fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include <sys/resource.h>

using namespace brv;
using namespace brv::audio;

namespace {

struct Measure {
  qint32 durationMs = 0;
  float bpm = 0;
  double ms = 0;     // from the load to the result
  double cpuMs = 0;  // processor time meanwhile, all threads
  bool ok = false;
};

// Processor time, user and system, of this process or of its finished children.
double cpuMs(int who) {
  rusage u{};
  getrusage(who, &u);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

Measure measure(const QString& path) {
  AudioEngineOptions options;
  options.silentOnly = true;
  AudioEngine e(AudioUse::BpmOnly, options);
  e.InitializePlayers(0);
  Measure m;
  QEventLoop loop;
  QObject::connect(&e, &AudioPlayer::BpmDetected, &loop, [&](float bpm) {
    m.bpm = bpm;
    m.ok = true;
    loop.quit();
  });
  QElapsedTimer t;
  t.start();
  const double cpuFrom = cpuMs(RUSAGE_SELF);
  if (e.LoadSound(path) != 0) return m;
  e.BpmMeasureSwitch(0);
  e.RequestBpmDetection();
  e.BpmMeasureSwitch(1);
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  loop.exec();
  m.ms = double(t.nsecsElapsed()) / 1e6;
  m.cpuMs = cpuMs(RUSAGE_SELF) - cpuFrom;
  e.waitUntilDecoded();
  m.durationMs = e.GetSoundDuration();
  return m;
}

// soundstretch's own measurement and the times it takes.
struct Theirs {
  double bpm = 0;
  double ms = 0;
  double cpuMs = 0;
};

Theirs soundstretchBpm(const QString& wav) {
  QProcess p;
  QElapsedTimer t;
  t.start();
  const double cpuFrom = cpuMs(RUSAGE_CHILDREN);
  p.start(QStringLiteral("soundstretch"), {wav, QStringLiteral("-bpm")});
  p.waitForFinished(120000);
  Theirs theirs;
  theirs.ms = double(t.nsecsElapsed()) / 1e6;
  theirs.cpuMs = cpuMs(RUSAGE_CHILDREN) - cpuFrom;
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
  const auto match = QRegularExpression(QStringLiteral("Detected BPM rate ([0-9.]+)")).match(out);
  if (match.hasMatch()) theirs.bpm = match.captured(1).toDouble();
  return theirs;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  resetFrameState(dir.path());
  const QStringList files = app.arguments().mid(1);
  if (!files.isEmpty()) {
    for (const QString& file : files) {
      const Measure m = measure(file);
      const qint16 stored = m.ok && m.bpm >= 1 ? bpmResultOf(m.bpm) : 0;
      std::printf("%s\t%d\t%.1f\t%d\n", qPrintable(file), m.durationMs, double(m.bpm), int(stored));
    }
    return 0;
  }
  int misses = 0;
  for (double bpm : {96.0, 112.0, 124.0, 128.0, 132.0, 150.0}) {
    const QString wav = dir.filePath(QStringLiteral("beat%1.wav").arg(bpm));
    if (!test::writeWav(wav, test::clickAndBass(bpm, 240))) return 1;
    const Measure ours = measure(wav);
    const Theirs theirs = soundstretchBpm(wav);
    const bool within = ours.ok && std::fabs(ours.bpm - bpm) <= 1.0;
    if (!within || ours.ms > theirs.ms) ++misses;
    std::printf("bpm %.0f: ours %.2f in %.0f ms (CPU %.0f ms), soundstretch %.2f in %.0f ms (CPU %.0f ms)%s\n",
                bpm, double(ours.bpm), ours.ms, ours.cpuMs, theirs.bpm, theirs.ms, theirs.cpuMs,
                within ? "" : "  MISS");
  }
  std::printf("[targets: every result within 1 BPM, ours no slower than soundstretch] %s\n",
              misses ? "missed" : "met");
  return 0;
}
