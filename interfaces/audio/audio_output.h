#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace brv::audio {

// Fills a block of interleaved stereo floats; the output says how many frames it still holds
// before the block is heard. Returns false while nothing plays.
using RenderFunction = std::function<bool(float* out, int frames, int latencyFrames)>;
// Sees every block the silent output renders (tests measure the sound with it).
using CaptureFunction = std::function<void(const float* samples, int frames)>;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual bool start() = 0;
  virtual void stop() = 0;  // returns when the render function is no longer called
  // False once a device has failed or gone away; the engine then moves to another output.
  virtual bool healthy() const = 0;
  virtual bool silent() const = 0;
};

// Renders without a sound card: in real time, so that positions and the end of a song come
// as they would on a device, or free-running, as fast as the chain goes.
class SilentOutput final : public AudioOutput {
 public:
  static constexpr int kBlockFrames = 128;

  SilentOutput(RenderFunction render, bool freeRunning, CaptureFunction capture = {},
               int latencyFrames = 0);
  ~SilentOutput() override;

  bool start() override;
  void stop() override;
  bool healthy() const override { return true; }
  bool silent() const override { return true; }

 private:
  void run();

  RenderFunction m_render;
  CaptureFunction m_capture;
  bool m_freeRunning;
  int m_latencyFrames;
  std::atomic<bool> m_running{false};
  std::thread m_thread;
};

// A PortAudio device on a real-time callback with about 20 ms of latency.
class PortAudioOutput final : public AudioOutput {
 public:
  // device: a position in outputDeviceNames(); 0 is the system default. Null when it cannot
  // be opened; why says what went wrong.
  static std::unique_ptr<PortAudioOutput> open(int device, RenderFunction render, QString* why);
  ~PortAudioOutput() override;

  bool start() override;
  void stop() override;
  bool healthy() const override;
  bool silent() const override { return false; }

 private:
  PortAudioOutput() = default;
  friend struct PortAudioCallback;

  void* m_stream = nullptr;
  RenderFunction m_render;
  int m_latencyFrames = 0;
  std::atomic<bool> m_started{false};
  std::atomic<quint64> m_callbacks{0};
  mutable quint64 m_lastSeen = 0;
  mutable int m_stalls = 0;
};

// The output devices: index 0 is the system default, then every device that can play.
QStringList outputDeviceNames();

}  // namespace brv::audio
