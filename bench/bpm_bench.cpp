// BPM detection. Without arguments: dance music of known tempo (General-MIDI songs rendered
// with the program's own MIDI path, as WAV and MP3, two minutes each, and a tone and noise
// that have no beat), measured by the engine and by `aubio tempo FILE`, with the wall and
// processor times of each and the count of exact results.
// With arguments: one line per audio file, FILE<TAB>DURATION_MS<TAB>BPM<TAB>STORED, STORED being
// the whole BPM the library stores for it (0: no tempo found, nothing is stored).
#include "frame/frame_state.h"
#include "audio/audio_engine.h"
#include "library_window/bpm_measure.h"
#include "library_window/grid_bpm_scan.h"
#include "tests/support/dance_music.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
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

// aubio's own measurement and the times it takes.
struct Theirs {
  double bpm = 0;
  double ms = 0;
  double cpuMs = 0;
};

Theirs aubioBpm(const QString& file) {
  QProcess p;
  QElapsedTimer t;
  t.start();
  const double cpuFrom = cpuMs(RUSAGE_CHILDREN);
  p.start(QStringLiteral("aubio"), {QStringLiteral("tempo"), file});
  p.waitForFinished(120000);
  Theirs theirs;
  theirs.ms = double(t.nsecsElapsed()) / 1e6;
  theirs.cpuMs = cpuMs(RUSAGE_CHILDREN) - cpuFrom;
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  const auto match = QRegularExpression(QStringLiteral("([0-9.]+) bpm")).match(out);
  if (match.hasMatch()) theirs.bpm = match.captured(1).toDouble();
  return theirs;
}

// The song editor's measurement of a four-minute MP3, as the editor asks for it: from the
// request to the result event, decoding included.
void editorMeasurement(const QString& folder) {
  const test::DanceSong song{QStringLiteral("four-minutes128"), test::Groove::Straight, 128, 240, 128};
  const QStringList made = test::danceFiles(song, folder);
  if (made.size() != 2) return;
  std::vector<double> times;
  qint16 shown = 0;
  for (int run = 0; run < 5; ++run) {
    BpmMeasure measure;
    measure.initialize(0);
    QEventLoop loop;
    QObject::connect(&measure, &BpmMeasure::measured, &loop, [&](qint16 bpm) {
      shown = bpm;
      loop.quit();
    });
    QElapsedTimer t;
    t.start();
    measure.detect(made[1], 0);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    times.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  std::printf("song editor: four-minute MP3 (128 BPM) shows %d after median %.0f ms, worst %.0f ms "
              "[target: within 1000 ms]%s\n",
              int(shown), times[times.size() / 2], times.back(), times.back() <= 1000 && shown == 128 ? "" : "  MISSED");
}

qint16 storedOf(const Measure& m) { return m.ok && m.bpm >= 1 ? bpmResultOf(m.bpm) : 0; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  resetFrameState(dir.path());
  const QStringList files = app.arguments().mid(1);
  if (!files.isEmpty()) {
    for (const QString& file : files) {
      const Measure m = measure(file);
      const qint16 stored = storedOf(m);
      std::printf("%s\t%d\t%.1f\t%d\n", qPrintable(file), m.durationMs, double(m.bpm), int(stored));
    }
    return 0;
  }
  struct Track {
    QString name;
    QString file;
    int bpm;
  };
  std::vector<Track> tracks;
  std::printf("making the dance music...\n");
  std::fflush(stdout);
  for (const test::DanceSong& song : test::danceCorpus(120)) {
    const QStringList made = test::danceFiles(song, dir.path());
    if (made.size() != 2) return 1;
    tracks.push_back({song.name + QStringLiteral(".wav"), made[0], song.storedBpm});
    tracks.push_back({song.name + QStringLiteral(".mp3"), made[1], song.storedBpm});
  }
  tracks.push_back({QStringLiteral("tone.wav"), test::steadyToneWav(dir.path()), 0});
  tracks.push_back({QStringLiteral("noise.wav"), test::noiseWav(dir.path()), 0});
  int oursExact = 0, theirsExact = 0;
  double oursMs = 0, oursCpu = 0, theirsMs = 0, theirsCpu = 0;
  std::printf("%-18s %5s | %7s %6s %8s %8s | %7s %6s %8s %8s\n", "track", "true", "ours", "stored", "wall ms",
              "CPU ms", "aubio", "whole", "wall ms", "CPU ms");
  for (const Track& t : tracks) {
    const Measure ours = measure(t.file);
    const Theirs theirs = aubioBpm(t.file);
    const int stored = storedOf(ours);
    const int theirsWhole = int(std::lround(theirs.bpm));
    oursExact += stored == t.bpm;
    theirsExact += theirsWhole == t.bpm;
    oursMs += ours.ms;
    oursCpu += ours.cpuMs;
    theirsMs += theirs.ms;
    theirsCpu += theirs.cpuMs;
    std::printf("%-18s %5d | %7.2f %6d %8.0f %8.0f | %7.2f %6d %8.0f %8.0f%s\n", qPrintable(t.name), t.bpm,
                double(ours.bpm), stored, ours.ms, ours.cpuMs, theirs.bpm, theirsWhole, theirs.ms, theirs.cpuMs,
                stored == t.bpm ? "" : "  MISS");
  }
  std::printf("exact: ours %d of %zu, aubio tempo %d of %zu\n", oursExact, tracks.size(), theirsExact, tracks.size());
  std::printf("time: ours %.0f ms wall, %.0f ms CPU; aubio tempo %.0f ms wall, %.0f ms CPU\n", oursMs, oursCpu,
              theirsMs, theirsCpu);
  editorMeasurement(dir.path());
  std::printf("[targets: every track exact, ours no slower than aubio tempo] %s\n",
              oursExact == int(tracks.size()) && oursMs <= theirsMs ? "met" : "missed");
  return 0;
}
