// The audio engine's speed: the whole chain against soundstretch at a caller's settings, the
// memory a loaded track costs, what playing costs, the load of a four-minute MP3, seeks, how
// soon a seek right after a load is heard in ten-minute MP3 and FLAC files, and where loop
// jumps land. Run from build/bench/; prints one line per figure.
#include "frame/frame_state.h"
#include "audio/audio_engine.h"
#include "tests/interfaces/audio_fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

#include <sched.h>
#include <sys/resource.h>

using namespace brv;
using namespace brv::audio;

namespace {

constexpr double kTrackSeconds = 240;

void waitForSignal(QObject* sender, const char* signal, int timeoutMs) {
  QEventLoop loop;
  QObject::connect(sender, signal, &loop, SLOT(quit()));
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double timeProcessMs(const QString& program, const QStringList& args) {
  QElapsedTimer t;
  t.start();
  if (!test::runTool(program, args)) return -1;
  return double(t.nsecsElapsed()) / 1e6;
}

// A sweep through the dance band over pink noise, 44.1 kHz stereo 16-bit.
bool makeSweep(const QString& wav, double seconds) {
  return test::runTool(QStringLiteral("sox"),
                       {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                        QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), wav, QStringLiteral("synth"),
                        QString::number(seconds), QStringLiteral("sine"), QStringLiteral("110-1760"),
                        QStringLiteral("pinknoise"), QStringLiteral("vol"), QStringLiteral("0.4")});
}

// CPU seconds (user and system) this process, or its finished children, used so far.
double cpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Of those, the user part alone: without the kernel's share (page faults, file reads and writes).
double userSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6;
}

// The machine's load average over the last minute, as the figures' context.
double loadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

struct Timed {
  double wallMs, cpuMs, userMs;
};

void callersSettings(AudioEngine& e, float tempoPercent, int pitchSteps) {
  e.SetTempoPerc(tempoPercent);
  e.SetPitch(qint16(pitchSteps));
  static const int hz[] = {80, 170, 310, 600, 1000, 3000, 6000, 12000, 14000, 16000};
  for (int b = 0; b < 10; ++b) {
    e.SetEqualizerBand(qint16(b), hz[b], 12, true);
    e.SetEqualizerBandGain(qint16(b), qint16(b % 2 ? -6 : 6));
  }
  e.SetPlayerVolume(80);
}

// The whole chain over a file at a caller's settings: decode, tempo and pitch, all ten
// equalizer bands, volume and limiter, as fast as it goes, on an engine that has played
// before, as the player's own has from its second song on.
Timed oursOnce(AudioEngine& e, const QString& wav, float tempoPercent, int pitchSteps) {
  callersSettings(e, tempoPercent, pitchSteps);
  const double cpu = cpuSeconds(RUSAGE_SELF), user = userSeconds(RUSAGE_SELF);
  QElapsedTimer t;
  t.start();
  if (e.LoadSound(wav) != 0) return {-1, -1, -1};
  e.PlaySound();
  waitForSignal(&e, SIGNAL(SoundDone()), 120000);
  return {double(t.nsecsElapsed()) / 1e6, (cpuSeconds(RUSAGE_SELF) - cpu) * 1000,
          (userSeconds(RUSAGE_SELF) - user) * 1000};
}

AudioEngineOptions freeRunning() {
  AudioEngineOptions options;
  options.silentOnly = true;
  options.freeRunning = true;
  return options;
}

Timed soundstretchOnce(const QString& wav, const QString& out, float tempoPercent, int pitchSteps) {
  const double cpu = cpuSeconds(RUSAGE_CHILDREN), user = userSeconds(RUSAGE_CHILDREN);
  const double wall = timeProcessMs(QStringLiteral("soundstretch"),
                                    {wav, out, QStringLiteral("-tempo=%1").arg(double(tempoPercent)),
                                     QStringLiteral("-pitch=%1").arg(double(pitchSteps) / 5.0)});
  return {wall, (cpuSeconds(RUSAGE_CHILDREN) - cpu) * 1000, (userSeconds(RUSAGE_CHILDREN) - user) * 1000};
}

// Keeps the calling thread, and the threads and processes it starts, on the core it runs on,
// while it lives.
struct OneCore {
  OneCore() {
    CPU_ZERO(&before);
    if (sched_getaffinity(0, sizeof before, &before) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    pinned = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneCore() {
    if (pinned) sched_setaffinity(0, sizeof before, &before);
  }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;
  cpu_set_t before;
  bool pinned = false;
};

// At the settings callers use, tempo 10 % either way and pitch 2 semitones either way, runs
// of ours and soundstretch's taken in turn, so that a change in the machine's load falls on
// both alike. Besides the ratio of the medians, the median of each run's ratio to the
// soundstretch run beside it, which a slow drift of the load moves less.
//
// Both sides run on one core, the one the bench is on when the comparison begins: the engine's
// threads are made there and soundstretch inherits it. On a shared machine one core can take
// half as long again as another for the same work, so that two programs on two cores compare
// the cores.
void wholeChain(const QString& wav, const QString& dir, bool whole) {
  constexpr int kRuns = 7;
  const OneCore core;
  std::printf("chain, %s (%s):\n", whole ? "whole song kept" : "only the sound near the readers",
              core.pinned ? "both on one core" : "on any core");
  double worst = 0;
  for (const auto& [tempo, steps] : {std::pair{10.0f, 10}, std::pair{10.0f, -10}, std::pair{-10.0f, 10},
                                     std::pair{-10.0f, -10}}) {
    std::vector<double> oursWall, oursCpu, theirWall, theirCpu, pairedCpu, oursUser, theirUser;
    AudioEngineOptions options = freeRunning();
    options.keepWholeSong = whole;
    AudioEngine e(AudioUse::Player, options);
    // An engine's first song also readies its stretchers for every setting: once a program.
    const Timed first = oursOnce(e, wav, tempo, steps);
    for (int run = 0; run < kRuns; ++run) {
      const Timed o = oursOnce(e, wav, tempo, steps);
      const Timed s = soundstretchOnce(wav, dir + QStringLiteral("/stretched.wav"), tempo, steps);
      if (o.wallMs < 0 || s.wallMs < 0) {
        std::printf("chain: a run failed\n");
        return;
      }
      oursWall.push_back(o.wallMs);
      oursCpu.push_back(o.cpuMs);
      theirWall.push_back(s.wallMs);
      theirCpu.push_back(s.cpuMs);
      pairedCpu.push_back(o.cpuMs / s.cpuMs);
      oursUser.push_back(o.userMs);
      theirUser.push_back(s.userMs);
    }
    const double ratio = median(oursCpu) / median(theirCpu);
    worst = std::max(worst, ratio);
    std::printf("chain at tempo %+.0f%%, pitch %+.0f semitones, EQ on: ours %.0f ms wall, %.0f ms CPU "
                "(%.0fx real time); soundstretch %.0f ms wall, %.0f ms CPU; ratio %.2f wall, %.2f CPU\n",
                double(tempo), double(steps) / 5.0, median(oursWall), median(oursCpu),
                kTrackSeconds * 1000 / median(oursWall), median(theirWall), median(theirCpu),
                median(oursWall) / median(theirWall), ratio);
    std::printf("  run by run: median CPU ratio %.2f; user CPU alone: ours %.0f ms, soundstretch %.0f ms, ratio %.2f\n",
                median(pairedCpu), median(oursUser), median(theirUser), median(oursUser) / median(theirUser));
    std::printf("  the engine's first song (its stretchers made ready once): %.0f ms CPU\n", first.cpuMs);
  }
  std::printf("chain (%s): worst CPU ratio to soundstretch %.2f [target <= 1.2]%s; load average %.1f\n",
              whole ? "whole song kept" : "only the sound near the readers", worst, worst <= 1.2 ? "" : "  MISSED",
              loadAverage());
}

// A field of /proc/self/status in KiB.
qint64 statusKiB(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
  }
  return -1;
}

// In a process of its own (audio_bench --memory FILE): loads the file, plays it through at a
// caller's settings and prints the peak resident memory above what the process held before,
// and the whole process's peak, in KiB.
int memoryChild(const QString& file, const QString& warmUp, bool whole) {
  AudioEngineOptions options = freeRunning();
  options.keepWholeSong = whole;
  AudioEngine e(AudioUse::Player, options);
  callersSettings(e, 10, 10);
  // A short song first, so that what every load shares (the codecs' tables, the output) is
  // in place before the measured one.
  if (e.LoadSound(warmUp) != 0) return 1;
  e.PlaySound();
  waitForSignal(&e, SIGNAL(SoundDone()), 60000);
  e.CloseSound();
  const qint64 before = statusKiB("VmRSS:");
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) return 1;  // resets the peak
  clear.close();
  if (e.LoadSound(file) != 0) return 1;
  e.PlaySound();
  waitForSignal(&e, SIGNAL(SoundDone()), 120000);
  const qint64 loaded = statusKiB("VmRSS:");
  const qint64 peak = statusKiB("VmHWM:");
  std::printf("%lld %lld %lld\n", static_cast<long long>(peak - before), static_cast<long long>(loaded - before),
              static_cast<long long>(peak));
  return 0;
}

// What playing costs, on the silent output in real time at a caller's settings: from the
// load on, with the decode of the rest of the song, and once the song is decoded.
void playingCost(const QString& file, bool whole) {
  AudioEngineOptions options;
  options.silentOnly = true;
  options.keepWholeSong = whole;
  AudioEngine e(AudioUse::Player, options);
  callersSettings(e, 10, 10);
  constexpr int kSeconds = 20;
  double cpu = cpuSeconds(RUSAGE_SELF);
  QElapsedTimer t;
  t.start();
  if (e.LoadSound(file) != 0) {
    std::printf("playing: load failed\n");
    return;
  }
  e.PlaySound();
  std::this_thread::sleep_for(std::chrono::seconds(kSeconds / 2));
  const double withDecode = (cpuSeconds(RUSAGE_SELF) - cpu) * 1000 / double(t.elapsed());  // of a core
  e.waitUntilDecoded();
  cpu = cpuSeconds(RUSAGE_SELF);
  t.restart();
  std::this_thread::sleep_for(std::chrono::seconds(kSeconds / 2));
  const double steady = (cpuSeconds(RUSAGE_SELF) - cpu) * 1000 / double(t.elapsed());
  e.StopSound();
  std::printf("playing %s at tempo +10%%, pitch +2, EQ on (%s): %.2f %% of a core over the first %d s with the "
              "decode, %.2f %% once decoded; load average %.1f\n",
              qPrintable(QFileInfo(file).suffix()), whole ? "whole song kept" : "only the sound near the readers",
              withDecode * 100, kSeconds / 2, steady * 100, loadAverage());
}

// Peak memory per loaded track, each file in a fresh process.
void memoryPerTrack(const QStringList& files, const QString& warmUp) {
  for (const bool whole : {true, false})
  for (const QString& file : files) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--memory"), file, warmUp, whole ? QStringLiteral("whole") : QStringLiteral("near")});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
      std::printf("memory: %s failed\n", qPrintable(QFileInfo(file).fileName()));
      continue;
    }
    const QList<QByteArray> v = p.readAllStandardOutput().trimmed().split(' ');
    std::printf("memory per loaded track (%s, %s, played through at tempo +10%%, pitch +2, EQ on): peak %.1f MiB, "
                "%.1f MiB held once played; process peak %.1f MiB\n",
                qPrintable(QFileInfo(file).fileName()), whole ? "whole song kept" : "only the sound near the readers", v.value(0).toDouble() / 1024, v.value(1).toDouble() / 1024,
                v.value(2).toDouble() / 1024);
  }
}

void loadAndSeek(const QString& mp3) {
  AudioEngineOptions options;
  options.silentOnly = true;
  std::vector<double> loads, seeks;
  std::mt19937 random(7);
  // 8 loads of 125 seeks each: 1,000 seeks, the worst of which is the figure.
  constexpr int kRuns = 8;
  constexpr int kSeeksPerRun = 125;
  for (int run = 0; run < kRuns; ++run) {
    AudioEngine e(AudioUse::Player, options);
    QElapsedTimer t;
    t.start();
    if (e.LoadSound(mp3) != 0) {
      std::printf("load: failed\n");
      return;
    }
    loads.push_back(double(t.nsecsElapsed()) / 1e6);
    e.PlaySound();
    // Seeks anywhere, the first ones while the rest of the file is still decoding: the time
    // from the call until the audio thread plays from the new place.
    for (int i = 0; i < kSeeksPerRun; ++i) {
      const qint32 to = qint32(random() % qint32(kTrackSeconds * 1000 - 1000));
      QElapsedTimer s;
      s.start();
      e.SeekSound(to);
      while (e.seekPending()) std::this_thread::yield();
      seeks.push_back(double(s.nsecsElapsed()) / 1e6);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::printf("load: four-minute MP3 to first playable audio median %.1f ms, max %.1f ms "
              "[target < 100 ms]\n",
              median(loads), *std::max_element(loads.begin(), loads.end()));
  std::sort(seeks.begin(), seeks.end());
  const auto over = std::count_if(seeks.begin(), seeks.end(), [](double ms) { return ms >= 5.0; });
  std::printf("seek: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms over %zu seeks, %lld of them "
              "5 ms or more [target: worst < 5 ms]\n",
              seeks[seeks.size() / 2], seeks[seeks.size() * 99 / 100], seeks.back(), seeks.size(),
              static_cast<long long>(over));
}

// While a song plays at a caller's settings, 300 seeks to random places, each some tens of
// milliseconds after the last, as a caller clicks about: the time from the call until the
// audio thread takes the new place, its first frames in memory. Both ways of keeping the
// song, for a WAV and an MP3 file.
void seekLatency(const QStringList& files) {
  constexpr int kSeeks = 300;
  std::printf("seek latency: load average %.1f on %u cores\n", loadAverage(), std::thread::hardware_concurrency());
  for (const bool whole : {true, false}) {
    for (const QString& file : files) {
      AudioEngineOptions options;
      options.silentOnly = true;
      options.keepWholeSong = whole;
      AudioEngine e(AudioUse::Player, options);
      callersSettings(e, 10, 10);
      if (e.LoadSound(file) != 0) {
        std::printf("seek latency: load failed\n");
        return;
      }
      e.PlaySound();
      e.waitUntilDecoded();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      std::mt19937 random(11);
      std::vector<double> seeks;
      for (int i = 0; i < kSeeks; ++i) {
        const qint32 to = qint32(random() % qint32(kTrackSeconds * 1000 - 1000));
        QElapsedTimer s;
        s.start();
        e.SeekSound(to);
        while (e.seekPending() && s.elapsed() < 5000) std::this_thread::yield();
        seeks.push_back(double(s.nsecsElapsed()) / 1e6);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + int(random() % 40)));
      }
      std::sort(seeks.begin(), seeks.end());
      const auto over = std::count_if(seeks.begin(), seeks.end(), [](double ms) { return ms > 10.0; });
      std::printf("seek latency (%s, %s): median %.2f ms, 99th percentile %.2f ms, worst %.2f ms over %d seeks, "
                  "%lld over 10 ms [target: worst <= 10 ms]%s\n",
                  qPrintable(QFileInfo(file).suffix()), whole ? "whole song kept" : "only the sound near the readers",
                  seeks[seeks.size() / 2], seeks[seeks.size() * 99 / 100], seeks.back(), kSeeks,
                  static_cast<long long>(over), seeks.back() <= 10 ? "" : "  MISSED");
    }
  }
  std::printf("seek latency: load average %.1f at the end\n", loadAverage());
}

// Right after each load a seek to one of 20 places, then play: the time from the seek until
// the first sound comes out of the output, for ten-minute MP3 and FLAC files.
void seekHeardAfterLoad(const QString& dir) {
  constexpr int kSeconds = 600, kPlaces = 20;
  const QString wav = dir + QStringLiteral("/ten-minutes.wav");
  const QString mp3 = dir + QStringLiteral("/ten-minutes.mp3"), flac = dir + QStringLiteral("/ten-minutes.flac");
  if (!makeSweep(wav, kSeconds) || !test::wavToMp3(wav, mp3) || !test::runTool(QStringLiteral("sox"), {wav, flac})) {
    std::printf("seek heard after load: could not make the files\n");
    return;
  }
  using clock = std::chrono::steady_clock;
  std::vector<double> heard;
  for (const QString& file : {mp3, flac}) {
    std::vector<double> forFile;
    for (int i = 0; i < kPlaces; ++i) {
      std::atomic<bool> sounded{false};
      std::atomic<clock::rep> at{0};
      AudioEngineOptions options;
      options.silentOnly = true;
      options.capture = [&](const float* s, int frames) {
        if (sounded.load()) return;
        for (int k = 0; k < frames * 2; ++k) {
          if (s[k] != 0.0f) {
            at.store(clock::now().time_since_epoch().count());
            sounded.store(true);
            return;
          }
        }
      };
      AudioEngine e(AudioUse::Player, options);
      if (e.LoadSound(file) != 0) {
        std::printf("seek heard after load: load failed\n");
        return;
      }
      const qint32 place = qint32((i + 0.5) * kSeconds * 1000 / kPlaces);
      const auto from = clock::now();
      e.SeekSound(place);
      e.PlaySound();
      while (!sounded.load() && clock::now() - from < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      const double ms = sounded.load() ? double(at.load() - from.time_since_epoch().count()) *
                                             clock::period::num * 1000.0 / clock::period::den
                                       : 10000.0;
      forFile.push_back(ms);
      e.StopSound();
    }
    std::printf("seek heard after load (%s): worst %.1f ms, median %.1f ms\n",
                qPrintable(QFileInfo(file).suffix()), *std::max_element(forFile.begin(), forFile.end()),
                median(forFile));
    heard.insert(heard.end(), forFile.begin(), forFile.end());
  }
  const double worst = *std::max_element(heard.begin(), heard.end());
  std::printf("seek heard after load: worst %.0f ms, median %.0f ms [target: worst <= 10 ms]%s\n", worst,
              median(heard), worst <= 10 ? "" : "  MISSED");
}

// Loop jumps on an output 30 ms behind the render, in real time: 100 jumps at each tempo, the
// user-interface thread blocked for 200 ms across every tenth. Where each jump landed comes
// from the captured sound itself: the track's right channel counts its frames.
void loopJumps(const QString& dir) {
  const QString track = dir + QStringLiteral("/ramp.wav");
  if (!test::writeWav(track, test::positionRampTrack(4))) {
    std::printf("loop jump: could not write the track\n");
    return;
  }
  constexpr qint32 loopStart = 2000, loopEnd = 2150;
  constexpr int kJumps = 100;
  const int latency = int(0.030 * kSampleRate);
  double worstEnd = 0, worstStart = 0;
  float worstStep = 0;
  int measured = 0, blocked = 0;
  for (const float tempo : {-25.0f, 0.0f, 25.0f}) {
    std::mutex mutex;
    std::vector<float> heard;
    AudioEngineOptions options;
    options.silentOnly = true;
    options.silentLatencyFrames = latency;
    options.capture = [&](const float* s, int frames) {
      std::lock_guard lock(mutex);
      heard.insert(heard.end(), s, s + frames * 2);
    };
    AudioEngine e(AudioUse::Player, options);
    e.SetTempoPerc(tempo);
    e.LoadSound(track);
    e.waitUntilDecoded();
    e.SetLoopRegion(loopStart, loopEnd, true);
    e.SeekSound(loopStart - 200);
    e.PlaySound();
    quint32 jumps = 0;
    while ((jumps = e.GetPlayPoint().loopJumps) < kJumps) {
      const qint32 pos = e.GetCurrentPos();
      if (jumps % 10 == 5 && pos > loopEnd - 60 && pos < loopEnd - 40) {
        // A long save on the user-interface thread, 50 ms before the loop end.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ++blocked;
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    e.StopSound();
    std::lock_guard lock(mutex);
    const auto landings = test::loopLandings(heard, msToFrames(loopStart), msToFrames(loopEnd));
    double tempoEnd = 0, tempoStart = 0;
    for (const test::JumpLanding& j : landings) {
      tempoEnd = std::max(tempoEnd, std::fabs(j.endMs));
      tempoStart = std::max(tempoStart, std::fabs(j.startMs));
      worstStep = std::max(worstStep, test::largestStep(heard, j.atFrame - 300, 600));
    }
    measured += int(landings.size());
    worstEnd = std::max(worstEnd, tempoEnd);
    worstStart = std::max(worstStart, tempoStart);
    std::printf("loop jump at tempo %+.0f%%: %zu jumps found in the sound, worst %.3f ms from the end "
                "before, %.3f ms from the start after\n",
                double(tempo), landings.size(), tempoEnd, tempoStart);
  }
  std::printf("loop jump: %d jumps (%d with the UI thread blocked 200 ms) on a 30 ms output: worst "
              "%.3f ms end to last sample before, %.3f ms start to first sample after, largest step "
              "%.3f (tone alone 0.019) [target < 1 ms, %d jumps]%s\n",
              measured, blocked, worstEnd, worstStart, double(worstStep), 3 * kJumps,
              worstEnd < 1 && worstStart < 1 && measured >= 3 * kJumps ? "" : "  MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.value(0) == QStringLiteral("--memory")) return memoryChild(args.value(1), args.value(2), args.value(3) != QStringLiteral("near"));
  // Runs of the chain, for a profiler: --chain FILE TEMPO-PERCENT PITCH-STEPS [whole|near] [SONGS].
  // One song against two gives what a song costs without the process's one-time set-up.
  if (args.value(0) == QStringLiteral("--chain")) {
    AudioEngineOptions options = freeRunning();
    options.keepWholeSong = args.value(4) == QStringLiteral("whole");
    AudioEngine e(AudioUse::Player, options);
    const int songs = std::max(1, args.value(5).toInt());
    for (int song = 0; song < songs; ++song) {
      if (oursOnce(e, args.value(1), args.value(2).toFloat(), args.value(3).toInt()).wallMs < 0) return 1;
    }
    return 0;
  }
  // What playing costs, for a profiler: --play FILE whole|near.
  if (args.value(0) == QStringLiteral("--play")) {
    playingCost(args.value(1), args.value(2) == QStringLiteral("whole"));
    return 0;
  }
  // Names on the command line run those parts only: chain memory play load seeks seek loop.
  auto part = [&](const char* name) { return args.isEmpty() || args.contains(QLatin1String(name)); };
  QTemporaryDir dir;
  resetFrameState(dir.path());
  const QString wav = dir.filePath(QStringLiteral("four-minutes.wav"));
  const QString mp3 = dir.filePath(QStringLiteral("four-minutes.mp3"));
  const QString shortWav = dir.filePath(QStringLiteral("short.wav"));
  if (!makeSweep(wav, kTrackSeconds) || !test::wavToMp3(wav, mp3) || !makeSweep(shortWav, 2)) {
    std::printf("could not make the test files (sox, lame)\n");
    return 1;
  }
  if (part("chain")) {
    for (const bool whole : {true, false}) wholeChain(wav, dir.path(), whole);
  }
  if (part("memory")) {
    const QString tenWav = dir.filePath(QStringLiteral("ten-minutes-m.wav"));
    const QString tenMp3 = dir.filePath(QStringLiteral("ten-minutes-m.mp3"));
    const QString flac = dir.filePath(QStringLiteral("four-minutes.flac"));
    if (makeSweep(tenWav, 600) && test::wavToMp3(tenWav, tenMp3) && test::runTool(QStringLiteral("sox"), {wav, flac})) {
      memoryPerTrack({wav, mp3, flac, tenWav, tenMp3}, shortWav);
    } else {
      std::printf("memory: could not make the ten-minute files\n");
    }
  }
  if (part("play")) {
    for (const bool whole : {true, false}) {
      for (const QString& file : {wav, mp3}) playingCost(file, whole);
    }
  }
  if (part("seeks")) seekLatency({wav, mp3});
  if (part("load")) loadAndSeek(mp3);
  if (part("seek")) seekHeardAfterLoad(dir.path());
  if (part("loop")) loopJumps(dir.path());
  return 0;
}
