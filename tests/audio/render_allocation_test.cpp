// The audio thread's render allocates nothing once the stream runs: an allocation there can
// wait on a lock the user-interface thread holds, and the output then misses its deadline.
#include "audio/sound_chain.h"

#include "interfaces/audio_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

namespace {

// Counts the allocations of the thread that asked for it, while it asks.
thread_local bool tCounting = false;
std::atomic<long> gAllocations{0};

void* allocate(std::size_t size) {
  if (tCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too, so that every form of new and delete in this program meets its own
// counterpart (a sanitizer's runtime would otherwise pair its new with this delete).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (tCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace brv::audio {
namespace {

long allocationsDuring(const std::function<void()>& work) {
  gAllocations = 0;
  tCounting = true;
  work();
  tCounting = false;
  return gAllocations.load();
}

struct Scenario {
  const char* name;
  float tempo, pitch;
  bool loop;
  // What the user-interface thread changes before the given block (counted from the start).
  std::function<void(ChainShared&, int block)> during;
};

void seekTo(ChainShared& shared, qint32 ms) {
  shared.seekTarget.store(msToFrames(ms), std::memory_order_release);
  shared.seekRequest.fetch_add(1, std::memory_order_acq_rel);
}

// Once the stream has started (its first blocks rendered), nothing the audio thread does for
// a steady stream, a loop's jumps, a tempo change or a seek allocates: the stretchers and every
// buffer are set up when the track is loaded.
TEST(RenderAllocation, AStartedStreamRendersWithoutAllocating) {
  const auto nothing = [](ChainShared&, int) {};
  const std::vector<Scenario> scenarios = {
      {"straight", 1.0f, 0, false, nothing},
      {"slower", 0.8f, 0, false, nothing},
      {"higher", 1.0f, 2, false, nothing},
      {"faster and lower", 1.3f, -1, false, nothing},
      {"loop, straight", 1.0f, 0, true, nothing},
      {"loop, slower", 0.8f, 0, true, nothing},
      {"loop, higher", 1.0f, 2, true, nothing},
      {"loop, faster and lower", 1.3f, -1, true, nothing},
      {"loop, slowest and lowest", 0.5f, -12, true, nothing},
      {"loop, slowest and highest", 0.5f, 12, true, nothing},
      {"loop, fastest and lowest", 2.0f, -12, true, nothing},
      {"loop, fastest and highest", 2.0f, 12, true, nothing},
      {"loop, tempo changes from straight", 1.0f, 0, true,
       [](ChainShared& s, int block) {
         if (block == 100) s.tempoRatio.store(0.9f);
         if (block == 500) s.tempoRatio.store(1.25f);
         if (block == 900) s.tempoRatio.store(0.5f);
         if (block == 1100) s.tempoRatio.store(2.0f);
       }},
      {"loop, tempo changes while stretched", 1.1f, 1, true,
       [](ChainShared& s, int block) {
         if (block == 300) s.tempoRatio.store(0.7f);
         if (block == 700) s.tempoRatio.store(1.0f);
       }},
      {"loop switched on while stretched", 0.9f, 0, false,
       [](ChainShared& s, int block) {
         if (block == 200) s.loopRegion.store(packLoopRegion(5000, 6500, true));
       }},
      {"seeks, straight", 1.0f, 0, false,
       [](ChainShared& s, int block) {
         if (block == 200) seekTo(s, 12000);
         if (block == 400) seekTo(s, 1000);
         if (block == 600) seekTo(s, 19900);
       }},
      {"seeks with a loop, stretched", 1.2f, 0, true,
       [](ChainShared& s, int block) {
         if (block == 200) seekTo(s, 3400);
         if (block == 400) seekTo(s, 500);
         if (block == 700) seekTo(s, 15000);
         if (block == 900) seekTo(s, 2500);
       }},
  };
  for (const Scenario& c : scenarios) {
    SCOPED_TRACE(c.name);
    ChainShared shared;
    SoundChain chain{shared};
    auto store = std::make_shared<PcmStore>();
    const std::vector<int16_t> pcm = test::positionRampTrack(20);
    store->append(pcm.data(), int(pcm.size() / kChannels));
    store->finish();
    chain.setTrack(store);
    shared.loopRegion.store(packLoopRegion(2000, 3500, c.loop));
    shared.tempoRatio.store(c.tempo);
    shared.pitchSemitones.store(c.pitch);
    shared.transport.store(int(Transport::Playing));
    std::vector<float> out(512 * kChannels);
    // The stream starts.
    int block = 0;
    for (; block < 2; ++block) chain.render(out.data(), 512, 1024);
    const long during = allocationsDuring([&] {
      for (; block < 1200; ++block) {
        c.during(shared, block);
        chain.render(out.data(), 512, 1024);
      }
    });
    EXPECT_EQ(during, 0);
    if (c.loop) {
      EXPECT_GE(heardJumpsOf(shared.heard.load()), 2u) << "the loop was not played";
    }
  }
}

}  // namespace
}  // namespace brv::audio
