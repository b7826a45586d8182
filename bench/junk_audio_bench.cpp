// Files with a short real beginning and a huge tail of junk (a sparse file of 2 GB): how long
// the engine takes to load each one the way the player window does (and the longest the
// window's thread stands still meanwhile), to decode it through, to measure its BPM, and to
// load it the way that waits for the file.
// Without arguments it makes its own files (a WAV, MP3, FLAC tone and a MIDI song, each
// grown to 2 GB); with arguments it measures those files.
#include "audio/audio_engine.h"
#include "interfaces/audio/track_decoder.h"
#include "tests/interfaces/audio_fixtures.h"
#include "tests/support/dance_music.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace brv;
using namespace brv::audio;

namespace {

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// An engine as the program keeps one for its whole run: its first load, of a normal file,
// has made the sound chain ready, which happens once and is no part of a file's load.
std::unique_ptr<AudioEngine> silentEngine(AudioUse use, const QString& firstLoad) {
  AudioEngineOptions options;
  options.silentOnly = true;
  auto e = std::make_unique<AudioEngine>(use, options);
  e->InitializePlayers(0);
  e->LoadSound(firstLoad);
  return e;
}

// The load that waits for the file, as a playlist entry, the library's BPM scan and the song
// editor's measurement make it: all of it is a stall of the window's thread.
double waitedLoadMs(AudioEngine& e, const QString& path) {
  QElapsedTimer t;
  t.start();
  e.LoadSound(path);
  return msSince(t);
}

void measure(AudioEngine& e, AudioEngine& waiting, const QString& path) {
  const double waitedMs = waitedLoadMs(waiting, path);
  // The load as the player window makes it: begun, then answered as an event, while a timer
  // of this thread ticks; its longest gap is the longest the window would stand still.
  QElapsedTimer t, gap;
  qint32 result = -2;
  double loadedMs = 0, longestGapMs = 0;
  QEventLoop loop;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longestGapMs = std::max(longestGapMs, msSince(gap));
    gap.restart();
  });
  QObject::connect(&e, &AudioPlayer::SoundLoaded, &loop, [&](qint32 rc) {
    result = rc;
    loadedMs = msSince(t);
    loop.quit();
  });
  t.start();
  gap.start();
  tick.start();
  e.BeginLoadSound(path);
  const double beginMs = msSince(t);
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  loop.exec();
  tick.stop();
  longestGapMs = std::max(longestGapMs, beginMs);
  double decodedMs = 0, bpmMs = 0;
  float bpm = 0;
  if (result == 0) {
    e.waitUntilDecoded();
    decodedMs = msSince(t);
    QEventLoop measured;
    QObject::connect(&e, &AudioPlayer::BpmDetected, &measured, [&](float b) {
      bpm = b;
      measured.quit();
    });
    e.RequestBpmDetection();
    QTimer::singleShot(120000, &measured, &QEventLoop::quit);
    measured.exec();
    bpmMs = msSince(t);
  }
  std::printf("%-12s load %2d  length %6d ms  loaded %7.1f ms  longest UI gap %6.1f ms  decoded %7.1f ms"
              "  BPM %5.1f at %7.1f ms  waited load %7.1f ms\n",
              qPrintable(path.section(QLatin1Char('/'), -1)), result, e.GetSoundDuration(), loadedMs, longestGapMs,
              decodedMs, double(bpm), bpmMs, waitedMs);
  std::fflush(stdout);
}

bool growTo2GB(const QString& path) {
  QFile f(path);
  return f.resize(qint64(2) << 30);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList files;
  for (int i = 1; i < argc; ++i) files << QString::fromLocal8Bit(argv[i]);
  QTemporaryDir dir;
  const QString tone = dir.filePath(QStringLiteral("tone.wav"));
  if (!test::makeToneWav(tone, 0.131, 440)) return 1;
  if (files.isEmpty()) {
    const QString wav = dir.filePath(QStringLiteral("junk.wav"));
    const QString mp3 = dir.filePath(QStringLiteral("junk.mp3"));
    const QString flac = dir.filePath(QStringLiteral("junk.flac"));
    const QString mid = dir.filePath(QStringLiteral("junk.mid"));
    const test::DanceSong song{QStringLiteral("junk"), test::Groove::Straight, 120, 4, 120};
    QFile midi(mid);
    if (!QFile::copy(tone, wav) || !test::wavToMp3(tone, mp3) ||
        !test::runTool(QStringLiteral("sox"), {tone, flac}) || !midi.open(QIODevice::WriteOnly) ||
        midi.write(test::danceMidi(song)) < 0) {
      std::fprintf(stderr, "could not make the files (sox, lame)\n");
      return 1;
    }
    midi.close();
    for (const QString& f : {wav, mp3, flac, mid}) {
      if (!growTo2GB(f)) return 1;
      files << f;
    }
  }
  const auto player = silentEngine(AudioUse::Player, tone);
  const auto waiting = silentEngine(AudioUse::BpmOnly, tone);
  for (const QString& f : files) measure(*player, *waiting, f);
  return 0;
}
