// The song loader's window half: the controller puts the track into the engine and the
// player's state, and the window shows it in its controls.
#include "frame/error_report.h"
#include "frame/trace_log.h"
#include "interfaces/message_box.h"
#include "player/frm_player.h"
#include "player/playback_control.h"
#include "player/player_state.h"
#include "player/player_widgets.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>

namespace brv {

qint32 frmPlayer::GetTrackLength() const { return m_control->GetTrackLength(); }

bool frmPlayer::loadPending() const { return m_control->loadPending(); }

bool frmPlayer::loadTrack(const PlayerLoad& load) { return m_control->load(load); }

void frmPlayer::drawLoadedTrack(const PlayerLoad& load, bool ok) {
  PlayerState& s = playerState();
  CheckEQChanges = false;
  for (int i = 0; i <= 10; ++i) sldEQ[size_t(i)]->setValue(load.eq[size_t(i)]);
  CheckEQChanges = true;
  chkEQ->setChecked(!load.eqOn);
  chkEQ->setChecked(load.eqOn);
  WriteTrace(QStringLiteral("EQ set"));
  const qint32 volume = load.volume == 0 ? s.gDefaultVolume : load.volume;
  chkUseLoop->setChecked(load.useLoop);

  picLpSldBox->setGeometry(pbarTime->x() - 75 / 15, pbarTime->y() - 315 / 15, pbarTime->width() + 150 / 15, 315 / 15);
  if (!ok) {
    PrepareMsgBox();
    // The file is named, so that the caller knows which one to look at.
    msgBox(QStringLiteral("Failed to get track length. This track may be corrupt.\n\n") +
               QDir::toNativeSeparators(load.file),
           MsgButtons::OkCancel, MsgIcon::None, QStringLiteral("Player Error"));
    showPlayer();
    return;
  }
  const double barTwips = pbarTime->width() * 15.0;
  s.gPxPerMs = float(barTwips / s.gMaxLoopEnd);
  s.gMsPerPx = float(s.gMaxLoopEnd / barTwips);
  SetSld(0, s.gLoopPts[0]);
  SetSld(1, s.gLoopPts[1]);
  sldTempo->setValue(s.gTempo);
  sldPitch->setValue(s.gPitch);
  sldVolume->setValue(volume);
  DrawLpSld();

  setWindowTitle(load.caption);
  lblTime->clear();
  pctbarTime->clear();
  TimeBarColorboxes();
  TimeBarLabels();
  pbarTime->setValue(0);
  drawPlayNormal();
  pctbarTime->setScaleWidth(2.0 * s.gSongSecs);
  pbarTime->setMaximum(2 * s.gSongSecs);
  WriteTrace(QStringLiteral("Player display loaded"));
  showPlayer();
}

}  // namespace brv
