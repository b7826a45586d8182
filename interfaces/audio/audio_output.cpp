/*
 * Plays sound by repeatedly asking a render function for blocks of stereo float samples, either on
 * a thread of its own without a device (SilentOutput) or from PortAudio's callback
 * (PortAudioOutput). A device is chosen by its place in the list from playableDevices, which
 * outputDeviceNames follows entry for entry, with place 0 for the system default. The render
 * function runs on another thread than start and stop, and is also told the output's latency in
 * frames.
 */
#include "interfaces/audio/audio_output.h"

#include "interfaces/audio/pcm_store.h"
#include "interfaces/outside_library.h"

#include <portaudio.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace brv::audio {
namespace {

constexpr double kLatencySeconds = 0.020;
constexpr unsigned long kCallbackFrames = 128;

// PortAudio is set up once for the whole run and kept; a failed set-up means no devices.
// BRV_AUDIO_SILENT keeps it away altogether, as on a machine without sound; so does a
// PortAudio that cannot be opened.
bool portAudioReady() {
  if (qEnvironmentVariableIsSet("BRV_AUDIO_SILENT")) return false;
  static std::once_flag once;
  static bool ready = false;
  // The library must be open before its first function is called. The outcome, good or bad, is
  // kept, so a failed set-up is not tried again in this run.
  std::call_once(once, [] { ready = portAudioLibrary().open() && Pa_Initialize() == paNoError; });
  return ready;
}

// PortAudio's device numbers behind our list; -1 for "the system default".
std::vector<PaDeviceIndex> playableDevices() {
  std::vector<PaDeviceIndex> devices{-1};
  if (!portAudioReady()) return devices;
  const PaDeviceIndex count = Pa_GetDeviceCount();
  for (PaDeviceIndex i = 0; i < count; ++i) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
    if (info && info->maxOutputChannels >= 2) devices.push_back(i);
  }
  return devices;
}

}  // namespace

QStringList outputDeviceNames() {
  QStringList names{QStringLiteral("System Default Output")};
  const auto devices = playableDevices();
  // Starts at 1 because place 0 already has its fixed name. The device information was checked for
  // null when the list was built.
  for (size_t i = 1; i < devices.size(); ++i) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(devices[i]);
    const PaHostApiInfo* host = Pa_GetHostApiInfo(info->hostApi);
    names << QStringLiteral("%1 (%2)")
                 .arg(QString::fromUtf8(info->name),
                      host ? QString::fromUtf8(host->name) : QStringLiteral("audio"));
  }
  return names;
}

SilentOutput::SilentOutput(RenderFunction render, bool freeRunning, CaptureFunction capture,
                           int latencyFrames)
    : m_render(std::move(render)),
      m_capture(std::move(capture)),
      m_freeRunning(freeRunning),
      m_latencyFrames(latencyFrames) {}

// The thread uses this object, and destroying a std::thread that is still joinable ends the
// program, so it has to be joined here.
SilentOutput::~SilentOutput() { stop(); }

bool SilentOutput::start() {
  // The exchange lets only the first call start a thread; later calls find it running and succeed.
  if (m_running.exchange(true)) return true;
  m_thread = std::thread([this] { run(); });
  return true;
}

// Waits for the block in progress to end, so it must not be called from the render or capture
// function, which run on that thread.
void SilentOutput::stop() {
  m_running.store(false);
  if (m_thread.joinable()) m_thread.join();
}

void SilentOutput::run() {
  using clock = std::chrono::steady_clock;
  std::vector<float> block(size_t(kBlockFrames) * kChannels);
  const auto period = std::chrono::duration<double>(double(kBlockFrames) / kSampleRate);
  auto next = clock::now();
  while (m_running.load(std::memory_order_relaxed)) {
    const bool playing = m_render(block.data(), kBlockFrames, m_latencyFrames);
    // Only blocks that were really played are captured; pauses leave no gap in the capture.
    if (m_capture && playing) m_capture(block.data(), kBlockFrames);
    if (m_freeRunning) {
      // Nothing to do while stopped or paused: let the core rest.
      if (!playing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    // Counting from the planned time rather than from now keeps small sleeping errors from adding
    // up.
    next += std::chrono::duration_cast<clock::duration>(period);
    const auto now = clock::now();
    if (next < now - std::chrono::milliseconds(100)) next = now;  // after a stall, no burst
    std::this_thread::sleep_until(next);
  }
}

struct PortAudioCallback {
  static int call(const void*, void* output, unsigned long frames,
                  const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* self) {
    auto* me = static_cast<PortAudioOutput*>(self);
    // The count shows healthy that the device is alive. It goes up during a pause too, as the
    // render result is ignored and the stream carries on.
    me->m_callbacks.fetch_add(1, std::memory_order_relaxed);
    me->m_render(static_cast<float*>(output), int(frames), me->m_latencyFrames);
    return paContinue;
  }
};

std::unique_ptr<PortAudioOutput> PortAudioOutput::open(int device, RenderFunction render,
                                                       QString* why) {
  const auto devices = playableDevices();
  if (!portAudioReady()) {
    *why = QStringLiteral("no sound system");
    return nullptr;
  }
  // A number outside the list, such as 5 when there are three entries, falls back to the system
  // default.
  if (device < 0 || size_t(device) >= devices.size()) device = 0;
  PaDeviceIndex index = devices[size_t(device)];
  if (index < 0) index = Pa_GetDefaultOutputDevice();
  if (index == paNoDevice) {
    *why = QStringLiteral("no default output device");
    return nullptr;
  }
  const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
  if (!info || info->maxOutputChannels < 2) {
    *why = QStringLiteral("the device cannot play stereo");
    return nullptr;
  }
  PaStreamParameters params{};
  params.device = index;
  params.channelCount = kChannels;
  params.sampleFormat = paFloat32;
  // Asks for at least 20 ms: a device with a low latency of 10 ms gets 20, one with 35 ms keeps
  // 35.
  params.suggestedLatency = std::max(kLatencySeconds, info->defaultLowOutputLatency);
  std::unique_ptr<PortAudioOutput> output(new PortAudioOutput);
  output->m_render = std::move(render);
  PaStream* stream = nullptr;
  // The callback receives the object's address, which stays the same when the unique_ptr is handed
  // on. No callback comes before start, so the latency can still be set below.
  const PaError rc = Pa_OpenStream(&stream, nullptr, &params, kSampleRate, kCallbackFrames,
                                   paNoFlag, &PortAudioCallback::call, output.get());
  if (rc != paNoError) {
    *why = QString::fromUtf8(Pa_GetErrorText(rc));
    return nullptr;
  }
  output->m_stream = stream;
  const PaStreamInfo* streamInfo = Pa_GetStreamInfo(stream);
  output->m_latencyFrames = streamInfo ? int(streamInfo->outputLatency * kSampleRate) : 0;
  return output;
}

// Stops before closing, so that no callback is left to use the object while it goes away.
PortAudioOutput::~PortAudioOutput() {
  if (m_stream) {
    stop();
    Pa_CloseStream(m_stream);
  }
}


bool PortAudioOutput::start() {
  if (m_started.load()) return true;
  if (Pa_StartStream(m_stream) != paNoError) return false;
  m_started.store(true);
  // The count starts afresh from here, so quiet checks from an earlier run do not tell against
  // this one.
  m_lastSeen = m_callbacks.load();
  m_stalls = 0;
  return true;
}

void PortAudioOutput::stop() {
  if (!m_started.exchange(false)) return;
  // Lets the buffers already handed over play out before it returns.
  Pa_StopStream(m_stream);
}

// Each call compares the callback count with that of the call before, so calls must lie further
// apart than callbacks do. If the last count was 500, reading 500 again is the first quiet check
// and still passes, a second 500 fails, and 501 in between starts over. A stopped output counts as
// healthy.
bool PortAudioOutput::healthy() const {
  if (!m_started.load()) return true;
  if (Pa_IsStreamActive(m_stream) != 1) return false;
  // A device that went away stops calling back; two quiet checks in a row mean it is gone.
  const quint64 seen = m_callbacks.load(std::memory_order_relaxed);
  m_stalls = seen == m_lastSeen ? m_stalls + 1 : 0;
  m_lastSeen = seen;
  return m_stalls < 2;
}

}  // namespace brv::audio
