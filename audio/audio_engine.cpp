#include "audio/audio_engine.h"

#include "audio/bpm_detect.h"
#include "interfaces/audio/track_decoder.h"

#include <algorithm>
#include <cmath>

namespace brv::audio {
namespace {

TraceSink& traceSink() {
  static TraceSink sink;
  return sink;
}

void trace(const QString& line) {
  if (traceSink()) traceSink()(line);
}

}  // namespace

void setTraceSink(TraceSink sink) { traceSink() = std::move(sink); }

namespace {

constexpr int kWatchdogMs = 250;
constexpr float kMinTempoPercent = -50, kMaxTempoPercent = 100;
constexpr int kMaxPitchSteps = 60;  // a fifth of a semitone each: a fifth of an octave

// Loudness that sounds even over the slider's travel.
float volumeToGain(int volume) {
  const float v = float(volume) / 100.0f;
  return v * v;
}

}  // namespace

AudioEngine::AudioEngine(AudioUse use, AudioEngineOptions options, QObject* parent)
    : AudioPlayer(parent), m_use(use), m_options(std::move(options)) {
  m_shared.volumeGain.store(volumeToGain(m_volume));
  for (int i = 0; i < kBands; ++i) {
    m_shared.bandHz[size_t(i)].store(1000);
    m_shared.bandWidth[size_t(i)].store(12);
    m_shared.bandGain[size_t(i)].store(0);
    m_shared.bandPlaced[size_t(i)].store(false);
  }
  m_chain = std::make_unique<SoundChain>(m_shared);
  m_chain->setWaitForDecoder(m_options.silentOnly && m_options.freeRunning);
  // Called on the audio thread; the event itself is delivered on this object's thread and
  // dropped there when a seek, stop, load or close came in between.
  m_chain->setFinishedHandler([this](quint32 epoch) {
    QMetaObject::invokeMethod(
        this,
        [this, epoch] {
          if (epoch == m_shared.epoch.load()) emit SoundDone();
        },
        Qt::QueuedConnection);
  });
  m_watchdog.setInterval(kWatchdogMs);
  connect(&m_watchdog, &QTimer::timeout, this, &AudioEngine::checkOutput);
}

AudioEngine::~AudioEngine() {
  if (m_pendingLoad) m_pendingLoad->store(true);
  joinFinishedOpeners(true);
  m_watchdog.stop();
  m_output.reset();
  m_decoder.reset();
  m_bpm.reset();
}

qint32 AudioEngine::InitializePlayers(qint16 soundCard) {
  m_device = soundCard;
  m_lastError = AudioOk;
  return 0;
}

void AudioEngine::releaseSong() {
  if (m_output) m_output->stop();
  m_outputRunning = false;
  m_watchdog.stop();
  m_shared.transport.store(int(Transport::Stopped));
  m_shared.epoch.fetch_add(1);
  ++m_loadGeneration;
  if (m_pendingLoad) m_pendingLoad->store(true);
  m_pendingLoad.reset();
  m_decoder.reset();
  m_bpm.reset();
  m_chain->setTrack(nullptr);
  m_shared.finished.store(false);
  m_path.clear();
  m_problemTraced = false;
  m_fileProblemTraced = false;
}

namespace {
TrackDecoder::Kept keptFor(const AudioEngineOptions& options, AudioUse use) {
  return options.keepWholeSong || use == AudioUse::BpmOnly ? TrackDecoder::Kept::All : TrackDecoder::Kept::Near;
}
}  // namespace

qint32 AudioEngine::LoadSound(const QString& path) {
  releaseSong();
  TrackDecoder::Opening opening = TrackDecoder::open(path, {}, keptFor(m_options, m_use));
  return takeOpening(path, std::move(opening.decoder), opening.error, opening.detail);
}

qint32 AudioEngine::takeOpening(const QString& path, std::unique_ptr<TrackDecoder> decoder, AudioError error,
                                const QString& detail) {
  if (!decoder) {
    m_lastError = error;
    trace(QStringLiteral("Audio file could not be loaded (%1): %2 | ampErr:%3").arg(path, detail).arg(error));
    return -1;
  }
  m_decoder = std::move(decoder);
  m_chain->setTrack(m_decoder->store());
  keepLoopStart();
  m_path = path;
  m_lastError = AudioOk;
  return 0;
}

void AudioEngine::BeginLoadSound(const QString& path) {
  releaseSong();
  joinFinishedOpeners(false);
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  auto done = std::make_shared<std::atomic<bool>>(false);
  m_pendingLoad = cancel;
  const quint32 generation = m_loadGeneration;
  // The file is opened and its beginning decoded on a thread of its own, so that a slow or
  // huge file holds up nothing here; the answer comes back as an event, and one that a later
  // load or a close made stale is dropped (its decoder stops, as it was given up).
  std::thread opener([this, path, cancel, done, generation, kept = keptFor(m_options, m_use)] {
    auto opening = std::make_shared<TrackDecoder::Opening>(TrackDecoder::open(path, cancel, kept));
    QMetaObject::invokeMethod(
        this,
        [this, path, generation, opening] {
          if (generation != m_loadGeneration || !m_pendingLoad) return;
          m_pendingLoad.reset();
          emit SoundLoaded(takeOpening(path, std::move(opening->decoder), opening->error, opening->detail));
        },
        Qt::QueuedConnection);
    done->store(true);
  });
  m_openers.push_back({std::move(opener), std::move(done)});
}

void AudioEngine::joinFinishedOpeners(bool all) {
  for (auto it = m_openers.begin(); it != m_openers.end();) {
    if (all || it->done->load()) {
      it->thread.join();
      it = m_openers.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioEngine::CloseSound() { releaseSong(); }

qint32 AudioEngine::GetLoadedState() const { return m_decoder ? 1 : 0; }

qint32 AudioEngine::GetSoundDuration() const {
  if (!m_decoder) return 0;
  return qint32(framesToMs(m_decoder->store()->lengthFrames()));
}

qint32 AudioEngine::GetCurrentPos() const { return GetPlayPoint().ms; }

PlayPoint AudioEngine::GetPlayPoint() const {
  // The seek first: the audio thread publishes a seek's position before it marks the seek
  // taken, so a position read after that mark is never one from before the seek.
  const bool pending = seekPending();
  const quint64 heard = m_shared.heard.load(std::memory_order_acquire);
  if (!m_decoder) return {0, heardJumpsOf(heard)};
  if (pending) {
    return {qint32(framesToMs(m_shared.seekTarget.load(std::memory_order_acquire))), heardJumpsOf(heard)};
  }
  return {qint32(framesToMs(heardFrameOf(heard))), heardJumpsOf(heard)};
}

void AudioEngine::SetLoopRegion(qint32 startMs, qint32 endMs, bool on) {
  startMs = std::max(startMs, 0);
  endMs = std::clamp(endMs, 0, 0x7FFFFFFF);
  m_shared.loopRegion.store(packLoopRegion(startMs, endMs, on && startMs < endMs), std::memory_order_release);
  keepLoopStart();
}

void AudioEngine::keepLoopStart() {
  if (!m_decoder) return;
  // The loop start stays in memory while the loop is on: every jump lands there.
  const quint64 word = m_shared.loopRegion.load(std::memory_order_acquire);
  PcmStore& store = *m_decoder->store();
  store.setCursor(PcmStore::kLoop, (word & 1u) ? msToFrames(qint32(word >> 32)) : -1);
  store.nudge();
}

void AudioEngine::requestSeek(qint64 frame) {
  m_shared.epoch.fetch_add(1);
  m_shared.seekTarget.store(frame, std::memory_order_release);
  m_shared.seekRequest.fetch_add(1, std::memory_order_acq_rel);
}

void AudioEngine::SeekSound(qint32 ms) {
  if (!m_decoder) {
    fail(AudioNothingLoaded);
    return;
  }
  const qint64 length = m_decoder->store()->lengthFrames();
  const qint64 frame = std::clamp<qint64>(msToFrames(std::max(ms, 0)), 0, length);
  // Heard at once, also where the decode has not got to yet.
  m_decoder->prefer(frame);
  requestSeek(frame);
}

void AudioEngine::PlaySound() {
  if (!m_decoder) {
    fail(AudioNothingLoaded);
    return;
  }
  // Play again from the start, unless a seek since the end chose where.
  if (m_shared.finished.load() && !seekPending()) requestSeek(0);
  m_shared.transport.store(int(Transport::Playing));
  ensureOutput();
}

void AudioEngine::PauseSound() {
  if (!m_decoder) return;
  if (m_shared.transport.load() == int(Transport::Playing)) {
    m_shared.transport.store(int(Transport::Paused));
  }
}

void AudioEngine::StopSound() {
  if (!m_decoder) return;
  m_shared.transport.store(int(Transport::Stopped));
  if (m_output) m_output->stop();
  m_outputRunning = false;
  m_watchdog.stop();
  requestSeek(0);
  // The next play begins at the start: it is brought into memory now, and the place where the
  // streams stopped may go with the rest of what no reader is near (the streams mark their
  // places again once they play; the output no longer calls them).
  PcmStore& store = *m_decoder->store();
  store.setCursor(PcmStore::kStreamA, -1);
  store.setCursor(PcmStore::kStreamB, -1);
  m_decoder->prefer(0);
}

qint32 AudioEngine::SetPlayerVolume(qint16 volume) {
  const qint16 limited = std::clamp<qint16>(volume, 0, 100);
  m_volume = limited;
  m_shared.volumeGain.store(volumeToGain(limited));
  if (limited != volume) {
    fail(AudioBadArgument);
    return -1;
  }
  return 0;
}

void AudioEngine::SetTempoPerc(float percent) {
  if (!std::isfinite(percent)) percent = 0;
  m_tempoPercent = std::clamp(percent, kMinTempoPercent, kMaxTempoPercent);
  m_shared.tempoRatio.store(1.0f + m_tempoPercent / 100.0f);
}

void AudioEngine::SetPitch(qint16 steps) {
  const int limited = std::clamp<int>(steps, -kMaxPitchSteps, kMaxPitchSteps);
  m_shared.pitchSemitones.store(float(limited) / 5.0f);
}

void AudioEngine::SetEqualizerBand(qint16 band, qint32 hz, qint16 width, bool add) {
  if (band < 0 || band >= kBands) {
    fail(AudioBadArgument);
    return;
  }
  m_shared.bandHz[size_t(band)].store(float(hz));
  m_shared.bandWidth[size_t(band)].store(float(width));
  m_shared.bandPlaced[size_t(band)].store(add);
  m_shared.eqVersion.fetch_add(1, std::memory_order_acq_rel);
}

void AudioEngine::SetEqualizerBandGain(qint16 band, qint16 gainDb) {
  // The program also sends a gain for its hidden eleventh slider; it has no band.
  if (band < 0 || band >= kBands) return;
  m_shared.bandGain[size_t(band)].store(float(std::clamp<qint16>(gainDb, -24, 24)));
  m_shared.eqVersion.fetch_add(1, std::memory_order_acq_rel);
}

void AudioEngine::RequestBpmDetection() {
  const quint32 generation = m_loadGeneration;
  auto deliver = [this, generation](float bpm) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, bpm] {
          if (generation == m_loadGeneration) emit BpmDetected(bpm);
        },
        Qt::QueuedConnection);
  };
  m_bpm.reset();
  if (!m_decoder) {
    fail(AudioNothingLoaded);
    deliver(0);
    return;
  }
  // The measurement runs at the tempo set, as the song would be heard.
  const float scale = 1.0f + m_tempoPercent / 100.0f;
  m_bpm = std::make_unique<BpmJob>(m_decoder->store(),
                                   [deliver, scale](float bpm) { deliver(bpm * scale); });
}

qint16 AudioEngine::GetOutputDevicesCount() const {
  return qint16(m_options.silentOnly ? 1 : outputDeviceNames().size());
}

QString AudioEngine::GetOutputDeviceDesc(qint16 device) const {
  const QStringList names = m_options.silentOnly ? QStringList{QStringLiteral("System Default Output")}
                                                 : outputDeviceNames();
  return device >= 0 && device < names.size() ? names[device] : QString();
}

void AudioEngine::ChangePlayerOutputDevice(qint16 device) {
  m_device = device;
  if (!m_output) return;  // the device is opened at the next play
  const bool wasRunning = m_outputRunning;
  m_output.reset();
  m_outputRunning = false;
  openOutput();
  if (wasRunning) ensureOutput();
}

std::unique_ptr<AudioOutput> AudioEngine::makeSilentOutput() {
  return std::make_unique<SilentOutput>(
      [chain = m_chain.get()](float* out, int frames, int latency) {
        return chain->render(out, frames, latency);
      },
      m_options.freeRunning, m_options.capture, m_options.silentLatencyFrames);
}

void AudioEngine::fallBackToSilence() {
  fail(AudioDeviceFailed);
  m_output = makeSilentOutput();
  noteOutput(-1, true);
}

void AudioEngine::noteOutput(qint16 device, bool silentFallback) {
  if (device == m_deviceInUse && silentFallback == m_silentFallback) return;
  m_deviceInUse = device;
  m_silentFallback = silentFallback;
  emit outputChanged();
}

void AudioEngine::openOutput() {
  if (m_options.silentOnly) {
    m_output = makeSilentOutput();
    noteOutput(0, false);
    return;
  }
  auto render = [chain = m_chain.get()](float* out, int frames, int latency) {
    return chain->render(out, frames, latency);
  };
  QString why;
  // A number beyond the list plays on the default device.
  qint16 device = m_device < 0 || m_device >= GetOutputDevicesCount() ? qint16(0) : m_device;
  m_output = PortAudioOutput::open(device, render, &why);
  if (!m_output && device != 0) {
    trace(QStringLiteral("Sound device %1 could not be opened (%2); using the default device | ampErr:%3")
                   .arg(m_device)
                   .arg(why)
                   .arg(int(AudioDeviceFailed)));
    device = 0;
    m_output = PortAudioOutput::open(0, render, &why);
    fail(AudioDeviceFailed);
  }
  if (!m_output) {
    trace(QStringLiteral("No sound device could be opened (%1); playing silently | ampErr:%2")
                   .arg(why)
                   .arg(int(AudioDeviceFailed)));
    fallBackToSilence();
    return;
  }
  noteOutput(device, false);
}

bool AudioEngine::ensureOutput() {
  if (!m_output) openOutput();
  if (m_outputRunning) return true;
  if (!m_output->start()) {
    trace(QStringLiteral("Sound device would not start; playing silently | ampErr:%1")
                   .arg(int(AudioDeviceFailed)));
    fallBackToSilence();
    m_output->start();
  }
  m_outputRunning = true;
  m_watchdog.start();
  return true;
}

void AudioEngine::checkOutput() {
  if (!m_problemTraced && m_decoder && !m_decoder->problem().isEmpty()) {
    m_problemTraced = true;
    trace(QStringLiteral("Audio file %1: %2").arg(m_path, m_decoder->problem()));
  }
  if (!m_fileProblemTraced && m_decoder && !m_decoder->fileProblem().isEmpty()) {
    m_fileProblemTraced = true;
    trace(QStringLiteral("Audio file %1: %2; what was not in memory plays as silence")
              .arg(m_path, m_decoder->fileProblem()));
  }
  if (!m_output || !m_outputRunning || m_output->healthy()) return;
  // The device failed or went away: the default device, then the silent output, take over
  // where the sound was.
  trace(QStringLiteral("Sound device stopped working; moving to another output | ampErr:%1")
                 .arg(int(AudioDeviceFailed)));
  fail(AudioDeviceFailed);
  m_output.reset();
  m_outputRunning = false;
  const qint16 failed = m_device;
  m_device = 0;
  if (failed == 0) {
    trace(QStringLiteral("No sound device left; playing silently | ampErr:%1").arg(int(AudioDeviceFailed)));
    fallBackToSilence();
  }
  ensureOutput();
  m_device = failed;
}

qint64 AudioEngine::framesHeld() const {
  return m_decoder ? qint64(m_decoder->store()->chunksHeld()) * PcmStore::kChunkFrames : 0;
}

void AudioEngine::waitUntilDecoded() const {
  if (m_decoder) m_decoder->waitUntilDecoded();
}

QString AudioEngine::decodeProblem() const { return m_decoder ? m_decoder->problem() : QString(); }

}  // namespace brv::audio
