#include "library_window/bpm_measure.h"

#include "audio/audio_players.h"
#include "frame/trace_log.h"
#include "interfaces/paths.h"
#include "library_window/song_editor_logic.h"

#include <QEventLoop>
#include <QTimer>

namespace brv {

BpmMeasure::BpmMeasure(QObject* parent) : QObject(parent), m_player(createAudioPlayer(AudioUse::BpmOnly)) {
  if (m_player) connect(m_player.get(), &AudioPlayer::BpmDetected, this, &BpmMeasure::onDetected);
}

BpmMeasure::~BpmMeasure() {
  if (m_loop) m_loop->exit(1);
}

void BpmMeasure::initialize(qint16 soundCard) {
  if (!m_player) return;
  if (m_player->InitializePlayers(soundCard) != 0)
    WriteTrace(QStringLiteral("Music player component did not properly initialize |frmManualData_Load| ampErr:") +
               QString::number(m_player->LastError()));
}

void BpmMeasure::detect(const QString& storedPath, qint32 tempo) {
  if (!m_player) return;
  m_player->BpmMeasureSwitch(0);
  m_player->LoadSound(localPath(storedPath));
  m_player->SetTempoPerc(static_cast<float>(tempo));
  m_player->RequestBpmDetection();
  m_player->BpmMeasureSwitch(1);
}

qint16 BpmMeasure::measureAndWait(const QString& storedPath) {
  if (!m_player || m_waiting) return 0;
  m_player->BpmMeasureSwitch(0);
  // Loading the track again drops any result still on its way for an earlier measurement,
  // which ran at the track's tempo and would give the wrong answer here.
  m_player->LoadSound(localPath(storedPath));
  m_player->SetTempoPerc(0.0f);
  m_waiting = true;
  m_result = 0;
  m_player->RequestBpmDetection();
  if (m_waiting) {
    QEventLoop loop;
    m_loop = &loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    limit.start(m_waitLimit);
    // The windows repaint meanwhile; what the user types waits until the answer is in.
    const int outcome = loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (outcome != 0) {
      WriteTrace(QStringLiteral("No BPM result within ") + QString::number(m_waitLimit) +
                 QStringLiteral(" ms |frmManualData_cmdOK_Click|"));
      m_result = 0;
    }
  }
  m_waiting = false;
  m_player->BpmMeasureSwitch(1);
  return m_result;
}

void BpmMeasure::close() {
  if (m_player) m_player->CloseSound();
}

void BpmMeasure::onDetected(float bpm) {
  const qint16 value = detectedBpmValue(bpm);
  if (m_waiting) {
    m_result = value;
    m_waiting = false;
    if (m_loop) m_loop->exit(0);
    return;
  }
  emit measured(value);
}

}  // namespace brv
