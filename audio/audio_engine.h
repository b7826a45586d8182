#pragma once

#include "interfaces/audio/audio_output.h"
#include "interfaces/audio/audio_player.h"
#include "audio/sound_chain.h"

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace brv::audio {

class BpmJob;
class TrackDecoder;

struct AudioEngineOptions {
  bool silentOnly = false;   // never open a sound card
  bool freeRunning = false;  // the silent output renders as fast as the chain goes
  CaptureFunction capture;   // sees every block the silent output renders
  int silentLatencyFrames = 0;  // the silent output stands for a device this far behind
  // The whole decoded song stays in memory. Off, as the player has it, only the sound near
  // each reader (the play position, a seek, the loop start, a BPM measurement) is kept, and
  // the rest is decoded again from the file as it was loaded, its bytes kept in memory when
  // compressed. An engine that only measures BPM keeps the whole song: it reads it through once.
  bool keepWholeSong = false;
};

// Where the engine reports what went wrong with a file or a sound device: the program sets
// it to its trace log; unset, the reports go nowhere.
using TraceSink = std::function<void(const QString& line)>;
void setTraceSink(TraceSink sink);

// The real audio-player control: FFmpeg (or FluidSynth) decodes into memory, the sound
// chain runs on the output's own thread, PortAudio plays, and without a usable device a
// silent output keeps time.
class AudioEngine final : public AudioPlayer {
  Q_OBJECT

 public:
  explicit AudioEngine(AudioUse use = AudioUse::Player, AudioEngineOptions options = {},
                       QObject* parent = nullptr);
  ~AudioEngine() override;

  qint32 InitializePlayers(qint16 soundCard) override;
  qint32 LoadSound(const QString& path) override;
  void BeginLoadSound(const QString& path) override;
  bool loadPending() const override { return m_pendingLoad != nullptr; }
  void PlaySound() override;
  void PauseSound() override;
  void StopSound() override;
  void SeekSound(qint32 ms) override;
  void CloseSound() override;
  qint32 GetLoadedState() const override;
  qint32 GetCurrentPos() const override;
  qint32 GetSoundDuration() const override;
  PlayPoint GetPlayPoint() const override;
  void SetLoopRegion(qint32 startMs, qint32 endMs, bool on) override;
  qint32 SetPlayerVolume(qint16 volume) override;
  qint16 GetPlayerVolume() const override { return m_volume; }
  void SetTempoPerc(float percent) override;
  void SetPitch(qint16 steps) override;
  void SetEqualizerBand(qint16 band, qint32 hz, qint16 width, bool add) override;
  void SetEqualizerBandGain(qint16 band, qint16 gainDb) override;
  void BpmMeasureSwitch(qint32 after) override { m_bpmSwitch = after; }
  void RequestBpmDetection() override;
  qint16 GetOutputDevicesCount() const override;
  QString GetOutputDeviceDesc(qint16 device) const override;
  void ChangePlayerOutputDevice(qint16 device) override;
  qint32 LastError() const override { return m_lastError; }
  qint16 outputDeviceInUse() const override { return m_deviceInUse; }
  bool silentFallback() const override { return m_silentFallback; }

  // For tests and benchmarks.
  bool outputIsSilent() const { return m_output && m_output->silent(); }
  bool outputOpen() const { return m_output != nullptr; }
  // Frames of the loaded track held in memory.
  qint64 framesHeld() const;
  void waitUntilDecoded() const;
  bool songFinished() const { return m_shared.finished.load(); }
  // A seek the audio thread has not taken yet.
  bool seekPending() const {
    return m_shared.seekApplied.load() != m_shared.seekRequest.load();
  }
  QString decodeProblem() const;
  // Loads begun whose opening has not yet answered, given up ones too.
  int openingsUnderWay() const {
    return int(std::count_if(m_openers.begin(), m_openers.end(), [](const Opener& o) { return !o.done->load(); }));
  }
  // Blocks the output has asked for: once two more have begun, the first has been rendered
  // whole, with every change made before it was asked for.
  quint32 blocksBegun() const { return m_shared.renders.load(std::memory_order_acquire); }

 private:
  void releaseSong();
  void keepLoopStart();
  // Puts an opened file in place, or traces why it did not open: LoadSound's result.
  qint32 takeOpening(const QString& path, std::unique_ptr<TrackDecoder> decoder, AudioError error,
                     const QString& detail);
  void joinFinishedOpeners(bool all);
  void requestSeek(qint64 frame);
  bool ensureOutput();
  void openOutput();
  void checkOutput();
  std::unique_ptr<AudioOutput> makeSilentOutput();
  void fallBackToSilence();
  void noteOutput(qint16 device, bool silentFallback);
  void fail(AudioError error) { m_lastError = error; }

  AudioUse m_use;
  AudioEngineOptions m_options;
  ChainShared m_shared;
  std::unique_ptr<SoundChain> m_chain;
  std::unique_ptr<AudioOutput> m_output;
  bool m_outputRunning = false;
  std::unique_ptr<TrackDecoder> m_decoder;
  // A load begun and not yet in place: set to give it up.
  std::shared_ptr<std::atomic<bool>> m_pendingLoad;
  struct Opener {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Opener> m_openers;
  std::unique_ptr<BpmJob> m_bpm;
  QString m_path;
  QTimer m_watchdog;
  qint16 m_device = 0;
  qint16 m_volume = 100;
  float m_tempoPercent = 0;
  qint32 m_bpmSwitch = 1;
  qint32 m_lastError = AudioOk;
  quint32 m_loadGeneration = 0;
  bool m_problemTraced = false;
  bool m_fileProblemTraced = false;
  qint16 m_deviceInUse = -1;
  bool m_silentFallback = false;
};

}  // namespace brv::audio
