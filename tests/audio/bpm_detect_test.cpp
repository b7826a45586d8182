#include "audio/audio_engine.h"
#include "audio/bpm_detect.h"

#include "interfaces/audio_fixtures.h"
#include "support/dance_music.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace brv::audio {
namespace {

// What the library stores for a file: the whole number nearest to the measured BPM.
int storedBpm(const QString& path) {
  AudioEngineOptions options;
  options.silentOnly = true;
  AudioEngine e(AudioUse::BpmOnly, options);
  e.InitializePlayers(0);
  QSignalSpy result(&e, &AudioPlayer::BpmDetected);
  if (e.LoadSound(path) != 0) return -1;
  e.BpmMeasureSwitch(0);
  e.RequestBpmDetection();
  e.BpmMeasureSwitch(1);
  if (!result.wait(60000)) return -2;
  return int(std::lround(result.at(0).at(0).toFloat()));
}

// Each song stores its tempo, as MP3 and, where asked, as WAV too.
void expectEachStoresItsTempo(const std::vector<test::DanceSong>& songs, bool wavToo) {
  test::TempProgramFolder folder;
  const QString cache = test::danceCacheFolder();
  ASSERT_TRUE(test::prepareDanceFiles(songs, cache));
  for (const test::DanceSong& song : songs) {
    const QStringList files = test::danceFiles(song, cache);
    ASSERT_EQ(files.size(), 2) << song.name.toStdString();
    for (const QString& file : wavToo ? files : files.mid(1)) {
      EXPECT_EQ(storedBpm(file), song.storedBpm) << QFileInfo(file).fileName().toStdString();
    }
  }
}

TEST(BpmDetect, RenderedDanceMusicStoresTheBeatDancersStepTo) { expectEachStoresItsTempo(test::danceCorpus(), true); }

// Music as records are made: pads that hold through the beat, dense mastered mixes, a fast
// four-on-the-floor, a caller's patter over the intro, and all of it in a second SoundFont.
TEST(BpmDetect, ProducedMusicStoresItsTempoInBothSoundFonts) {
  expectEachStoresItsTempo(test::producedCorpus(), false);
}

// Noise repeats at whatever beat the tracker follows by chance: seeds 9, 69, 106 and 143 are
// among the few in hundreds whose noise repeats there most.
TEST(BpmDetect, SoundWithoutABeatStoresNothing) {
  test::TempProgramFolder folder;
  const QString cache = test::danceCacheFolder();
  QStringList files{test::steadyToneWav(cache), test::silenceWav(cache), test::speechWav(cache)};
  for (quint32 seed : {1u, 9u, 69u, 106u, 143u}) files << test::noiseWav(cache, seed);
  for (const QString& file : files) {
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(storedBpm(file), 0) << QFileInfo(file).fileName().toStdString();
  }
}

// Beat times of a steady tempo, each placed up to a tracker step (11.6 ms) off the true
// time, as a beat tracker places them.
std::vector<double> beatsAt(double bpm, int count, double from = 0) {
  std::vector<double> out;
  for (int i = 0; i < count; ++i) {
    const double jitter = ((i * 7) % 5 - 2) * 0.0058;
    out.push_back(from + i * 60.0 / bpm + jitter);
  }
  return out;
}

TEST(BpmDetect, TheMainBodyOfASongGivesItsTempo) {
  const auto join = [](std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // 40 beats at 120 (20 s), then 60 at 126: the faster part holds most of the beats.
  const std::vector<double> step = join(beatsAt(120, 40), beatsAt(126, 60, 20.0));
  // One beat the tracker missed, in a steady 128.
  std::vector<double> missed = beatsAt(128, 50);
  missed.erase(missed.begin() + 20);
  // A short intro at another tempo before the song proper.
  const std::vector<double> intro = join(beatsAt(96, 12), beatsAt(132, 50, 7.5));
  struct Case {
    const char* what;
    std::vector<double> beats;
    double bpm;
  } cases[] = {
      {"steady", beatsAt(112, 40), 112},
      {"tempo step", step, 126},
      {"missed beat", missed, 128},
      {"intro", intro, 132},
      {"too few beats", beatsAt(120, 6), 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(mainBodyTempo(c.beats), c.bpm, 0.3) << c.what;
}

TEST(BpmDetect, TheOctaveIsChosenByTheMusicWithinTheDancedRange) {
  struct Case {
    const char* what;
    double tracked;
    BeatAccents accents;  // offBeat, lowAlternate, lowMidpoint, threeForTwo
    double bpm;
  } cases[] = {
      {"half of a beat whose midpoints are beats too", 64, {0.8, 0.9, 0.3, false}, 128},
      {"a waltz's half bar", 69.3, {0.6, 0.9, 0.1, true}, 103.95},
      {"a slow song with nothing between its beats", 72, {0.2, 0.9, 0.1, false}, 72},
      {"eighth notes, the kick on every other one", 256, {0.3, 0.4, 0.1, false}, 128},
      {"a dense mix followed at double", 175, {0.6, 0.59, 0.1, false}, 87.5},
      {"two beats a waltz bar, followed fast", 168, {0.6, 0.3, 0.1, true}, 112},
      {"a fast dance whose kick strikes every beat", 160, {0.3, 0.95, 0.1, false}, 160},
      {"half of a fast dance: the kick midway too", 86, {0.3, 0.9, 0.8, false}, 172},
      {"a slow song with its bass between the kicks", 86, {0.5, 0.9, 0.4, false}, 86},
      {"above the fast dances a kick midway doubles nothing", 96, {0.3, 0.9, 0.9, false}, 96},
      {"stored as 150: inside the range", 150.2, {0.3, 0.3, 0.1, false}, 150.2},
      {"stored as 80: inside the range", 79.8, {0.9, 0.9, 0.1, false}, 79.8},
      {"inside the range the tracker's beat stands", 124, {0.9, 0.3, 0.3, false}, 124},
  };
  for (const Case& c : cases) EXPECT_NEAR(danceTempo(c.tracked, c.accents), c.bpm, 1e-9) << c.what;
}

}  // namespace
}  // namespace brv::audio
