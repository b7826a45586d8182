#include "library_window/bpm_measure.h"

#include "audio/audio_players.h"
#include "frame/trace_log.h"
#include "interfaces/paths.h"
#include "library_window/song_editor_logic.h"

namespace brv {

BpmMeasure::BpmMeasure(QObject* parent) : QObject(parent), m_player(createAudioPlayer(AudioUse::BpmOnly)) {
  if (m_player) connect(m_player.get(), &AudioPlayer::BpmDetected, this, &BpmMeasure::onDetected);
  m_limit.setSingleShot(true);
  connect(&m_limit, &QTimer::timeout, this, [this] {
    if (!m_waiting) return;
    WriteTrace(QStringLiteral("No BPM result within ") + QString::number(m_waitLimit) +
               QStringLiteral(" ms |frmManualData_cmdOK_Click|"));
    endWait();
    emit measuredForStore(0);
  });
}

BpmMeasure::~BpmMeasure() = default;

void BpmMeasure::initialize(qint16 soundCard) {
  if (!m_player) return;
  if (m_player->InitializePlayers(soundCard) != 0)
    WriteTrace(QStringLiteral("Music player component did not properly initialize |frmManualData_Load| ampErr:") +
               QString::number(m_player->LastError()));
}

void BpmMeasure::detect(const QString& storedPath, qint32 tempo) {
  if (!m_player) return;
  // The load drops any result still on its way.
  m_givenUp = false;
  m_player->BpmMeasureSwitch(0);
  m_player->LoadSound(localPath(storedPath));
  m_player->SetTempoPerc(static_cast<float>(tempo));
  m_player->RequestBpmDetection();
  m_player->BpmMeasureSwitch(1);
}

void BpmMeasure::measureForStore(const QString& storedPath) {
  if (m_waiting) return;
  if (!m_player) {
    emit measuredForStore(0);
    return;
  }
  m_givenUp = false;
  m_player->BpmMeasureSwitch(0);
  // Loading the track again drops any result still on its way for an earlier measurement,
  // which ran at the track's tempo and would give the wrong answer here.
  m_player->LoadSound(localPath(storedPath));
  m_player->SetTempoPerc(0.0f);
  m_waiting = true;
  m_limit.start(m_waitLimit);
  m_player->RequestBpmDetection();
}

void BpmMeasure::endWait() {
  m_waiting = false;
  m_limit.stop();
  m_player->BpmMeasureSwitch(1);
}

void BpmMeasure::giveUp() {
  if (!m_waiting) return;
  endWait();
  m_givenUp = true;
}

void BpmMeasure::close() {
  if (m_player) m_player->CloseSound();
}

void BpmMeasure::onDetected(float bpm) {
  const qint16 value = detectedBpmValue(bpm);
  if (m_waiting) {
    endWait();
    emit measuredForStore(value);
    return;
  }
  // Measured at normal speed for a store no longer wanted: not the box's tempo.
  if (m_givenUp) return;
  emit measured(value);
}

}  // namespace brv
