/*
 * Simulates an audio player in memory: commands change plain fields that the header's getters read
 * back, and most of them also append their text to calls. Time passes only in advance, which needs
 * a sound that is loaded, started and not paused, so a test calls LoadSound, then PlaySound, then
 * advance. The second class installs a factory for its lifetime, keeps plain pointers to the
 * players that factory makes, and finds the newest one for a given use.
 */
#include "audio/audio_players.h"
#include "fake_audio_player.h"

#include <algorithm>
#include <cmath>

namespace brv::test {

FakeAudioPlayer::FakeAudioPlayer(AudioUse use, QObject* parent) : AudioPlayer(parent), m_use(use) {}

QStringList FakeAudioPlayer::callsStartingWith(const QString& prefix) const {
  QStringList out;
  for (const QString& c : calls) {
    if (c.startsWith(prefix)) out << c;
  }
  return out;
}

void FakeAudioPlayer::advance(qint32 ms) {
  if (!m_loaded || !m_playing || m_paused) return;
  // Tempo is a change in percent, so 1000 ms at tempo 5 moves the song by 1050 ms, rounded to the
  // nearest whole one.
  const qint64 moved = qint64(std::llround(double(ms) * (1.0 + m_tempo / 100.0)));
  qint64 to = m_position + moved;
  // The loop counts only when it has a length, ends before the song does and has not been passed
  // already. A position exactly on the loop end still goes back.
  if (m_loopOn && m_loopStart < m_loopEnd && m_loopEnd < m_duration && m_position <= m_loopEnd) {
    // Each pass takes off one loop length, which the test above keeps over zero, so this ends.
    // With a loop of 1000 to 2000 and a target of 4200, it goes through 3200 and 2200 to 1200,
    // which is three jumps. A target exactly on the loop end stays there.
    while (to > m_loopEnd) {
      to = m_loopStart + (to - m_loopEnd);
      ++m_loopJumps;
    }
  }
  m_position = qint32(std::min<qint64>(m_duration, to));
  if (m_position >= m_duration) {
    // Cleared before the signal, so that a slot which calls PlaySound leaves the player running
    // again.
    m_playing = false;
    emit SoundDone();
  }
}

qint32 FakeAudioPlayer::InitializePlayers(qint16 soundCard) {
  calls << QStringLiteral("InitializePlayers(%1)").arg(soundCard);
  m_device = soundCard;
  return 0;
}

qint32 FakeAudioPlayer::LoadSound(const QString& path) {
  calls << QStringLiteral("LoadSound(%1)").arg(path);
  m_playing = m_paused = false;
  m_position = 0;
  if (m_failures.contains(path)) {
    // A failed load also drops the sound loaded before. The old duration stays in its field, but
    // the getter gives 0 while nothing is loaded.
    m_loaded = false;
    m_path.clear();
    m_lastError = m_failures.value(path);
    return -1;
  }
  m_loaded = true;
  m_path = path;
  m_duration = m_durations.value(path, m_defaultDuration);
  m_lastError = AudioOk;
  return 0;
}

void FakeAudioPlayer::PlaySound() {
  calls << QStringLiteral("PlaySound()");
  // The hook runs before the loaded check, so a sound it loads or closes decides how this call
  // ends.
  if (duringPlaySound) duringPlaySound();
  if (!m_loaded) {
    m_lastError = AudioNothingLoaded;
    return;
  }
  if (m_position >= m_duration) m_position = 0;
  m_playing = true;
  m_paused = false;
}

void FakeAudioPlayer::PauseSound() {
  calls << QStringLiteral("PauseSound()");
  // m_playing stays true during a pause, so playing() and paused() are then both true, and
  // PlaySound goes on from the same position.
  if (m_playing) m_paused = true;
}

void FakeAudioPlayer::StopSound() {
  calls << QStringLiteral("StopSound()");
  m_playing = m_paused = false;
  m_position = 0;
}

void FakeAudioPlayer::SeekSound(qint32 ms) {
  calls << QStringLiteral("SeekSound(%1)").arg(ms);
  if (m_loaded) m_position = std::clamp(ms, 0, m_duration);
}

void FakeAudioPlayer::CloseSound() {
  calls << QStringLiteral("CloseSound()");
  m_loaded = m_playing = m_paused = false;
  m_path.clear();
  m_position = 0;
}

void FakeAudioPlayer::SetLoopRegion(qint32 startMs, qint32 endMs, bool on) {
  m_loopStart = startMs;
  m_loopEnd = endMs;
  m_loopOn = on;
}

qint32 FakeAudioPlayer::SetPlayerVolume(qint16 volume) {
  calls << QStringLiteral("SetPlayerVolume(%1)").arg(volume);
  m_volume = std::clamp<qint16>(volume, 0, 100);
  // A volume out of range is stored clamped and still reported as an error: 150 leaves 100 and
  // returns -1.
  if (m_failVolume || volume != m_volume) {
    m_lastError = AudioBadArgument;
    return -1;
  }
  return 0;
}

void FakeAudioPlayer::SetTempoPerc(float percent) {
  calls << QStringLiteral("SetTempoPerc(%1)").arg(double(percent));
  m_tempo = percent;
}

void FakeAudioPlayer::SetPitch(qint16 steps) {
  calls << QStringLiteral("SetPitch(%1)").arg(steps);
  m_pitch = steps;
}

void FakeAudioPlayer::SetEqualizerBand(qint16 band, qint32 hz, qint16 width, bool add) {
  calls << QStringLiteral("SetEqualizerBand(%1,%2,%3,%4)").arg(band).arg(hz).arg(width).arg(add ? 1 : 0);
  if (band >= 0 && band < 10) m_placed[size_t(band)] = add;
}

void FakeAudioPlayer::SetEqualizerBandGain(qint16 band, qint16 gainDb) {
  calls << QStringLiteral("SetEqualizerBandGain(%1,%2)").arg(band).arg(gainDb);
  if (band >= 0 && band < 10) m_gains[size_t(band)] = gainDb;
}

void FakeAudioPlayer::BpmMeasureSwitch(qint32 after) {
  calls << QStringLiteral("BpmMeasureSwitch(%1)").arg(after);
  m_bpmSwitch = after;
}

void FakeAudioPlayer::RequestBpmDetection() {
  calls << QStringLiteral("RequestBpmDetection()");
  ++m_bpmRequests;
}

QString FakeAudioPlayer::GetOutputDeviceDesc(qint16 device) const {
  return device >= 0 && device < m_devices.size() ? m_devices[device] : QString();
}

void FakeAudioPlayer::ChangePlayerOutputDevice(qint16 device) {
  calls << QStringLiteral("ChangePlayerOutputDevice(%1)").arg(device);
  m_device = device;
}

FakeAudioPlayers::FakeAudioPlayers() {
  setAudioPlayerFactory([this](AudioUse use) {
    auto player = std::make_unique<FakeAudioPlayer>(use);
    // Ownership leaves with the returned pointer, so this plain one is valid only until the player
    // is destroyed.
    m_created.append(player.get());
    // Forget it when its window deletes it.
    m_watches << QObject::connect(player.get(), &QObject::destroyed, player.get(),
                                  [this, p = player.get()] { m_created.removeAll(p); });
    return player;
  });
}

FakeAudioPlayers::~FakeAudioPlayers() {
  // A player may outlive this object, and its destroyed handler uses this, so the handlers must be
  // cut off here.
  for (const auto& watch : m_watches) QObject::disconnect(watch);
  setAudioPlayerFactory(nullptr);
}

FakeAudioPlayer* FakeAudioPlayers::last(AudioUse use) const {
  for (auto it = m_created.crbegin(); it != m_created.crend(); ++it) {
    if ((*it)->use() == use) return *it;
  }
  return nullptr;
}

}  // namespace brv::test
