#pragma once

#include "interfaces/audio/pcm_store.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace brv::audio {

// The beats per minute of a decoded track at its own tempo, read as the decoder fills it;
// 0 when no tempo was found or the measurement was cancelled.
float detectBpm(const PcmStore& store, const std::atomic<bool>& cancel);

// One measurement on its own thread; the handler is called on that thread with the result.
class BpmJob {
 public:
  BpmJob(std::shared_ptr<PcmStore> store, std::function<void(float)> done);
  ~BpmJob();  // cancels and waits
  BpmJob(const BpmJob&) = delete;
  BpmJob& operator=(const BpmJob&) = delete;

 private:
  std::atomic<bool> m_cancel{false};
  std::thread m_thread;
};

}  // namespace brv::audio
