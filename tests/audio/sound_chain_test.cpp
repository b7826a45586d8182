#include "audio/sound_chain.h"

#include "interfaces/audio_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace brv::audio {
namespace {

constexpr int kHz[kBands] = {80, 170, 310, 600, 1000, 3000, 6000, 12000, 14000, 16000};

std::vector<float> sine(double hz, int frames, float amplitude) {
  std::vector<float> s(size_t(frames) * kChannels);
  for (int i = 0; i < frames; ++i) {
    const float v = amplitude * float(std::sin(2 * M_PI * hz * i / kSampleRate));
    s[size_t(i) * 2] = s[size_t(i) * 2 + 1] = v;
  }
  return s;
}

// The gain in dB a configured equalizer gives a tone, measured after it has settled.
double gainAt(const std::array<Equalizer::Band, kBands>& bands, double hz) {
  Equalizer eq;
  eq.configure(bands);
  const int frames = kSampleRate / 2;
  std::vector<float> s = sine(hz, frames, 0.1f);
  eq.process(s.data(), frames);
  double in = 0, out = 0;
  const std::vector<float> ref = sine(hz, frames, 0.1f);
  for (size_t i = s.size() / 2; i < s.size(); ++i) {
    in += double(ref[i]) * ref[i];
    out += double(s[i]) * s[i];
  }
  return 10 * std::log10(out / in);
}

std::array<Equalizer::Band, kBands> placedBands() {
  std::array<Equalizer::Band, kBands> bands;
  for (int i = 0; i < kBands; ++i) bands[size_t(i)] = {float(kHz[i]), 12, 0, true};
  return bands;
}

TEST(Equalizer, EachBandRaisesItsOwnFrequencyMost) {
  for (int band = 0; band < kBands; ++band) {
    SCOPED_TRACE(kHz[band]);
    auto bands = placedBands();
    bands[size_t(band)].gainDb = 6;
    const double own = gainAt(bands, kHz[band]);
    EXPECT_NEAR(own, 6.0, 0.3);
    for (int other = 0; other < kBands; ++other) {
      if (other == band) continue;
      EXPECT_LT(gainAt(bands, kHz[other]), own - 0.2) << kHz[other];
    }
  }
}

TEST(Equalizer, CutsAndBandsOutOfPlaceOrFlatLeaveTheSoundAsItIs) {
  auto bands = placedBands();
  bands[3].gainDb = -6;
  EXPECT_NEAR(gainAt(bands, 600), -6.0, 0.3);
  bands[3].placed = false;
  EXPECT_NEAR(gainAt(bands, 600), 0.0, 1e-6);
  EXPECT_NEAR(gainAt(placedBands(), 1000), 0.0, 1e-6);
}

TEST(Limiter, BoostsOfEveryBandNeverClip) {
  auto bands = placedBands();
  for (auto& b : bands) b.gainDb = 12;
  Equalizer eq;
  eq.configure(bands);
  Limiter limiter;
  for (double hz : {80.0, 1000.0, 12000.0}) {
    std::vector<float> s = sine(hz, kSampleRate / 4, 1.0f);
    eq.process(s.data(), kSampleRate / 4);
    limiter.process(s.data(), kSampleRate / 4);
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 0.98f) << hz;
    EXPECT_GT(peak, 0.5f) << hz;
  }
}

// The chain over a position-ramp track, driven block by block on this thread as an output's
// callback drives it, so that a pause or a seek falls on an exact frame.
struct ChainRig {
  ChainShared shared;
  SoundChain chain{shared};

  explicit ChainRig(double seconds) {
    auto store = std::make_shared<PcmStore>();
    const std::vector<int16_t> pcm = test::positionRampTrack(seconds);
    store->append(pcm.data(), int(pcm.size() / kChannels));
    store->finish();
    chain.setTrack(store);
  }
  void seek(qint32 ms) {
    shared.seekTarget.store(msToFrames(ms));
    shared.seekRequest.fetch_add(1);
  }
  void transport(Transport t) { shared.transport.store(int(t)); }
  // What the blocks held, in 128-frame blocks.
  std::vector<float> render(int frames, int latency) {
    std::vector<float> out(size_t(frames) * kChannels);
    for (int done = 0; done < frames; done += 128) {
      chain.render(out.data() + size_t(done) * kChannels, std::min(frames - done, 128), latency);
    }
    return out;
  }
  qint32 heardMs() const { return qint32(framesToMs(heardFrameOf(shared.heard.load()))); }
  quint32 heardJumps() const { return heardJumpsOf(shared.heard.load()); }
};

TEST(SoundChain, PausedOrResumedInsideALoopJumpThePositionIsOnOneSideOfIt) {
  // The crossfade spans 64 frames either side of the end; a pause falls on every part of it.
  // Past its middle the jump counts, and a position past the end would make the window jump
  // back once more and count the loop twice.
  const qint32 start = 1000, end = 1200;
  for (int latency : {0, 1024}) {
    for (int offset = -100; offset <= 100; offset += 4) {
      SCOPED_TRACE(testing::Message() << "latency " << latency << ", paused " << offset << " frames from the end");
      ChainRig rig(3);
      rig.shared.loopRegion.store(packLoopRegion(start, end, true));
      rig.seek(1100);
      rig.transport(Transport::Playing);
      // The pause's fade-out block is the last one rendered: it ends `offset` from the end.
      rig.render(int(msToFrames(end) - msToFrames(1100)) + offset - 128, latency);
      rig.transport(Transport::Paused);
      rig.render(128, latency);
      auto onOneSide = [&] {
        const qint32 ms = rig.heardMs();
        if (rig.heardJumps() == 0) {
          EXPECT_GE(ms, 1100);
          EXPECT_LE(ms, end);
        } else {
          EXPECT_EQ(rig.heardJumps(), 1u);
          EXPECT_GE(ms, start - 2);
          EXPECT_LT(ms, start + 10);
        }
      };
      onOneSide();
      rig.render(1024, latency);
      onOneSide();
      rig.transport(Transport::Playing);
      rig.render(256, latency);
      onOneSide();
    }
  }
}

TEST(SoundChain, TheFirstTempoOrPitchChangeWhilePlayingGivesNoClick) {
  // Until then the track plays straight; the stretcher takes over without a step in the wave.
  struct Case {
    float tempo, pitch;
    bool loop;
  };
  for (const Case& c : {Case{0.75f, 0, false}, Case{1.25f, 0, false}, Case{1.0f, 1, false},
                        Case{0.9f, 0, true}, Case{1.1f, -1, true}}) {
    SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << ", pitch " << c.pitch << ", loop " << c.loop);
    for (int at = 0; at < 4; ++at) {
      ChainRig rig(3);
      rig.shared.loopRegion.store(packLoopRegion(500, 2500, c.loop));
      rig.seek(1000);
      rig.transport(Transport::Playing);
      std::vector<float> heard = rig.render(4410 + at * 37, 0);
      rig.shared.tempoRatio.store(c.tempo);
      rig.shared.pitchSemitones.store(c.pitch);
      const std::vector<float> after = rig.render(4096, 0);
      heard.insert(heard.end(), after.begin(), after.end());
      // The tone's own steepest step is 0.02; a cut between two places of it steps far more.
      EXPECT_LT(test::largestStep(heard, 0, heard.size() / 2), 0.04f) << at;
    }
  }
}

TEST(SoundChain, PlayAfterASeekAndATempoChangeWhileHaltedStartsAtTheSeek) {
  // Stopped or paused, then a seek and a new tempo before the play: the stretcher takes over
  // at the first block, and the position heard is the seek's, not the one from before it,
  // which the window would take for a loop end passed.
  for (Transport halt : {Transport::Paused, Transport::Stopped}) {
    SCOPED_TRACE(int(halt));
    ChainRig rig(4);
    rig.shared.loopRegion.store(packLoopRegion(500, 1000, true));
    rig.seek(2500);
    rig.transport(Transport::Playing);
    rig.render(4410, 1024);
    rig.transport(halt);
    rig.render(256, 1024);
    rig.seek(700);
    rig.shared.tempoRatio.store(1.2f);
    rig.transport(Transport::Playing);
    for (int block = 0; block < 12; ++block) {
      rig.render(128, 1024);
      EXPECT_GE(rig.heardMs(), 700) << block;
      EXPECT_LT(rig.heardMs(), 760) << block;
    }
  }
}

}  // namespace
}  // namespace brv::audio
