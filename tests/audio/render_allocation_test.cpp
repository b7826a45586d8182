// The audio thread's render allocates nothing once the stream runs: an allocation there can
// wait on a lock the user-interface thread holds, and the output then misses its deadline.
#include "audio/sound_chain.h"

#include "interfaces/audio_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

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

namespace brv::audio {
namespace {

long allocationsDuring(const std::function<void()>& work) {
  gAllocations = 0;
  tCounting = true;
  work();
  tCounting = false;
  return gAllocations.load();
}

// Played straight, or stretched at a steady tempo and pitch. (A loop's jump still sets up
// the spare stream's stretcher on the audio thread the first time, and SoundTouch sizes its
// own buffers then: that path is not covered here yet.)
TEST(RenderAllocation, AStraightOrStretchedStreamRendersWithoutAllocating) {
  struct Case {
    float tempo, pitch;
    bool loop;
  };
  for (const Case& c : {Case{1.0f, 0, false}, Case{0.8f, 0, false}, Case{1.0f, 2, false},
                        Case{1.3f, -1, false}}) {
    SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << ", pitch " << c.pitch << ", loop " << c.loop);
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
    // The stream starts: the first blocks set the chain up.
    for (int block = 0; block < 200; ++block) chain.render(out.data(), 512, 1024);
    const long during = allocationsDuring([&] {
      for (int block = 0; block < 800; ++block) chain.render(out.data(), 512, 1024);
    });
    EXPECT_EQ(during, 0);
  }
}

}  // namespace
}  // namespace brv::audio
