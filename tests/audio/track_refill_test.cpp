#include "audio/audio_engine.h"

#include "interfaces/audio_fixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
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

}  // namespace
}  // namespace brv::audio
