// The audio engine's speed: the whole chain against soundstretch, the load of a four-minute
// MP3, seeks, and the loop jump. Run from build/bench/; prints one line per figure.
#include "frame/frame_state.h"
#include "interfaces/audio/audio_engine.h"
#include "tests/interfaces/audio_fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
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

void loopJump(const QString& toneWav) {
  // Real-time silent output, polled as the playback loop does near the loop end.
  std::mutex mutex;
  std::vector<float> heard;
  AudioEngineOptions options;
  options.silentOnly = true;
  options.capture = [&](const float* s, int frames) {
    std::lock_guard lock(mutex);
    heard.insert(heard.end(), s, s + frames * 2);
  };
  AudioEngine e(AudioUse::Player, options);
  e.LoadSound(toneWav);
  const qint32 loopStart = 2000, loopEnd = 6000;
  std::vector<double> late;
  std::vector<size_t> jumpsAt;
  for (int jump = 0; jump < 10; ++jump) {
    e.SeekSound(loopEnd - 200);
    e.PlaySound();
    qint32 pos = 0;
    while ((pos = e.GetCurrentPos()) <= loopEnd) std::this_thread::yield();
    {
      std::lock_guard lock(mutex);
      jumpsAt.push_back(heard.size() / 2);
    }
    QElapsedTimer t;
    t.start();
    e.SeekSound(loopStart);
    e.PlaySound();
    while (e.seekPending()) std::this_thread::yield();
    // Heard past the end: what played before the jump was seen, plus the time to take it.
    late.push_back(double(pos - loopEnd) + double(t.nsecsElapsed()) / 1e6);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    e.PauseSound();
  }
  e.StopSound();
  // A gap would be a run of silence in the captured tone around a jump.
  int longestSilence = 0;
  {
    std::lock_guard lock(mutex);
    for (size_t at : jumpsAt) {
      int run = 0;
      const size_t from = at > 4096 ? at - 4096 : 0, to = std::min(heard.size() / 2, at + 4096);
      for (size_t i = from; i < to; ++i) {
        run = std::fabs(heard[i * 2]) < 1e-4f ? run + 1 : 0;
        longestSilence = std::max(longestSilence, run);
      }
    }
  }
  std::printf("loop jump: heard %.1f ms (median) / %.1f ms (max) after the loop end on the "
              "silent output; longest silence in the sound %.2f ms [target within 10 ms, no gap]\n",
              median(late), *std::max_element(late.begin(), late.end()),
              longestSilence * 1000.0 / kSampleRate);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  resetFrameState(dir.path());
  const QString wav = dir.filePath(QStringLiteral("four-minutes.wav"));
  const QString mp3 = dir.filePath(QStringLiteral("four-minutes.mp3"));
  const QString tone = dir.filePath(QStringLiteral("tone.wav"));
  if (!test::runTool(QStringLiteral("sox"),
                     {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                      QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                      QStringLiteral("16"), wav, QStringLiteral("synth"),
                      QString::number(kTrackSeconds), QStringLiteral("sine"),
                      QStringLiteral("110-1760"), QStringLiteral("pinknoise"),
                      QStringLiteral("vol"), QStringLiteral("0.4")}) ||
      !test::wavToMp3(wav, mp3) || !test::makeToneWav(tone, 10, 440)) {
    std::printf("could not make the test files (sox, lame)\n");
    return 1;
  }
  wholeChain(wav, dir.path());
  loadAndSeek(mp3);
  loopJump(tone);
  return 0;
}
