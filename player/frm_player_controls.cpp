// The player window's sound controls, loop section, time bar and tip timer.
#include "frame/error_report.h"
#include "frame/trace_log.h"
#include "interfaces/audio/audio_player.h"
#include "interfaces/byte_io.h"
#include "interfaces/message_box.h"
#include "library/library_grid.h"
#include "player/current_track.h"
#include "player/frm_player.h"
#include "player/playback_control.h"
#include "player/loop_points.h"
#include "player/player_neighbours.h"
#include "player/player_state.h"
#include "player/player_widgets.h"
#include "player/sound_math.h"
#include "player/time_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace brv {

// ---- Tempo, pitch, volume and equalizer ----

void frmPlayer::tempoChanged(int value) {
  // The slider value is used directly as the tempo percentage, so 0 plays at the recorded speed.
  // Session state, engine and the track's stored setting are written together to stay in step.
  playerState().gTempo = value;
  mp3play1->SetTempoPerc(float(value));
  current_track::storeTempo(value);
}

void frmPlayer::pitchChanged(int value) {
  playerState().gPitch = value;
  mp3play1->SetPitch(qint16(value));
  current_track::storePitch(value);
}

// A negative answer from SetPlayerVolume is a failure: it is traced and the value is not stored
// with the track. Nothing is stored either while no track is loaded, though the controller and the
// engine still get the volume.
void frmPlayer::volumeChanged(int value) {
  m_control->setControlVolume(qint16(value));
  auto failed = [this] {
    WriteTrace(QStringLiteral("The player failed to adjust volume |frmPlayer_sldVolume_change| ") +
               QString::number(mp3play1->LastError()));
  };
  // The two branches apply and store alike; the drag branch leaves out the two progress traces, so
  // a drag does not fill the log with lines for every step.
  if (sldVolume->isSliderDown()) {
    // A drag applies every step; each step the mouse makes is stored as well.
    if (mp3play1->SetPlayerVolume(qint16(value)) < 0) {
      failed();
    } else if (!playerState().gNoTrackLoaded) {
      current_track::storeVolume(value);
    }
    return;
  }
  WriteTrace(QStringLiteral("change player volume"));
  if (mp3play1->SetPlayerVolume(qint16(value)) < 0) {
    failed();
  } else if (!playerState().gNoTrackLoaded) {
    current_track::storeVolume(value);
  }
  WriteTrace(QStringLiteral("player volume changed"));
}

void frmPlayer::eqToggled(bool on) {
  // Each band gets its frequency, width and on or off state first; the gains follow only when
  // switching on. The sign is turned as in eqSliderChanged, so a slider value of -6 becomes a gain
  // of 6. The two places must agree.
  for (int band = 0; band < 10; ++band) mp3play1->SetEqualizerBand(qint16(band), EQBands[size_t(band)], kEQBandWidth, on);
  if (on) {
    for (int band = 0; band < 10; ++band) mp3play1->SetEqualizerBandGain(qint16(band), qint16(-sldEQ[size_t(band)]->value()));
  }
  current_track::storeEQOn(on);
}

void frmPlayer::eqSliderChanged(int index, int value) {
  // While CheckEQChanges is false, slider moves neither reach the engine nor overwrite the track's
  // stored values.
  if (!CheckEQChanges) return;
  mp3play1->SetEqualizerBandGain(qint16(index), qint16(-value));
  current_track::storeEQValue(index, value);
}

void frmPlayer::resetEq() {
  for (QSlider* s : sldEQ) s->setValue(0);
  Text1->setFocus();
}

void frmPlayer::ShowEQPanel() {
  const bool shown = playerState().gEQShown;
  applyWindowHeight(shown ? EQShownHeight : EQHiddenHeight);
  cmdEQ->setText(shown ? QStringLiteral("Hide EQ") : QStringLiteral("Show EQ"));
}

// Works out the tempo that brings the track to the typed BPM. The tempo goes back to 0 percent
// before measuring, so the result belongs to the unaltered track. The answer arrives through
// bpmDetected, which fills DetectedBpm and clears WaitingForBpm; the loop below keeps events
// running until then. A new load also clears the flag, leaving DetectedBpm at 0.
void frmPlayer::setBpm() {
  float target = 0;
  if (!parseTargetBpm(txtBPM->text(), &target)) {
    msgBox(QStringLiteral("value must be a number"));
    txtBPM->setFocus();
    return;
  }
  mp3play1->BpmMeasureSwitch(0);
  WaitingForBpm = true;
  DetectedBpm = 0;
  mp3play1->SetTempoPerc(0);
  if (mp3play1->GetLoadedState() > 0) {
    mp3play1->RequestBpmDetection();
    // The window can be destroyed while events are handled here. The guarded pointer then turns
    // null, and the method leaves without touching a member.
    QPointer<frmPlayer> self(this);
    while (self && WaitingForBpm) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!self) return;
  }
  WaitingForBpm = false;
  mp3play1->BpmMeasureSwitch(1);
  qint32 pct = 0;
  // Without a usable measurement pct stays 0, so the track ends up at normal tempo and that is
  // what gets stored.
  if (DetectedBpm <= 0) {
    txtBPM->setText(QStringLiteral("?"));
  } else {
    pct = targetBpmPercent(target, DetectedBpm);
  }
  playerState().gTempo = pct;
  sldTempo->setValue(pct);
  // Needed even after moving the slider: if it already stood at pct, setValue emits no change, and
  // the engine would keep the 0 percent set for the measurement.
  mp3play1->SetTempoPerc(float(pct));
  current_track::storeTempo(pct);
}

void frmPlayer::bpmDetected(float bpm) {
  const qint16 n = roundedBpm(bpm);
  // A waiting setBpm takes the number for its calculation; otherwise it is shown in the box and,
  // for a track found in the grid, in its row.
  if (WaitingForBpm) {
    DetectedBpm = n;
  } else {
    txtBPM->setText(QString::number(n));
    if (playerState().gCurSong != OwnDataSong) {
      const qint16 row = grid::FindGridRow(playerState().gCurSong);
      if (row > 0 && playerNeighbours().showGridBpm) playerNeighbours().showGridBpm(row, QString::number(n));
    }
  }
  WaitingForBpm = false;
}

// ---- Loop section ----

void frmPlayer::SetSld(int index, qint32 ms) {
  // Call this after the loop point rules have updated gLoopPts: the stored points and the region
  // sent come from the state, while ms only places the thumb and fills the box. With gPxPerMs at
  // 0.5, 3000 ms puts the left edge at 1500 and the inclusive right edge at 1649.
  const PlayerState& s = playerState();
  QRect& r = ThumbRect[size_t(index)];
  const auto left = static_cast<qint32>(std::max<qint64>(0, roundHalfEven(double(s.gPxPerMs) * ms)));
  r.setCoords(left, 0, left + 150 - 1, 315 - 1);  // QRect keeps right and bottom inclusive
  // setText emits a change signal; the flag stops loopTextChanged from taking it as typing.
  SettingLoopText = true;
  mebLoop[size_t(index)]->setText(FormatTime(ms, true));
  SettingLoopText = false;
  DrawLpSld();
  current_track::storeLoopPoints(s.gLoopPts[0], s.gLoopPts[1]);
  m_control->sendLoopRegion();
}

void frmPlayer::DrawLpSld() { picLpSldBox->drawThumbs(ThumbRect[0].left(), ThumbRect[1].left()); }

void frmPlayer::loopStripDown(double x) {
  int hit = -1;
  // The loop does not stop at the first hit, so the end thumb wins where both overlap: with thumbs
  // at 1000 and 1100, a press at 1120 takes the end.
  for (int i = 0; i < 2; ++i) {
    const QRect& r = ThumbRect[size_t(i)];
    if (r.left() < x && x < r.left() + 150) hit = i;
  }
  if (hit < 0) return;
  Dragging[size_t(hit)] = true;
  // The drag is held to the bar's width: the strip grabs the mouse while a button is down,
  // and a position beyond the bar counts as its edge.
  picLpSldBox->grabMouse();
}

void frmPlayer::loopStripMove(double x) {
  if (!Dragging[0] && !Dragging[1]) return;
  // 75 is half the thumb's width, so the thumb's middle follows the mouse, and a pixel counts as
  // 15 twips. For a bar 400 pixels wide hi is 6075; a position of 7000 is held there and, at 2 ms
  // per twip, gives 12000 ms.
  const double lo = 75;
  const double hi = 75 + pbarTime->width() * 15.0;
  const double twips = std::clamp(double(roundHalfEven(x)), lo, hi);
  const double ms = double(playerState().gMsPerPx) * (twips - 75);
  if (Dragging[0]) {
    SetSld(0, dragLoopPoint(playerState(), 0, ms));
  } else {
    SetSld(1, dragLoopPoint(playerState(), 1, ms));
  }
}

void frmPlayer::loopStripUp() {
  Dragging = {false, false};
  picLpSldBox->releaseMouse();
  current_track::storeLoopPoints(playerState().gLoopPts[0], playerState().gLoopPts[1]);
}

void frmPlayer::loopTextChanged(int index) {
  if (SettingLoopText) return;
  SettingLoopText = true;
  // The limit applies at each edit: with gMaxLoopStart at 60000, a start typed as 70000 comes back
  // as 60000 and is written into the box.
  const qint32 ms = typeLoopPoint(playerState(), index, ParseTime(mebLoop[size_t(index)]->text()));
  // Placing the thumb writes the box back; the cursor stays where the user types.
  const int cursor = mebLoop[size_t(index)]->cursorPosition();
  SetSld(index, ms);
  mebLoop[size_t(index)]->setCursorPosition(cursor);
  SettingLoopText = false;
}

void frmPlayer::loopNudged(int index, int value) {
  // Setting the bar back to 0 emits another value change, which would nudge again with 0. Resting
  // at 0 makes the next value a plain step up or down.
  if (NudgeBusy) return;
  NudgeBusy = true;
  SetSld(index, nudgeLoopPoint(playerState(), index, value));
  fsbLoop[size_t(index)]->setValue(0);
  NudgeBusy = false;
}

void frmPlayer::useLoopToggled(bool on) {
  if (playerState().gPlaying) {
    if (on) {
      // Past the loop's end there is nothing left to repeat: with the end at 60000 and the
      // position at 65000, looping stays stopped and the exit button disabled.
      if (mp3play1->GetCurrentPos() > playerState().gLoopPts[1]) {
        m_control->StopLooping = true;
        cmdExitLoop->setEnabled(false);
      } else {
        m_control->StopLooping = false;
        cmdExitLoop->setEnabled(true);
        UnStopTheLoop();
      }
    } else {
      cmdExitLoop->setEnabled(false);
      StopTheLoop();
    }
  }
  current_track::storeUseLoop(on);
  playerState().gUseLoop = on;
  m_control->sendLoopRegion();
}

void frmPlayer::clickloop() { useLoopToggled(chkUseLoop->isChecked()); }

void frmPlayer::StopTheLoop() { m_control->StopTheLoop(); }

void frmPlayer::UnStopTheLoop() { m_control->UnStopTheLoop(); }

// ---- Time bar, time display and tip timer ----

void frmPlayer::TimeBarColorboxes() { pctbarTime->drawColorBoxes(); }

void frmPlayer::TimeBarLabels() { pctbarTime->drawLabels(); }

void frmPlayer::timeBarDown(double x) {
  if (!playerState().gPlaying) return;
  mp3play1->SeekSound(timeBarSeekMs(x));
}

void frmPlayer::toggleTimeMode() {
  PlayerState& s = playerState();
  s.gShowRemaining = !s.gShowRemaining;
  ShowTimeMode();
}

void frmPlayer::ShowTimeMode() {
  const bool remaining = playerState().gShowRemaining;
  // drawPass reads the mode from optRemain, so the buttons must follow gShowRemaining.
  optRemain->setChecked(remaining);
  optElapsed->setChecked(!remaining);
}

void frmPlayer::tipTimerChanged(const QString& text, bool fromList) {
  if (m_settingTipText) return;
  const TipTimerValue v = tipTimerValue(text);
  if (v.keep) return;
  if (!v.ok) {
    PrepareMsgBox();
    msgBox(QStringLiteral("This field must contain a numeric value"), MsgButtons::Ok, MsgIcon::None,
           QStringLiteral("Invalid Tip Timer Value"));
    // Emptying the box emits a text change; the flag keeps it from running this handler again.
    m_settingTipText = true;
    cmbTipTimer->setEditText(QString());
    m_settingTipText = false;
    playerState().gTipMs = 0;
    return;
  }
  // An overflow is traced only for typed text; v.ms is taken in both cases.
  if (v.overflow && !fromList) {
    WriteTrace(QStringLiteral("Failed to set tip timer value from control || ") +
               errorDescription(BrvError::Overflow) + QStringLiteral("(6)"));
  }
  playerState().gTipMs = v.ms;
}

}  // namespace brv
