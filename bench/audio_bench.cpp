// The audio engine's speed: the whole chain against soundstretch, the load of a four-minute
// MP3, seeks, how soon a seek right after a load is heard in ten-minute MP3 and FLAC files,
// and where loop jumps land. Run from build/bench/; prints one line per figure.
#include "frame/frame_state.h"
#include "audio/audio_engine.h"
#include "tests/interfaces/audio_fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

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

void wholeChain(const QString& wav, const QString& dir) {
  AudioEngineOptions options;
  options.silentOnly = true;
  options.freeRunning = true;
  std::vector<double> ours;
  for (int run = 0; run < 3; ++run) {
    AudioEngine e(AudioUse::Player, options);
    e.SetTempoPerc(10);
    e.SetPitch(2);
    static const int hz[] = {80, 170, 310, 600, 1000, 3000, 6000, 12000, 14000, 16000};
    for (int b = 0; b < 10; ++b) {
      e.SetEqualizerBand(qint16(b), hz[b], 12, true);
      e.SetEqualizerBandGain(qint16(b), qint16(b % 2 ? -6 : 6));
    }
    e.SetPlayerVolume(80);
    QElapsedTimer t;
    t.start();
    if (e.LoadSound(wav) != 0) {
      std::printf("chain: load failed\n");
      return;
    }
    e.PlaySound();
    waitForSignal(&e, SIGNAL(SoundDone()), 60000);
    ours.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::vector<double> theirs;
  for (int run = 0; run < 3; ++run) {
    theirs.push_back(timeProcessMs(QStringLiteral("soundstretch"),
                                   {wav, dir + QStringLiteral("/stretched.wav"),
                                    QStringLiteral("-tempo=10"), QStringLiteral("-pitch=0.4")}));
  }
  const double o = median(ours), s = median(theirs);
  std::printf("chain: ours %.0f ms (%.0fx real time), soundstretch %.0f ms, ratio %.2f "
              "[targets: ratio <= 1.5, >= 150x]\n",
              o, kTrackSeconds * 1000 / o, s, o / s);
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

// Right after each load a seek to one of 20 places, then play: the time from the seek until
// the first sound comes out of the output, for ten-minute MP3 and FLAC files.
void seekHeardAfterLoad(const QString& dir) {
  constexpr int kSeconds = 600, kPlaces = 20;
  const QString wav = dir + QStringLiteral("/ten-minutes.wav");
  const QString mp3 = dir + QStringLiteral("/ten-minutes.mp3"), flac = dir + QStringLiteral("/ten-minutes.flac");
  if (!test::runTool(QStringLiteral("sox"),
                     {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                      QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), wav, QStringLiteral("synth"),
                      QString::number(kSeconds), QStringLiteral("sine"), QStringLiteral("110-1760"),
                      QStringLiteral("pinknoise"), QStringLiteral("vol"), QStringLiteral("0.4")}) ||
      !test::wavToMp3(wav, mp3) || !test::runTool(QStringLiteral("sox"), {wav, flac})) {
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
  QTemporaryDir dir;
  resetFrameState(dir.path());
  const QString wav = dir.filePath(QStringLiteral("four-minutes.wav"));
  const QString mp3 = dir.filePath(QStringLiteral("four-minutes.mp3"));
  if (!test::runTool(QStringLiteral("sox"),
                     {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                      QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                      QStringLiteral("16"), wav, QStringLiteral("synth"),
                      QString::number(kTrackSeconds), QStringLiteral("sine"),
                      QStringLiteral("110-1760"), QStringLiteral("pinknoise"),
                      QStringLiteral("vol"), QStringLiteral("0.4")}) ||
      !test::wavToMp3(wav, mp3)) {
    std::printf("could not make the test files (sox, lame)\n");
    return 1;
  }
  wholeChain(wav, dir.path());
  loadAndSeek(mp3);
  seekHeardAfterLoad(dir.path());
  loopJumps(dir.path());
  return 0;
}
