// BPM detection. Without arguments: dance music of known tempo (General-MIDI songs rendered
// with the program's own MIDI path, as WAV and MP3, two minutes each; the produced corpus of
// pad waltzes, mastered dense mixes, fast dances and a patter intro in both SoundFonts, as
// MP3; and a tone, noise, silence and speech that have no beat), measured by the engine, by
// `aubio tempo FILE` and by bpm-tools' `bpm` (fed by sox, as its own tagger feeds it), with
// the wall and processor times of each and the count of exact results.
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
#include <iterator>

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

// Another tool's measurement and the times it takes.
struct Theirs {
  double bpm = 0;
  double ms = 0;
  double cpuMs = 0;
};

// The first number of what a program prints that the pattern finds.
Theirs run(const QString& program, const QStringList& args, const QString& pattern) {
  QProcess p;
  QElapsedTimer t;
  t.start();
  const double cpuFrom = cpuMs(RUSAGE_CHILDREN);
  p.start(program, args);
  p.waitForFinished(120000);
  Theirs theirs;
  theirs.ms = double(t.nsecsElapsed()) / 1e6;
  theirs.cpuMs = cpuMs(RUSAGE_CHILDREN) - cpuFrom;
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  const auto match = QRegularExpression(pattern).match(out);
  if (match.hasMatch()) theirs.bpm = match.captured(1).toDouble();
  return theirs;
}

Theirs aubioBpm(const QString& file) {
  return run(QStringLiteral("aubio"), {QStringLiteral("tempo"), file}, QStringLiteral("([0-9.]+) bpm"));
}

// bpm reads raw 32-bit float mono at 44.1 kHz; times include the decoding sox does for it.
Theirs bpmToolsBpm(const QString& file) {
  const QString quoted = QStringLiteral("'") + QString(file).replace(QStringLiteral("'"), QStringLiteral("'\\''")) +
                         QStringLiteral("'");
  return run(QStringLiteral("sh"),
             {QStringLiteral("-c"),
              QStringLiteral("sox -V1 %1 -t raw -r 44100 -e float -b 32 -c 1 - | bpm").arg(quoted)},
             QStringLiteral("^\\s*([0-9.]+)"));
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
  // The exact counts are given per group too: per SoundFont, and for sound without a beat.
  const char* const groups[] = {"rendered, TimGM6mb", "produced, TimGM6mb", "FluidR3", "no beat"};
  struct Track {
    QString name;
    QString file;
    int bpm;
    int group;
  };
  std::vector<Track> tracks;
  std::printf("making the dance music...\n");
  std::fflush(stdout);
  const std::vector<test::DanceSong> plain = test::danceCorpus(120), produced = test::producedCorpus(120);
  if (!test::prepareDanceFiles(plain, dir.path()) || !test::prepareDanceFiles(produced, dir.path())) return 1;
  for (const test::DanceSong& song : plain) {
    const QStringList made = test::danceFiles(song, dir.path());
    tracks.push_back({song.name + QStringLiteral(".wav"), made[0], song.storedBpm, 0});
    tracks.push_back({song.name + QStringLiteral(".mp3"), made[1], song.storedBpm, 0});
  }
  for (const test::DanceSong& song : produced) {
    tracks.push_back({song.name + QStringLiteral(".mp3"), test::danceFiles(song, dir.path())[1], song.storedBpm,
                      song.font == test::Font::FluidR3 ? 2 : 1});
  }
  tracks.push_back({QStringLiteral("tone.wav"), test::steadyToneWav(dir.path()), 0, 3});
  tracks.push_back({QStringLiteral("noise.wav"), test::noiseWav(dir.path()), 0, 3});
  tracks.push_back({QStringLiteral("silence.wav"), test::silenceWav(dir.path()), 0, 3});
  tracks.push_back({QStringLiteral("speech.wav"), test::speechWav(dir.path()), 0, 3});
  // A tool that finds a tempo in sound without a beat counts as wrong there.
  struct Totals {
    int exact = 0;
    double ms = 0, cpuMs = 0;
    void add(int whole, int truth, double wall, double cpu) {
      exact += whole == truth;
      ms += wall;
      cpuMs += cpu;
    }
  } ours, aubio, bpmTools;
  struct Counts {
    int tracks = 0, ours = 0, aubio = 0, bpmTools = 0;
  } byGroup[std::size(groups)];
  std::printf("%-26s %5s | %7s %6s %7s %7s | %7s %6s %7s %7s | %7s %6s %7s %7s\n", "track", "true", "ours", "stored",
              "wall ms", "CPU ms", "aubio", "whole", "wall ms", "CPU ms", "bpm", "whole", "wall ms", "CPU ms");
  for (const Track& t : tracks) {
    const Measure m = measure(t.file);
    const Theirs a = aubioBpm(t.file), b = bpmToolsBpm(t.file);
    const int stored = storedOf(m), aWhole = int(std::lround(a.bpm)), bWhole = int(std::lround(b.bpm));
    ours.add(stored, t.bpm, m.ms, m.cpuMs);
    aubio.add(aWhole, t.bpm, a.ms, a.cpuMs);
    bpmTools.add(bWhole, t.bpm, b.ms, b.cpuMs);
    Counts& group = byGroup[t.group];
    ++group.tracks;
    group.ours += stored == t.bpm;
    group.aubio += aWhole == t.bpm;
    group.bpmTools += bWhole == t.bpm;
    std::printf("%-26s %5d | %7.2f %6d %7.0f %7.0f | %7.2f %6d %7.0f %7.0f | %7.2f %6d %7.0f %7.0f%s\n",
                qPrintable(t.name), t.bpm, double(m.bpm), stored, m.ms, m.cpuMs, a.bpm, aWhole, a.ms, a.cpuMs, b.bpm,
                bWhole, b.ms, b.cpuMs, stored == t.bpm ? "" : "  MISS");
  }
  const size_t n = tracks.size();
  std::printf("exact: ours %d of %zu, aubio tempo %d of %zu, bpm %d of %zu\n", ours.exact, n, aubio.exact, n,
              bpmTools.exact, n);
  for (size_t g = 0; g < std::size(groups); ++g) {
    const Counts& c = byGroup[g];
    std::printf("  %-20s ours %d, aubio tempo %d, bpm %d of %d\n", groups[g], c.ours, c.aubio, c.bpmTools, c.tracks);
  }
  std::printf("time: ours %.0f ms wall, %.0f ms CPU; aubio tempo %.0f ms wall, %.0f ms CPU; bpm (with sox) %.0f ms "
              "wall, %.0f ms CPU\n",
              ours.ms, ours.cpuMs, aubio.ms, aubio.cpuMs, bpmTools.ms, bpmTools.cpuMs);
  editorMeasurement(dir.path());
  std::printf("[targets: every track exact, ours no slower than aubio tempo] %s\n",
              ours.exact == int(n) && ours.ms <= aubio.ms ? "met" : "missed");
  return 0;
}
