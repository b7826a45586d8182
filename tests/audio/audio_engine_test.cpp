#include "audio/audio_engine.h"
#include "audio/audio_players.h"
#include "interfaces/audio/track_decoder.h"

#include "interfaces/audio_fixtures.h"
#include "support/temp_program_folder.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace brv::audio {
namespace {

using test::makeToneWav;

// Waits until the audio thread has rendered `blocks` whole blocks begun after this call, so
// that it has taken every change made before it; events are handed out meanwhile.
bool waitForBlocks(const AudioEngine& e, quint32 blocks = 1) {
  const quint32 from = e.blocksBegun();
  return QTest::qWaitFor([&] { return e.blocksBegun() - from > blocks; }, 30000);
}

// Output captured from the silent output, which the chain fills as fast as it can.
struct Capture {
  std::mutex mutex;
  std::condition_variable released;
  std::vector<float> samples;
  size_t holdAtFrames = 0;  // once this much is heard, the audio thread waits for release()
  bool holding = false;
  ~Capture() { release(); }
  CaptureFunction function() {
    return [this](const float* s, int frames) {
      std::unique_lock lock(mutex);
      samples.insert(samples.end(), s, s + frames * kChannels);
      if (holdAtFrames == 0 || samples.size() / kChannels < holdAtFrames) return;
      holding = true;
      released.wait(lock, [this] { return holdAtFrames == 0; });
      holding = false;
    };
  }
  void holdAt(size_t frames) {
    std::lock_guard lock(mutex);
    holdAtFrames = frames;
  }
  bool isHolding() {
    std::lock_guard lock(mutex);
    return holding;
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      holdAtFrames = 0;
    }
    released.notify_all();
  }
  std::vector<float> take() {
    std::lock_guard lock(mutex);
    return std::move(samples);
  }
};

class AudioEngineTest : public ::testing::Test {
 protected:
  QString file(const QString& name) const { return m_dir.filePath(name); }
  QString tone(const QString& name, double seconds, double hz = 440, int rate = 44100,
               int channels = 2) {
    const QString wav = file(name + QStringLiteral(".wav"));
    EXPECT_TRUE(makeToneWav(wav, seconds, hz, rate, channels));
    return wav;
  }
  std::unique_ptr<AudioEngine> engine(bool freeRunning, Capture* capture = nullptr) {
    AudioEngineOptions options;
    options.silentOnly = true;
    options.freeRunning = freeRunning;
    if (capture) options.capture = capture->function();
    auto e = std::make_unique<AudioEngine>(AudioUse::Player, std::move(options));
    e->InitializePlayers(0);
    return e;
  }
  // Plays to the end on a free-running output and returns what was heard.
  std::vector<float> playThrough(AudioEngine& e, Capture& capture) {
    QSignalSpy done(&e, &AudioPlayer::SoundDone);
    e.PlaySound();
    EXPECT_TRUE(done.wait(60000));
    e.StopSound();
    return capture.take();
  }

  test::TempProgramFolder m_folder;
  QTemporaryDir m_dir;
};

TEST_F(AudioEngineTest, LengthsAreExactToTheMillisecondForEveryFormat) {
  const QString wav = tone(QStringLiteral("a"), 2.5);
  const QString mono48 = tone(QStringLiteral("b"), 1.234, 300, 48000, 1);
  const QString wavForMp3 = tone(QStringLiteral("c"), 2.0);
  ASSERT_TRUE(test::wavToMp3(wavForMp3, file(QStringLiteral("c.mp3"))));
  const QString wavForOgg = tone(QStringLiteral("d"), 3.21);
  ASSERT_TRUE(test::wavToOgg(wavForOgg, file(QStringLiteral("d.ogg"))));
  struct Case {
    QString path;
    qint32 ms;
  } cases[] = {{wav, 2500}, {mono48, 1234}, {file(QStringLiteral("c.mp3")), 2000},
               {file(QStringLiteral("d.ogg")), 3210}};
  auto e = engine(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    ASSERT_EQ(e->LoadSound(c.path), 0);
    EXPECT_EQ(e->GetLoadedState(), 1);
    EXPECT_NEAR(e->GetSoundDuration(), c.ms, 1) << "announced length";
    e->waitUntilDecoded();
    EXPECT_EQ(e->GetSoundDuration(), c.ms);
    EXPECT_TRUE(e->decodeProblem().isEmpty());
  }
  e->CloseSound();
  EXPECT_EQ(e->GetLoadedState(), 0);
  EXPECT_EQ(e->GetSoundDuration(), 0);
}

TEST_F(AudioEngineTest, SeeksStopAndPauseKeepExactPositions) {
  auto e = engine(false);
  ASSERT_EQ(e->LoadSound(tone(QStringLiteral("a"), 3.0)), 0);
  struct Case {
    qint32 seek, expected;
  } cases[] = {{1234, 1234}, {0, 0}, {2999, 2999}, {1, 1}, {-50, 0}, {99999, 3000}};
  for (const auto& c : cases) {
    e->SeekSound(c.seek);
    EXPECT_EQ(e->GetCurrentPos(), c.expected) << c.seek;
  }

  e->SeekSound(1000);
  e->PlaySound();
  EXPECT_TRUE(QTest::qWaitFor([&] { return e->GetCurrentPos() > 1000; }, 30000));
  e->PauseSound();
  ASSERT_TRUE(waitForBlocks(*e));
  const qint32 held = e->GetCurrentPos();
  ASSERT_TRUE(waitForBlocks(*e, 20));
  EXPECT_EQ(e->GetCurrentPos(), held);
  e->SeekSound(2000);
  EXPECT_EQ(e->GetCurrentPos(), 2000);
  ASSERT_TRUE(waitForBlocks(*e, 5));
  EXPECT_FALSE(e->seekPending());
  EXPECT_EQ(e->GetCurrentPos(), 2000) << "a seek while paused stays paused";
  e->PlaySound();
  EXPECT_TRUE(QTest::qWaitFor([&] { return e->GetCurrentPos() > 2000; }, 30000));
  e->StopSound();
  EXPECT_EQ(e->GetCurrentPos(), 0);
  QTest::qWait(50);
  EXPECT_EQ(e->GetCurrentPos(), 0);
}

// The frames a whole decode of the file holds, as floats.
std::vector<float> decodedWhole(const QString& path) {
  TrackDecoder::Opening opening = TrackDecoder::open(path);
  if (!opening.decoder) return {};
  opening.decoder->waitUntilDecoded();
  const auto store = opening.decoder->store();
  std::vector<float> out(size_t(store->available()) * kChannels);
  store->readFloat(0, int(store->available()), out.data());
  return out;
}

// The largest difference between heard frames from `from` on and the whole decode's frames
// from `at` on, over count frames; and how loud the heard ones are.
struct Match {
  float worst = 1;
  double rms = 0;
};
Match compare(const std::vector<float>& heard, size_t from, const std::vector<float>& whole, qint64 at, int count) {
  Match m;
  if ((from + size_t(count)) * 2 > heard.size() || size_t(at + count) * 2 > whole.size()) return m;
  m.worst = 0;
  for (size_t i = 0; i < size_t(count) * 2; ++i) {
    const float h = heard[from * 2 + i];
    m.worst = std::max(m.worst, std::fabs(h - whole[size_t(at) * 2 + i]));
    m.rms += double(h) * h;
  }
  m.rms = std::sqrt(m.rms / (count * 2));
  return m;
}

TEST_F(AudioEngineTest, ASeekRightAfterTheLoadIsHeardAtOnceFromTheRightPlace) {
  // Long enough that the decode from the start is still far from the place right after
  // the load.
  const QString wav = file(QStringLiteral("long.wav"));
  ASSERT_TRUE(test::runTool(QStringLiteral("sox"),
                            {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                             QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"),
                             wav, QStringLiteral("synth"), QStringLiteral("150"), QStringLiteral("sine"),
                             QStringLiteral("110-1760"), QStringLiteral("pinknoise"), QStringLiteral("vol"),
                             QStringLiteral("0.4")}));
  const QString mp3 = file(QStringLiteral("long.mp3")), flac = file(QStringLiteral("long.flac"));
  ASSERT_TRUE(test::wavToMp3(wav, mp3));
  ASSERT_TRUE(test::runTool(QStringLiteral("sox"), {wav, flac}));
  // Variable bit rate behind a tag, as many shops sell them.
  const QString vbr = file(QStringLiteral("long-vbr.mp3"));
  ASSERT_TRUE(test::runTool(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-V"), QStringLiteral("4"),
                                                     QStringLiteral("--add-id3v2"), QStringLiteral("--tt"),
                                                     QStringLiteral("Long"), wav, vbr}));
  constexpr int kSettled = 256;  // past the fade-in that declicks a start
  for (const QString& path : {mp3, vbr, flac}) {
    SCOPED_TRACE(path.toStdString());
    const std::vector<float> whole = decodedWhole(path);
    ASSERT_FALSE(whole.empty());
    {
      // The decode that a seek started and the one from the start meet without a seam: the
      // track ends up exactly as one decode from the start makes it.
      TrackDecoder::Opening opening = TrackDecoder::open(path);
      ASSERT_TRUE(opening.decoder);
      opening.decoder->prefer(msToFrames(100000));
      opening.decoder->prefer(msToFrames(30000));
      opening.decoder->waitUntilDecoded();
      const auto store = opening.decoder->store();
      ASSERT_EQ(store->available() * 2, qint64(whole.size()));
      std::vector<float> filled(whole.size());
      store->readFloat(0, int(store->available()), filled.data());
      EXPECT_TRUE(filled == whole);
      EXPECT_TRUE(opening.decoder->problem().isEmpty());
    }
    for (const qint32 ms : {140000, 61234}) {
      // Sought before the play: the first frames heard are the place's own.
      Capture capture;
      auto e = engine(false, &capture);
      ASSERT_EQ(e->LoadSound(path), 0);
      e->SeekSound(ms);
      e->PlaySound();
      ASSERT_TRUE(QTest::qWaitFor([&] {
        std::lock_guard lock(capture.mutex);
        return capture.samples.size() >= 8192 * 2;
      }, 20000));
      const std::vector<float> heard = capture.take();
      const Match m = compare(heard, kSettled, whole, msToFrames(ms) + kSettled, 4096);
      EXPECT_LT(m.worst, 1e-3f) << ms;
      EXPECT_GT(m.rms, 0.05) << ms;
    }
    // Sought while the start plays: the start goes on until the place is there, then the
    // place follows without a gap.
    Capture capture;
    auto e = engine(false, &capture);
    ASSERT_EQ(e->LoadSound(path), 0);
    e->PlaySound();
    const qint64 target = msToFrames(120000);
    e->SeekSound(120000);
    ASSERT_TRUE(QTest::qWaitFor([&] {
      std::lock_guard lock(capture.mutex);
      return capture.samples.size() >= 44100 * 2;
    }, 20000));
    const std::vector<float> heard = capture.take();
    // Where the place begins; before it the start played on, without a gap.
    size_t k = 0;
    while (k + 8192 < heard.size() / 2 && compare(heard, k + kSettled, whole, target + kSettled, 64).worst >= 1e-3f) ++k;
    if (k > kSettled) {
      EXPECT_LT(compare(heard, kSettled, whole, kSettled, int(k - kSettled)).worst, 1e-3f) << "switched at frame " << k;
    }
    const Match m = compare(heard, k + kSettled, whole, target + kSettled, 4096);
    EXPECT_LT(m.worst, 1e-3f) << "switched at frame " << k;
    EXPECT_GT(m.rms, 0.05);
  }
}

TEST_F(AudioEngineTest, EndOfSongComesOnceAndNotAfterAStaleSeek) {
  auto e = engine(true);
  ASSERT_EQ(e->LoadSound(tone(QStringLiteral("a"), 0.5)), 0);
  QSignalSpy done(e.get(), &AudioPlayer::SoundDone);
  e->PlaySound();
  ASSERT_TRUE(done.wait(30000));
  ASSERT_TRUE(waitForBlocks(*e, 20));
  EXPECT_EQ(done.count(), 1);
  EXPECT_EQ(e->GetCurrentPos(), 500);

  // The end is reached, but a seek comes before its event is handed out.
  e->SeekSound(400);
  e->PlaySound();
  while (!e->songFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  e->SeekSound(100);
  e->PauseSound();
  // The end's event was queued before the seek was taken, and is handed out meanwhile.
  ASSERT_TRUE(waitForBlocks(*e, 2));
  QCoreApplication::processEvents();
  EXPECT_EQ(done.count(), 1);

  // Play after the end starts again from the beginning.
  e->StopSound();
  e->SeekSound(450);
  e->PlaySound();
  ASSERT_TRUE(done.wait(30000));
  e->PlaySound();
  ASSERT_TRUE(done.wait(30000));
  EXPECT_EQ(done.count(), 3);
}

TEST_F(AudioEngineTest, TempoChangesLengthButNotPitchAndPitchNotLength) {
  const QString wav = tone(QStringLiteral("a"), 2.0, 440);
  struct Case {
    float tempo;
    qint16 pitch;
    double lengthRatio, hz;
  } cases[] = {{0, 0, 1.0, 440},
               {20, 0, 1.0 / 1.2, 440},
               {-20, 0, 1.0 / 0.8, 440},
               {0, 5, 1.0, 440 * std::pow(2.0, 1.0 / 12)},
               {0, -10, 1.0, 440 * std::pow(2.0, -2.0 / 12)},
               {10, 2, 1.0 / 1.1, 440 * std::pow(2.0, 0.4 / 12)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << " pitch " << c.pitch);
    Capture capture;
    auto e = engine(true, &capture);
    // Settings made before the load stay in force for it.
    e->SetTempoPerc(c.tempo);
    e->SetPitch(c.pitch);
    ASSERT_EQ(e->LoadSound(wav), 0);
    EXPECT_EQ(e->GetSoundDuration(), 2000) << "the length is the track's own";
    const std::vector<float> heard = playThrough(*e, capture);
    // Count the sound, not the silence after the last sample.
    size_t last = heard.size();
    while (last > 0 && std::fabs(heard[last - 1]) < 1e-3f) --last;
    const double seconds = double(last / kChannels) / kSampleRate;
    EXPECT_NEAR(seconds / 2.0, c.lengthRatio, 0.02);
    EXPECT_NEAR(test::toneFrequency(heard) / c.hz, 1.0, 0.01);
  }
}

// Plays until the engine has heard `jumps` loop jumps and returns what it played.
std::vector<float> playLoops(AudioEngine& e, Capture& capture, quint32 jumps) {
  const quint32 from = e.GetPlayPoint().loopJumps;
  e.PlaySound();
  EXPECT_TRUE(QTest::qWaitFor([&] { return e.GetPlayPoint().loopJumps - from >= jumps; }, 60000));
  EXPECT_TRUE(waitForBlocks(e, 4));  // some sound after the last jump
  e.PauseSound();
  EXPECT_TRUE(waitForBlocks(e));
  return capture.take();
}

TEST_F(AudioEngineTest, APositionReadWhileASeekIsTakenIsNeverFromBeforeIt) {
  // The window seeks back at a loop end it sees passed and steps on from the position in a
  // fast-forward: one read of the old place would make it jump or count a loop again.
  auto e = engine(false);
  ASSERT_EQ(e->LoadSound(tone(QStringLiteral("long"), 60.0)), 0);
  e->waitUntilDecoded();
  e->PlaySound();
  int stale = 0;
  for (int i = 0; i < 1000; ++i) {
    const qint32 target = i % 2 ? 40000 : 1000;
    e->SeekSound(target);
    // About one block of the output: the audio thread takes the seek while this one reads.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4);
    while (std::chrono::steady_clock::now() < until) {
      const qint32 ms = e->GetPlayPoint().ms;
      if (ms < target || ms > target + 1000) ++stale;
    }
  }
  e->StopSound();
  EXPECT_EQ(stale, 0);
}

TEST_F(AudioEngineTest, LoopJumpsLandOnTheSampleWithoutAClickAtEveryTempo) {
  const QString track = file(QStringLiteral("ramp.wav"));
  ASSERT_TRUE(test::writeWav(track, test::positionRampTrack(4)));
  // 151 ms: the tone's phase differs at the two points, so a bare cut would click.
  const qint64 start = msToFrames(1000), end = msToFrames(1151);
  struct Case {
    float tempo;
    qint16 pitch;
  };
  for (const Case& c : {Case{-25, 0}, Case{0, 0}, Case{25, 0}, Case{10, 5}}) {
    const float tempo = c.tempo;
    Capture capture;
    auto e = engine(true, &capture);
    e->SetTempoPerc(tempo);
    e->SetPitch(c.pitch);
    ASSERT_EQ(e->LoadSound(track), 0);
    e->SetLoopRegion(1000, 1151, true);
    e->SeekSound(700);
    const std::vector<float> heard = playLoops(*e, capture, 8);
    const auto landings = test::loopLandings(heard, start, end);
    ASSERT_GE(landings.size(), 7u) << tempo;
    for (const test::JumpLanding& j : landings) {
      EXPECT_LT(std::fabs(j.endMs), 1.0) << tempo << " % at frame " << j.atFrame;
      EXPECT_LT(std::fabs(j.startMs), 1.0) << tempo << " % at frame " << j.atFrame;
      // The tone's own steepest step is 0.019; a cut between its phases would step ~0.5.
      EXPECT_LT(test::largestStep(heard, j.atFrame - 300, 600), 0.04f) << tempo << " %";
    }
  }
}

TEST_F(AudioEngineTest, LoopRegionChangesTakeEffectAtTheNextBlock) {
  const QString track = file(QStringLiteral("ramp.wav"));
  ASSERT_TRUE(test::writeWav(track, test::positionRampTrack(3)));
  Capture capture;
  auto e = engine(true, &capture);
  ASSERT_EQ(e->LoadSound(track), 0);
  e->SetLoopRegion(1000, 1200, true);
  e->SeekSound(900);
  // The free-running output may go round once more before the pause takes.
  EXPECT_GE(test::loopLandings(playLoops(*e, capture, 2), msToFrames(1000), msToFrames(1200)).size(), 2u);
  // Moved while paused inside the loop: the next jump is at the new points.
  e->SetLoopRegion(1050, 1300, true);
  const auto moved = test::loopLandings(playLoops(*e, capture, 2), msToFrames(1050), msToFrames(1300));
  ASSERT_GE(moved.size(), 2u);
  EXPECT_LT(std::fabs(moved[0].endMs), 1.0);
  // Off: the song plays on past the loop end to its end; a seek past the end of a loop that
  // is on plays on too. From a set place inside the loop: a pause that fell inside a jump's
  // crossfade finishes that jump when the play goes on.
  e->SetLoopRegion(1050, 1300, false);
  e->SeekSound(1100);
  const quint32 jumps = e->GetPlayPoint().loopJumps;
  EXPECT_TRUE(playThrough(*e, capture).size() > 0);
  EXPECT_EQ(e->GetPlayPoint().loopJumps, jumps);
  e->SetLoopRegion(1050, 1300, true);
  e->SeekSound(1400);  // after the end: the play starts here, not at 0
  const std::vector<float> after = playThrough(*e, capture);
  EXPECT_EQ(e->GetPlayPoint().loopJumps, jumps);
  ASSERT_GT(after.size(), 1000u);
  EXPECT_NEAR(double(int(std::lround(double(after[2 * 1001 + 1]) * 32768.0)) + test::kRampFrames / 2),
              double((msToFrames(1400) + 1001) % test::kRampFrames), 2.0);
}

TEST_F(AudioEngineTest, LoopSwitchedOnWhileStretchedPlayingLandsOnTheSample) {
  const QString track = file(QStringLiteral("ramp.wav"));
  ASSERT_TRUE(test::writeWav(track, test::positionRampTrack(3)));
  Capture capture;
  auto e = engine(false, &capture);
  e->SetTempoPerc(15);
  ASSERT_EQ(e->LoadSound(track), 0);
  e->SeekSound(200);
  // The audio thread waits once 0.2 s are heard, about 430 ms into the track: the switch
  // comes well before the end, however late this thread is.
  capture.holdAt(size_t(msToFrames(200)));
  e->PlaySound();
  EXPECT_TRUE(QTest::qWaitFor([&] { return capture.isHolding(); }, 30000));
  EXPECT_GE(e->GetCurrentPos(), 400);
  // Switched on while the stretcher carries the sound, before the loop end: the stretcher's
  // stream changes without a click, and the jumps land.
  e->SetLoopRegion(1000, 1151, true);
  capture.release();
  const std::vector<float> heard = playLoops(*e, capture, 4);
  EXPECT_LT(test::largestStep(heard, 1000, heard.size() / 2 - 2000), 0.04f);
  const auto landings = test::loopLandings(heard, msToFrames(1000), msToFrames(1151));
  ASSERT_GE(landings.size(), 4u);
  for (const test::JumpLanding& j : landings) {
    EXPECT_LT(std::fabs(j.endMs), 1.0);
    EXPECT_LT(std::fabs(j.startMs), 1.0);
  }
}

TEST_F(AudioEngineTest, EqualizerBandRaisesTheHeardTone) {
  const QString wav = tone(QStringLiteral("a"), 0.5, 1000);
  auto rms = [](const std::vector<float>& s) {
    double sum = 0;
    // Skip the first tenth of a second, where the filter settles.
    for (size_t i = 4410 * 2; i < s.size(); ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(s.size() - 4410 * 2));
  };
  Capture capture;
  auto e = engine(true, &capture);
  ASSERT_EQ(e->LoadSound(wav), 0);
  const double flat = rms(playThrough(*e, capture));
  e->SetEqualizerBand(4, 1000, 12, true);
  e->SetEqualizerBandGain(4, 6);
  const double boosted = rms(playThrough(*e, capture));
  EXPECT_NEAR(20 * std::log10(boosted / flat), 6.0, 0.5);
  e->SetEqualizerBand(4, 1000, 12, false);
  EXPECT_NEAR(rms(playThrough(*e, capture)) / flat, 1.0, 0.01) << "a band taken away";
}

TEST_F(AudioEngineTest, VolumeFollowsItsCurveAndRefusesValuesOutOfRange) {
  Capture capture;
  auto e = engine(true, &capture);
  ASSERT_EQ(e->LoadSound(tone(QStringLiteral("a"), 0.3, 500)), 0);
  auto peak = [&] {
    float p = 0;
    const auto heard = playThrough(*e, capture);
    for (size_t i = heard.size() / 2; i < heard.size(); ++i) p = std::max(p, std::fabs(heard[i]));
    return p;
  };
  const float full = peak();
  EXPECT_EQ(e->SetPlayerVolume(50), 0);
  EXPECT_EQ(e->GetPlayerVolume(), 50);
  EXPECT_NEAR(peak() / full, 0.25, 0.01);
  EXPECT_LT(e->SetPlayerVolume(-5), 0);
  EXPECT_EQ(e->LastError(), AudioBadArgument);
  EXPECT_EQ(e->GetPlayerVolume(), 0);
  EXPECT_LT(peak(), 1e-4f);
}

TEST_F(AudioEngineTest, BadFilesFailTheirLoadWithACodeAndATrace) {
  const QString empty = file(QStringLiteral("empty.mp3"));
  QFile(empty).open(QIODevice::WriteOnly);
  const QString text = file(QStringLiteral("text.mp3"));
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("These are the notes of a dance, not a sound file.\n").repeated(40));
  }
  // A WAV header that promises a second of sound and holds none.
  const QString headerOnly = file(QStringLiteral("header.wav"));
  ASSERT_TRUE(test::writeWav(headerOnly, std::vector<int16_t>(88200, 0)));
  QFile::resize(headerOnly, 44);
  // An MP3 cut off inside its first frame.
  const QString mp3 = file(QStringLiteral("cut.mp3"));
  ASSERT_TRUE(test::wavToMp3(tone(QStringLiteral("t"), 1.0), mp3));
  QFile::resize(mp3, 300);
  struct Case {
    QString path;
    qint32 error;
  } cases[] = {{file(QStringLiteral("missing.wav")), AudioFileNotFound},
               {m_dir.path(), AudioFileNotFound},
               {empty, AudioFileEmpty},
               {text, AudioUnknownFormat},
               {headerOnly, AudioUndecodable},
               {mp3, AudioUnknownFormat}};
  auto e = engine(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    ASSERT_EQ(e->LoadSound(tone(QStringLiteral("good"), 0.2)), 0);
    EXPECT_EQ(e->LoadSound(c.path), -1);
    EXPECT_EQ(e->LastError(), c.error);
    EXPECT_EQ(e->GetLoadedState(), 0);
    EXPECT_EQ(e->GetSoundDuration(), 0);
    e->PlaySound();
    EXPECT_EQ(e->GetCurrentPos(), 0);
    EXPECT_TRUE(m_folder.read(QStringLiteral("\\trace.log"))
                    .contains(QStringLiteral("| ampErr:%1").arg(c.error).toLatin1()));
  }
}

TEST_F(AudioEngineTest, FileCutShortPlaysWhatItHolds) {
  const QString wav = tone(QStringLiteral("a"), 2.0);
  QFile::resize(wav, 44 + 44100 * 4);  // one second of the two the header promises
  auto e = engine(true);
  ASSERT_EQ(e->LoadSound(wav), 0);
  e->waitUntilDecoded();
  EXPECT_EQ(e->GetSoundDuration(), 1000);
}

TEST_F(AudioEngineTest, BpmIsMeasuredInTheBackgroundAndScaledByTheTempo) {
  struct Case {
    double bpm;
    float tempo;
  } cases[] = {{128, 0}, {96, 0}, {124, 10}};
  auto e = engine(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bpm);
    const QString path = file(QStringLiteral("beat%1.wav").arg(c.bpm));
    ASSERT_TRUE(test::writeWav(path, test::clickAndBass(c.bpm, 30)));
    QSignalSpy bpm(e.get(), &AudioPlayer::BpmDetected);
    ASSERT_EQ(e->LoadSound(path), 0);
    e->SetTempoPerc(c.tempo);
    e->BpmMeasureSwitch(0);
    e->RequestBpmDetection();
    e->BpmMeasureSwitch(1);
    ASSERT_TRUE(bpm.wait(60000));
    EXPECT_NEAR(bpm.at(0).at(0).toFloat(), c.bpm * (1 + c.tempo / 100), 1.0);
  }
  // A result for a file that was closed before it came is dropped; asking with nothing
  // loaded answers 0.
  QSignalSpy bpm(e.get(), &AudioPlayer::BpmDetected);
  e->RequestBpmDetection();
  e->CloseSound();
  QTest::qWait(300);
  EXPECT_EQ(bpm.count(), 0);
  e->RequestBpmDetection();
  ASSERT_TRUE(bpm.wait(30000));
  EXPECT_EQ(bpm.at(0).at(0).toFloat(), 0.0f);
}

TEST_F(AudioEngineTest, MidiFilesAreRenderedWithTheSoundFont) {
  // One track: a middle C held for one beat at the default 120 BPM, i.e. half a second.
  QByteArray midi = QByteArray::fromHex("4d546864000000060000000101e0");
  const QByteArray events = QByteArray::fromHex("00903c648360803c0000ff2f00");
  midi += QByteArray("MTrk") + QByteArray::fromHex("0000000d") + events;
  const QString path = file(QStringLiteral("c.mid"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(midi);
  }
  auto e = engine(true);
  if (midiSoundFontPath().isEmpty()) {
    EXPECT_EQ(e->LoadSound(path), -1);
    EXPECT_EQ(e->LastError(), AudioNoSoundFont);
    return;
  }
  ASSERT_EQ(e->LoadSound(path), 0) << e->LastError();
  EXPECT_NEAR(e->GetSoundDuration(), 500, 5);
  e->waitUntilDecoded();
  EXPECT_NEAR(e->GetSoundDuration(), 500, 5);
}

TEST_F(AudioEngineTest, WithoutASoundCardPlaybackGoesOnSilently) {
  // The sound system is kept away, as on a machine without any.
  struct Silence {
    Silence() { qputenv("BRV_AUDIO_SILENT", "1"); }
    ~Silence() { qunsetenv("BRV_AUDIO_SILENT"); }
  } silence;
  AudioEngine e(AudioUse::Player, AudioEngineOptions{});
  QSignalSpy outputChanged(&e, &AudioPlayer::outputChanged);
  EXPECT_EQ(e.GetOutputDevicesCount(), 1);
  EXPECT_FALSE(e.GetOutputDeviceDesc(0).isEmpty());
  EXPECT_TRUE(e.GetOutputDeviceDesc(1).isEmpty());
  EXPECT_TRUE(e.GetOutputDeviceDesc(-1).isEmpty());
  EXPECT_EQ(e.InitializePlayers(3), 0);
  ASSERT_EQ(e.LoadSound(tone(QStringLiteral("a"), 2.0)), 0);
  EXPECT_FALSE(e.silentFallback()) << "nothing is open before the first play";
  e.PlaySound();
  EXPECT_TRUE(e.outputIsSilent());
  EXPECT_EQ(e.LastError(), AudioDeviceFailed);
  // The caller is told: the window shows it and the device list says what is open.
  EXPECT_TRUE(e.silentFallback());
  EXPECT_EQ(e.outputDeviceInUse(), -1);
  EXPECT_EQ(outputChanged.count(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return e.GetCurrentPos() > 50; }, 30000));
  e.ChangePlayerOutputDevice(-1);
  EXPECT_TRUE(e.outputIsSilent());
  const qint32 switchedAt = e.GetCurrentPos();
  EXPECT_TRUE(QTest::qWaitFor([&] { return e.GetCurrentPos() > switchedAt + 100; }, 30000))
      << "playback goes on after the switch";
  EXPECT_TRUE(e.silentFallback());
  EXPECT_TRUE(m_folder.read(QStringLiteral("\\trace.log")).contains("playing silently"));
}

TEST_F(AudioEngineTest, SilenceAskedForIsNoFallback) {
  // BRV_AUDIO_SILENT is the user's choice: the program's own engine plays silently and
  // says nothing of a missing device.
  struct Silence {
    Silence() { qputenv("BRV_AUDIO_SILENT", "1"); }
    ~Silence() { qunsetenv("BRV_AUDIO_SILENT"); }
  } silence;
  std::unique_ptr<AudioPlayer> chosen = createAudioPlayer(AudioUse::Player);
  QSignalSpy outputChanged(chosen.get(), &AudioPlayer::outputChanged);
  ASSERT_EQ(chosen->LoadSound(tone(QStringLiteral("a"), 1.0)), 0);
  chosen->PlaySound();
  EXPECT_FALSE(chosen->silentFallback());
  EXPECT_EQ(chosen->outputDeviceInUse(), 0);
  EXPECT_EQ(outputChanged.count(), 1);
  EXPECT_EQ(chosen->LastError(), AudioOk);
  chosen->StopSound();
}

}  // namespace
}  // namespace brv::audio
