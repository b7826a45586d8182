#pragma once

#include "interfaces/audio/audio_player.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <array>
#include <functional>

namespace brv::test {

// A stand-in for the audio-player control: records every call, keeps the state a caller can
// see (loaded, position, volume, tempo, pitch, equalizer, device), moves its position only
// when a test advances time, and raises its events when the test says so. Events are
// emitted directly, not queued, so the test decides when they arrive.
class FakeAudioPlayer final : public AudioPlayer {
  Q_OBJECT

 public:
  explicit FakeAudioPlayer(AudioUse use = AudioUse::Player, QObject* parent = nullptr);

  // Every call in order, as text: "LoadSound(/m/a.mp3)", "SeekSound(1000)",
  // "SetTempoPerc(5)", "SetEqualizerBand(0,80,12,1)", "GetCurrentPos()" is not recorded
  // (the playback loop asks it all the time), nor are the other getters.
  QStringList calls;
  // Calls whose text starts with prefix, such as "SetEqualizerBandGain(".
  QStringList callsStartingWith(const QString& prefix) const;

  // Script.
  void setDuration(const QString& path, qint32 ms) { m_durations[path] = ms; }
  void setDefaultDuration(qint32 ms) { m_defaultDuration = ms; }
  void failLoad(const QString& path, qint32 error) { m_failures[path] = error; }
  void setDevices(const QStringList& names) { m_devices = names; }
  void failVolume(bool fail) { m_failVolume = fail; }
  // The output the engine would report: the device line in use and whether it fell back to
  // silence; raises outputChanged.
  void setOutputInUse(qint16 device, bool silentFallback) {
    m_deviceInUse = device;
    m_silentFallback = silentFallback;
    emit outputChanged();
  }

  // Time: while playing and not paused, the position moves by ms of song time at the tempo
  // set, going back to the loop start each time it passes the loop end while the loop is
  // on (SetLoopRegion is not recorded in calls); at the end of the song it stops there and
  // SoundDone is raised.
  void advance(qint32 ms);
  void raiseSoundDone() { emit SoundDone(); }
  // Runs inside each PlaySound call, as an engine's own work there would (trying devices).
  std::function<void()> duringPlaySound;
  void raiseBpmDetected(float bpm) { emit BpmDetected(bpm); }

  // What a test reads back.
  AudioUse use() const { return m_use; }
  bool playing() const { return m_playing; }
  bool paused() const { return m_paused; }
  QString loadedPath() const { return m_path; }
  float tempo() const { return m_tempo; }
  qint16 pitch() const { return m_pitch; }
  qint16 device() const { return m_device; }
  bool bandPlaced(int band) const { return m_placed[size_t(band)]; }
  qint16 bandGain(int band) const { return m_gains[size_t(band)]; }
  int bpmRequests() const { return m_bpmRequests; }
  qint32 bpmSwitch() const { return m_bpmSwitch; }
  bool loopOn() const { return m_loopOn; }
  qint32 loopStart() const { return m_loopStart; }
  qint32 loopEnd() const { return m_loopEnd; }
  quint32 loopJumps() const { return m_loopJumps; }

  qint32 InitializePlayers(qint16 soundCard) override;
  qint32 LoadSound(const QString& path) override;
  void PlaySound() override;
  void PauseSound() override;
  void StopSound() override;
  void SeekSound(qint32 ms) override;
  void CloseSound() override;
  qint32 GetLoadedState() const override { return m_loaded ? 1 : 0; }
  qint32 GetCurrentPos() const override { return m_loaded ? m_position : 0; }
  qint32 GetSoundDuration() const override { return m_loaded ? m_duration : 0; }
  PlayPoint GetPlayPoint() const override { return {GetCurrentPos(), m_loopJumps}; }
  void SetLoopRegion(qint32 startMs, qint32 endMs, bool on) override;
  qint32 SetPlayerVolume(qint16 volume) override;
  qint16 GetPlayerVolume() const override { return m_volume; }
  void SetTempoPerc(float percent) override;
  void SetPitch(qint16 steps) override;
  void SetEqualizerBand(qint16 band, qint32 hz, qint16 width, bool add) override;
  void SetEqualizerBandGain(qint16 band, qint16 gainDb) override;
  void BpmMeasureSwitch(qint32 after) override;
  void RequestBpmDetection() override;
  qint16 GetOutputDevicesCount() const override { return qint16(m_devices.size()); }
  QString GetOutputDeviceDesc(qint16 device) const override;
  void ChangePlayerOutputDevice(qint16 device) override;
  qint32 LastError() const override { return m_lastError; }
  qint16 outputDeviceInUse() const override { return m_deviceInUse; }
  bool silentFallback() const override { return m_silentFallback; }

 private:
  AudioUse m_use;
  QHash<QString, qint32> m_durations;
  QHash<QString, qint32> m_failures;
  qint32 m_defaultDuration = 180000;
  QStringList m_devices{QStringLiteral("System Default Output"), QStringLiteral("Test Card")};
  bool m_failVolume = false;
  bool m_loaded = false;
  bool m_playing = false;
  bool m_paused = false;
  QString m_path;
  qint32 m_duration = 0;
  qint32 m_position = 0;
  qint16 m_volume = 100;
  float m_tempo = 0;
  qint16 m_pitch = 0;
  qint16 m_device = 0;
  std::array<bool, 10> m_placed{};
  std::array<qint16, 10> m_gains{};
  int m_bpmRequests = 0;
  qint32 m_bpmSwitch = 1;
  qint32 m_lastError = AudioOk;
  bool m_loopOn = false;
  qint32 m_loopStart = 0;
  qint32 m_loopEnd = 0;
  quint32 m_loopJumps = 0;
  qint16 m_deviceInUse = -1;
  bool m_silentFallback = false;
};

// Installs a factory that hands out FakeAudioPlayers for its lifetime and keeps a pointer
// to each (the windows own them).
class FakeAudioPlayers {
 public:
  FakeAudioPlayers();
  ~FakeAudioPlayers();
  const QList<FakeAudioPlayer*>& created() const { return m_created; }
  // The last one made for a use, or nullptr.
  FakeAudioPlayer* last(AudioUse use) const;

 private:
  QList<FakeAudioPlayer*> m_created;
  QList<QMetaObject::Connection> m_watches;
};

}  // namespace brv::test
