// The player window's half of the playback: its transport commands go to the controller,
// and it draws what the controller tells (each pass, the stop, the song's start).
#include "player/frm_player.h"

#include "frame/typing_focus.h"
#include "player/playback_control.h"
#include "player/player_state.h"
#include "player/player_widgets.h"
#include "player/time_texts.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace brv {

// With the window as context object, the connections end when it is destroyed.
void frmPlayer::wirePlayback() {
  PlaybackControl* c = m_control.get();
  connect(c, &PlaybackControl::loadBegun, this, [this] {
    // A target-BPM measurement of the previous track would never get its answer.
    WaitingForBpm = false;
  });
  connect(c, &PlaybackControl::trackLoaded, this, &frmPlayer::drawLoadedTrack);
  connect(c, &PlaybackControl::position, this, &frmPlayer::drawPass);
  connect(c, &PlaybackControl::songStarting, this, [this](bool useLoop) { cmdExitLoop->setEnabled(useLoop); });
  connect(c, &PlaybackControl::loopExited, this, [this](bool exited) { cmdExitLoop->setEnabled(!exited); });
  connect(c, &PlaybackControl::trackStopped, this, &frmPlayer::drawStopped);
  // Both bars count two units per second: 180 seconds gives 360. The maximum is at least 1 because
  // a QProgressBar with a range of 0 to 0 shows a busy indicator.
  connect(c, &PlaybackControl::lengthTaken, this, [this] {
    const qint32 secs = playerState().gSongSecs;
    pctbarTime->setScaleWidth(2.0 * secs);
    pbarTime->setMaximum(std::max(1, 2 * secs));
  });
}

bool frmPlayer::playbackRunning() const { return m_control->playbackRunning(); }
bool frmPlayer::inLeadIn() const { return m_control->inLeadIn(); }

void frmPlayer::PlayLoadedTrack() { m_control->PlayLoadedTrack(); }
void frmPlayer::StopTrack(bool stop) { m_control->StopTrack(stop); }
void frmPlayer::endPlayback() { m_control->endPlayback(); }
void frmPlayer::Pause() { m_control->Pause(); }
void frmPlayer::UnPause() { m_control->UnPause(); }
// For scrubbing, true means forward and false rewind; a stop passes the same value as its start.
void frmPlayer::StartFF() { m_control->startScrub(true); }
void frmPlayer::StartRew() { m_control->startScrub(false); }
void frmPlayer::StopFF() { m_control->stopScrub(true); }
void frmPlayer::StopRew() { m_control->stopScrub(false); }
void frmPlayer::FadeSongOut() { m_control->FadeSongOut(); }

void frmPlayer::drawPass(qint32 pos) {
  const PlayerState& s = playerState();
  const qint32 x = timeBarUnits(pos, s.gSongSecs);
  pctbarTime->drawPass(x);
  // QProgressBar ignores a value beyond its maximum, so a position past the end is held at the
  // last unit.
  pbarTime->setValue(std::min(x, pbarTime->maximum()));
  const bool remaining = optRemain->isChecked();
  // m_flash is handed in on each pass, so the tip flash carries over from one to the next.
  const TimeDisplay shown = timeDisplayFor(pos, s.gSongSecs, remaining, s.gLoopPts[0], s.gLoopPts[1],
                                           m_control->LoopNum, m_control->LoopOffset, s.gTipMs, m_flash);
  // The palette is set only when the colour really differs, which spares the label a palette
  // change on every pass.
  if (shown.colourChanged && lblTime->palette().color(QPalette::WindowText) != shown.colour) {
    QPalette p = lblTime->palette();
    p.setColor(QPalette::WindowText, shown.colour);
    lblTime->setPalette(p);
  }
  lblTime->setText(shown.caption);
}

void frmPlayer::drawStopped() {
  lblTime->setText(QStringLiteral("0:00 "));
  pctbarTime->clear();
  // The labels are drawn again after the bar has been cleared.
  TimeBarLabels();
  pbarTime->setValue(0);
}

void frmPlayer::playShown() {
  if (callerIsTyping()) {
    showBehind();
  } else {
    // A child stays invisible while its frame is hidden, so the frame is shown as well.
    frameWindow()->show();
    show();
  }
  // repaint draws at once instead of queueing, so the window is painted before playback is
  // started.
  repaint();
  PlayLoadedTrack();
}

}  // namespace brv
