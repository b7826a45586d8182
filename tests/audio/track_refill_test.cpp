#include "audio/audio_engine.h"
#include "interfaces/audio/track_decoder.h"

#include "interfaces/audio_fixtures.h"
#include "support/temp_program_folder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <cstdio>
#include <mutex>

namespace brv::audio {
namespace {

// The silent output as fast as the chain goes, every block it plays kept in `heard`.
AudioEngineOptions capturing(std::mutex& mutex, std::vector<float>& heard, std::function<void()> eachBlock) {
  AudioEngineOptions options;
  options.keepWholeSong = false;
  options.silentOnly = true;
  options.freeRunning = true;
  options.capture = [&mutex, &heard, eachBlock](const float* s, int frames) {
    std::lock_guard lock(mutex);
    heard.insert(heard.end(), s, s + frames * kChannels);
    eachBlock();
  };
  return options;
}

// A long song keeps in memory only what is near the play position: played from places far
// apart, each time to its end, every frame heard is the song's own frame at that place, also
// where the song had to be decoded again, and the memory held stays a fraction of the song.
TEST(TrackRefill, FarSeeksHearTheSongsOwnFramesWhileLittleIsHeld) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ramp.wav"));
  constexpr double kSeconds = 90;
  ASSERT_TRUE(test::writeWav(path, test::positionRampTrack(kSeconds)));
  const qint64 songFrames = qint64(kSeconds * kSampleRate);

  std::mutex mutex;
  std::vector<float> heard;
  AudioEngine e(AudioUse::Player, capturing(mutex, heard, [] {}));
  ASSERT_EQ(e.LoadSound(path), 0);
  QSignalSpy done(&e, &AudioEngine::SoundDone);
  for (const qint32 ms : {60000, 3000, 80000, 30000, 3000}) {
    SCOPED_TRACE(ms);
    {
      std::lock_guard lock(mutex);
      heard.clear();
    }
    e.SeekSound(ms);
    e.PlaySound();
    ASSERT_TRUE(done.wait(60000));
    const qint64 from = msToFrames(ms);
    // The song's end is told before the output hands on its last block.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          std::lock_guard lock(mutex);
          return qint64(heard.size() / kChannels) >= songFrames - from;
        },
        10000));
    std::lock_guard lock(mutex);
    // Past the fade-in, the right channel counts the song's frames.
    qint64 wrong = 0;
    for (qint64 k = 256; k < songFrames - from; ++k) {
      const int ramp = int(std::lround(double(heard[size_t(k) * kChannels + 1]) * 32768.0)) + test::kRampFrames / 2;
      if (ramp != int((from + k) % test::kRampFrames)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // What lies far from every reader is let go, however fast the song was rendered.
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.framesHeld() > 0 && e.framesHeld() < songFrames / 2; }, 30000))
        << e.framesHeld() << " of " << songFrames << " frames held";
  }
}

// A loop whose start lies a minute before its end: the loop start stays in memory while the
// rest of the song comes and goes, and every jump lands on the sample.
TEST(TrackRefill, ALoopFarFromItsStartLandsOnTheSample) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ramp.wav"));
  ASSERT_TRUE(test::writeWav(path, test::positionRampTrack(90)));
  {
    std::mutex mutex;
    std::vector<float> heard;
    AudioEngine e(AudioUse::Player, capturing(mutex, heard, [] {}));
    ASSERT_EQ(e.LoadSound(path), 0);
    e.SetLoopRegion(3000, 70000, true);
    e.SeekSound(65000);
    e.PlaySound();
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.GetPlayPoint().loopJumps >= 4; }, 60000));
    e.StopSound();
    std::lock_guard lock(mutex);
    const auto landings = test::loopLandings(heard, msToFrames(3000), msToFrames(70000));
    ASSERT_GE(landings.size(), 3u);
    for (const test::JumpLanding& j : landings) {
      EXPECT_LT(std::fabs(j.endMs), 1.0) << "at frame " << j.atFrame;
      EXPECT_LT(std::fabs(j.startMs), 1.0) << "at frame " << j.atFrame;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.framesHeld() < qint64(45) * kSampleRate; }, 30000))
        << e.framesHeld() << " frames held";
  }
}

// A song that keeps only what is near its readers decodes the rest again where a reader comes:
// the frames decoded again, at places far apart, at the start and at the end, are the very
// frames a decode of the whole song gives, for every kind of file, compressed or not, read
// again at the frames' place or through a decoder that seeks. Sound at another rate, which a
// resampler would give a fraction of a frame off, stays in memory whole.
TEST(TrackRefill, FramesDecodedAgainAreTheFramesOfTheWholeDecode) {
  QTemporaryDir dir;
  constexpr double kSeconds = 60;
  const QString wav = dir.filePath(QStringLiteral("ramp.wav"));
  ASSERT_TRUE(test::writeWav(wav, test::positionRampTrack(kSeconds)));
  const auto sox = [&](const QString& name, QStringList options) {
    const QString path = dir.filePath(name);
    QStringList args{wav};
    args << options << path;
    return test::runTool(QStringLiteral("sox"), args) ? path : QString();
  };
  const QString at48k = dir.filePath(QStringLiteral("48k.wav"));
  ASSERT_TRUE(test::writeWav(at48k, test::positionRampTrack(kSeconds, 440, 48000), 48000));
  const QString mp3 = dir.filePath(QStringLiteral("ramp.mp3"));
  ASSERT_TRUE(test::wavToMp3(wav, mp3));
  struct Case {
    QString path;
    bool letsGo;
  } cases[] = {{wav, true},
               {sox(QStringLiteral("24-bit.wav"), {QStringLiteral("-b"), QStringLiteral("24")}), true},
               {sox(QStringLiteral("mono-8-bit.wav"),
                    {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("8")}),
                true},
               {sox(QStringLiteral("ramp.aiff"), {}), true},
               {mp3, true},
               {sox(QStringLiteral("ramp.flac"), {}), true},
               {sox(QStringLiteral("ramp.ogg"), {}), true},
               {at48k, false}};
  for (const auto& [path, letsGo] : cases) {
    SCOPED_TRACE(path.toStdString());
    ASSERT_FALSE(path.isEmpty());
    TrackDecoder::Opening whole = TrackDecoder::open(path, {}, TrackDecoder::Kept::All);
    TrackDecoder::Opening near = TrackDecoder::open(path, {}, TrackDecoder::Kept::Near);
    ASSERT_TRUE(whole.decoder && near.decoder);
    whole.decoder->waitUntilDecoded();
    near.decoder->waitUntilDecoded();
    const PcmStore& all = *whole.decoder->store();
    PcmStore& kept = *near.decoder->store();
    ASSERT_EQ(kept.available(), all.available());
    ASSERT_EQ(qint64(kept.chunksHeld()) * PcmStore::kChunkFrames < all.available() / 2, letsGo)
        << kept.chunksHeld() << " chunks held";
    const qint64 length = all.available();
    for (const qint64 place : {length / 2, qint64(5) * kSampleRate, length - kSampleRate / 3, qint64(0),
                               length / 3 + 12345, length * 5 / 6}) {
      SCOPED_TRACE(place);
      const int count = int(std::min<qint64>(3 * kSampleRate, length - place));
      kept.setCursor(PcmStore::kSeek, place);
      kept.nudge();
      ASSERT_TRUE(QTest::qWaitFor([&] { return kept.readyFrom(place) >= count; }, 30000));
      std::vector<int16_t> again(size_t(count) * kChannels), first(size_t(count) * kChannels);
      kept.read(place, count, again.data());
      all.read(place, count, first.data());
      EXPECT_EQ(std::mismatch(again.begin(), again.end(), first.begin()).first - again.begin(),
                qint64(again.size()));
    }
    EXPECT_TRUE(near.decoder->fileProblem().isEmpty()) << near.decoder->fileProblem().toStdString();
  }
}

// The file changes or goes while its song is loaded: deleted, renamed over by another song (as
// a tag editor writes a new copy), cut short or written over in place. The song still decodes
// again as it was loaded from the file it opened, and from the bytes kept of a compressed file;
// an uncompressed file cut short, or a lossless one whose bytes would cost near what its sound
// does, gives silence where it no longer holds the sound, and says so.
TEST(TrackRefill, ASongDecodesAgainAsLoadedWhenItsFileChangesOrGoes) {
  QTemporaryDir dir;
  const QString wav = dir.filePath(QStringLiteral("ramp.wav"));
  ASSERT_TRUE(test::writeWav(wav, test::positionRampTrack(40)));
  const QString other = dir.filePath(QStringLiteral("other.wav"));
  ASSERT_TRUE(test::makeToneWav(other, 40, 1000));
  const QString mp3 = dir.filePath(QStringLiteral("ramp.mp3"));
  ASSERT_TRUE(test::wavToMp3(wav, mp3));
  const QString noise = dir.filePath(QStringLiteral("noise.flac"));
  ASSERT_TRUE(test::runTool(QStringLiteral("sox"),
                            {QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                             QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), noise,
                             QStringLiteral("synth"), QStringLiteral("40"), QStringLiteral("whitenoise")}));
  enum Change { Deleted, RenamedOver, CutShort, WrittenOver };
  struct Case {
    QString name;
    Change change;
    bool asLoaded;
  } cases[] = {{QStringLiteral("a.wav"), Deleted, true},  {QStringLiteral("b.wav"), RenamedOver, true},
               {QStringLiteral("c.wav"), CutShort, false}, {QStringLiteral("a.mp3"), Deleted, true},
               {QStringLiteral("b.mp3"), RenamedOver, true}, {QStringLiteral("c.mp3"), CutShort, true},
               {QStringLiteral("d.mp3"), WrittenOver, true},  {QStringLiteral("a.flac"), Deleted, true},
               {QStringLiteral("c.flac"), CutShort, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QString path = dir.filePath(c.name);
    ASSERT_TRUE(QFile::copy(c.name.endsWith(QLatin1String(".wav"))    ? wav
                            : c.name.endsWith(QLatin1String(".mp3")) ? mp3
                                                                      : noise,
                            path));
    TrackDecoder::Opening whole = TrackDecoder::open(path, {}, TrackDecoder::Kept::All);
    TrackDecoder::Opening near = TrackDecoder::open(path, {}, TrackDecoder::Kept::Near);
    ASSERT_TRUE(whole.decoder && near.decoder);
    whole.decoder->waitUntilDecoded();
    near.decoder->waitUntilDecoded();
    switch (c.change) {
      case Deleted:
        ASSERT_TRUE(QFile::remove(path));
        break;
      case RenamedOver: {
        const QString copy = dir.filePath(QStringLiteral("new-") + c.name);
        ASSERT_TRUE(QFile::copy(other, copy));
        ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
        break;
      }
      case CutShort:
        ASSERT_TRUE(QFile::resize(path, 44 + 10 * kSampleRate * 4));
        break;
      case WrittenOver: {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(QByteArray(int(f.size()), '\x55')), f.size());
        break;
      }
    }
    PcmStore& kept = *near.decoder->store();
    const qint64 place = 30 * kSampleRate;
    const int count = 2 * kSampleRate;
    kept.setCursor(PcmStore::kSeek, place);
    kept.nudge();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept.readyFrom(place) >= count; }, 30000));
    std::vector<int16_t> again(size_t(count) * kChannels), loaded(size_t(count) * kChannels);
    kept.read(place, count, again.data());
    whole.decoder->store()->read(place, count, loaded.data());
    if (c.asLoaded) {
      EXPECT_TRUE(again == loaded);
      EXPECT_TRUE(near.decoder->fileProblem().isEmpty()) << near.decoder->fileProblem().toStdString();
    } else {
      EXPECT_TRUE(std::all_of(again.begin(), again.end(), [](int16_t v) { return v == 0; }));
      EXPECT_TRUE(near.decoder->fileProblem().contains(QStringLiteral("cut short")))
          << near.decoder->fileProblem().toStdString();
    }
  }
}

// A song whose file was cut short after the load plays on to its end, silent where the file
// no longer holds it, and the trace tells of it once.
TEST(TrackRefill, AFileCutShortWhilePlayingPlaysSilenceThereAndTracesOnce) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ramp.wav"));
  ASSERT_TRUE(test::writeWav(path, test::positionRampTrack(40)));
  QStringList lines;
  setTraceSink([&](const QString& line) { lines << line; });
  std::mutex mutex;
  std::vector<float> heard;
  {
    AudioEngine e(AudioUse::Player, capturing(mutex, heard, [] {}));
    ASSERT_EQ(e.LoadSound(path), 0);
    e.waitUntilDecoded();
    ASSERT_TRUE(QFile::resize(path, 44 + 10 * kSampleRate * 4));
    QSignalSpy done(&e, &AudioEngine::SoundDone);
    for (const qint32 ms : {30000, 25000}) {
      {
        std::lock_guard lock(mutex);
        heard.clear();
      }
      e.SeekSound(ms);
      e.PlaySound();
      ASSERT_TRUE(done.wait(60000));
      ASSERT_TRUE(QTest::qWaitFor([&] { return !lines.isEmpty(); }, 10000));
      std::lock_guard lock(mutex);
      ASSERT_GT(heard.size(), size_t(kSampleRate) * kChannels);
      EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](float v) { return v == 0.0f; }));
    }
    QTest::qWait(600);  // the watchdog has looked again
  }
  setTraceSink({});
  ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("cut short"))) << lines[0].toStdString();
}

// The player's BPM measurement reads the whole song also where it was let go from memory: a
// song whose beat starts only half a minute in, long after what the load kept, measures its
// tempo, as WAV and as MP3.
TEST(TrackRefill, TheBpmMeasurementReadsTheWholeSongThatIsNotKept) {
  test::TempProgramFolder folder;
  QTemporaryDir dir;
  std::vector<int16_t> samples(size_t(30 * kSampleRate) * kChannels, 0);
  const std::vector<int16_t> beat = test::clickAndBass(124, 60);
  samples.insert(samples.end(), beat.begin(), beat.end());
  const QString wav = dir.filePath(QStringLiteral("late-beat.wav"));
  const QString mp3 = dir.filePath(QStringLiteral("late-beat.mp3"));
  ASSERT_TRUE(test::writeWav(wav, samples));
  ASSERT_TRUE(test::wavToMp3(wav, mp3));
  for (const QString& path : {wav, mp3}) {
    SCOPED_TRACE(path.toStdString());
    AudioEngineOptions options;
    options.silentOnly = true;
    AudioEngine e(AudioUse::Player, options);
    QSignalSpy bpm(&e, &AudioPlayer::BpmDetected);
    ASSERT_EQ(e.LoadSound(path), 0);
    e.waitUntilDecoded();
    ASSERT_LT(e.framesHeld(), qint64(45) * kSampleRate);  // the beat is not in memory
    e.BpmMeasureSwitch(0);
    e.RequestBpmDetection();
    e.BpmMeasureSwitch(1);
    ASSERT_TRUE(bpm.wait(60000));
    EXPECT_NEAR(bpm.at(0).at(0).toFloat(), 124, 1.0);
  }
}

}  // namespace
}  // namespace brv::audio
