// The library-wide BPM scan of the library window: every listed song is measured on its first
// track, one after another, on the window's hidden audio control.

#include "audio/audio_players.h"
#include "library_window/grid_bpm_scan.h"
#include "library_window/song_grid_rows.h"

#include "frame/trace_log.h"
#include "interfaces/audio/audio_player.h"
#include "interfaces/byte_io.h"
#include "interfaces/file_store.h"
#include "interfaces/paths.h"
#include "library/library_state.h"
#include "library/song_store.h"
#include "library_window/frm_song_grid.h"
#include "library_window/song_grid.h"
#include "library_window/song_grid_model.h"
#include "library_window/song_grid_state.h"
#include "player/player_state.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace brv {
namespace {

constexpr int kMeterSteps = 100;   // the box runs 0 to 99 ...
constexpr int kMeterScale = 110;   // ... in a scale that leaves room for its width of 10
constexpr int kMeterBox = 10;

}  // namespace

BpmScanData::BpmScanData() = default;
BpmScanData::~BpmScanData() = default;

qint16 bpmResultOf(float bpm) {
  const qint64 value = roundHalfEven(static_cast<double>(bpm));
  return static_cast<qint16>(std::clamp<qint64>(value, std::numeric_limits<qint16>::min(),
                                                std::numeric_limits<qint16>::max()));
}

BpmMeter::BpmMeter(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pctMeter"));
  setMinimumHeight(12);
}

void BpmMeter::setPosition(int position) {
  m_position = position;
  update();
}

void BpmMeter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  const int left = m_position * width() / kMeterScale;
  const int right = (m_position + kMeterBox) * width() / kMeterScale;
  painter.fillRect(QRect(left, 0, right - left, height()), QColor(0, 0, 255));
}

// ---------------------------------------------------------------------------------------
// The window's part

void frmSongGrid::buildBpmPanel() {
  pctDetection = new QFrame(this);
  pctDetection->setObjectName(QStringLiteral("pctDetection"));
  pctDetection->setFrameShape(QFrame::Box);
  pctDetection->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(pctDetection);
  lblDetectProgress = new QLabel(QStringLiteral("Detecting Song X of Y"), pctDetection);
  lblDetectProgress->setObjectName(QStringLiteral("lblDetectProgress"));
  pctMeter = new BpmMeter(pctDetection);
  Label5 = new QLabel(QStringLiteral("<a href=\"#\">Cancel</a>"), pctDetection);
  Label5->setObjectName(QStringLiteral("Label5"));
  layout->addWidget(lblDetectProgress);
  layout->addWidget(pctMeter);
  layout->addWidget(Label5, 0, Qt::AlignRight);
  pctDetection->resize(280, 100);
  pctDetection->hide();
  connect(Label5, &QLabel::linkActivated, this, [this] { cancelBpmScan(); });

  m_scan->player = createAudioPlayer(AudioUse::BpmOnly);
  if (const qint32 failed = m_scan->player->InitializePlayers(playerState().gSoundCard)) {
    // The window works without it; a scan then finds no tempo.
    WriteTrace(QStringLiteral("Music player component did not properly initialize |frmSongGrid_Load| ") +
               QStringLiteral("initialization returned ") + QString::number(failed) +
               QStringLiteral(" | ampErr:") + QString::number(m_scan->player->LastError()));
  }
  // The result only marks the wait as done; the scan stores it.
  connect(m_scan->player.get(), &AudioPlayer::BpmDetected, this, [](float bpm) {
    SongGridState& st = songGridState();
    st.gBPMDone = true;
    st.gBPMResult = bpmResultOf(bpm);
  });
}

AudioPlayer* frmSongGrid::mp3SongGridLoader() const { return m_scan->player.get(); }

bool frmSongGrid::bpmScanRunning() const { return m_scan->scanning; }

void frmSongGrid::setBpmWait(int passes, int passMs) {
  m_scan->passes = std::max(0, passes);
  m_scan->passMs = std::max(0, passMs);
}

void frmSongGrid::cancelBpmScan() {
  m_scan->StopDetection = true;
  pctDetection->hide();
}

void frmSongGrid::RunBpmScan() {
  // One scan at a time: a second one inside the first would share the one audio control.
  if (m_scan->scanning) return;
  m_scan->scanning = true;
  RunBPMDetection->setEnabled(false);
  m_scan->player->BpmMeasureSwitch(0);
  pctDetection->move((width() - pctDetection->width()) / 2, (height() - pctDetection->height()) / 2);
  pctDetection->raise();
  pctDetection->show();
  DetectAllBPM();
  m_scan->player->BpmMeasureSwitch(1);
  RunBPMDetection->setEnabled(true);
  m_scan->scanning = false;
  m_scan->closing = false;
}

void frmSongGrid::DetectAllBPM() {
  m_scan->meterPos = 0;
  const int n = m_model->rowCount();
  for (int r = 1; r <= n; ++r) {
    QCoreApplication::processEvents();
    // Another command may have refilled the grid meanwhile: the rows that went are not scanned.
    if (m_scan->StopDetection || r > m_model->rowCount()) break;
    const qint32 i = m_model->songIndex(songRowOf(r));
    const SongRecord* song = librarySong(i);
    if (!song) continue;  // the placeholder row or the blank row of an empty library
    lblDetectProgress->setText(QStringLiteral("Detecting song %1 of %2").arg(r).arg(m_model->rowCount()));

    qint16 result = 0;
    if (song->Tracks.empty()) {
      WriteTrace(QStringLiteral("BPM detection skipped song(%1): it has no track").arg(i));
    } else {
      const TrackRecord track = song->Tracks.front();
      const QString file = localPath(track.FileName);
      if (!fileExists(file)) {
        // Nothing to measure: waiting out the bound would only hold up the scan.
        WriteTrace(QStringLiteral("BPM detection skipped song(%1): file %2 not found").arg(i).arg(track.FileName));
      } else if (m_scan->player->LoadSound(file) < 0) {
        WriteTrace(QStringLiteral("BPM detection could not load song(%1): %2 | ampErr:%3")
                       .arg(i)
                       .arg(track.FileName)
                       .arg(m_scan->player->LastError()));
        m_scan->player->CloseSound();
      } else {
        m_scan->player->SetTempoPerc(static_cast<float>(track.Tempo));
        m_scan->player->RequestBpmDetection();
        if (waitForBpm(i)) result = static_cast<qint16>(songGridState().gBPMResult);
        m_scan->player->CloseSound();
      }
    }

    // The song may have gone while the scan waited (a removal inside the wait).
    const int row = m_model->rowOfSong(i);
    if (result > 0 && librarySong(i)) {
      songStore().changeSong(i, [result](SongRecord& record) { record.BPM = result; });
    } else if (row >= 0) {
      m_model->setCellText(row, kColBPM, QStringLiteral("Unknown"));
    }
    if (m_scan->closing) break;
  }
  m_scan->StopDetection = false;
  pctDetection->hide();
}

bool frmSongGrid::waitForBpm(qint32 song) {
  SongGridState& st = songGridState();
  st.gBPMDone = false;
  st.gBPMResult = 0;
  for (int passes = 0;; ++passes) {
    // Each pass waits on the event loop for at most a short time, so the bound is one of
    // real time and nothing spins while the engine measures.
    QEventLoop loop;
    QTimer::singleShot(m_scan->passMs, &loop, &QEventLoop::quit);
    const auto early = connect(m_scan->player.get(), &AudioPlayer::BpmDetected, &loop, &QEventLoop::quit);
    loop.exec();
    disconnect(early);
    pctMeter->setPosition(m_scan->meterPos);
    if (++m_scan->meterPos > kMeterSteps - 1) m_scan->meterPos = 0;
    if (st.gBPMDone) return true;
    if (m_scan->closing) return false;
    if (passes >= m_scan->passes) break;
  }
  QCoreApplication::processEvents();
  WriteTrace(QStringLiteral("BPM detection timed out on song(%1)").arg(song));
  st.gBPMDone = true;
  st.gBPMResult = 0;
  return false;
}

}  // namespace brv
