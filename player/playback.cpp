// The transport and the playback: a state machine of timed steps run from the event loop
// (the lead-in, the passes of the playback loop, the fade's steps), never a loop on the
// stack of the handler that started it.
#include "player/frm_player.h"

#include "frame/trace_log.h"
#include "frame/typing_focus.h"
#include "interfaces/audio/audio_player.h"
#include "interfaces/clock.h"
#include "library/library_grid.h"
#include "player/current_track.h"
#include "player/player_neighbours.h"
#include "player/player_state.h"
#include "player/player_waits.h"
#include "player/player_widgets.h"
#include "player/sound_math.h"
#include "player/time_texts.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace brv {

// ---- Transport and the playback loop ----

void frmPlayer::PlayLoadedTrack() {
  PlayerState& s = playerState();
  // The song on its way plays once it is in, as it would have after a load that waited.
  if (loadPending()) {
    WriteTrace(QStringLiteral("Play waits for the song load"));
    m_playWhenLoaded = true;
    return;
  }
  // A track that failed to load has no end to wait for: the loop would run forever.
  if (GetTrackLength() <= 0) {
    WriteTrace(QStringLiteral("Play ignored: no playable track is loaded"));
    return;
  }
  // A song that plays now takes over from the one before: its steps end here.
  const quint64 run = ++m_run;
  m_fadeAtStart = false;
  if (m_fade.active) abandonFade();
  s.gPaused = false;
  s.gPlaying = true;
  ++m_playStarts;
  m_phase = Phase::LeadIn;
  playerWaits().after(2000, this, [this, run] { leadInDone(run); });
}

void frmPlayer::leadInDone(quint64 run) {
  if (run != m_run) return;
  PlayerState& s = playerState();
  // A stop during the lead-in ends the play before it began.
  if (!s.gPlaying) {
    finishPlayback();
    return;
  }
  StopLooping = false;
  sendLoopRegion();
  const bool useLoop = current_track::useLoop();
  cmdExitLoop->setEnabled(useLoop);
  emit songStarting(useLoop);
  // Keys pressed during the lead-in act now, as the song starts: a pause holds it at its
  // start, a scrub winds from there.
  if (!s.gPaused) mp3play1->PlaySound();
  emit songStarted();
  if (run != m_run) return;
  TimeLoop();
  if (m_fadeAtStart && run == m_run) {
    m_fadeAtStart = false;
    FadeSongOut();
  }
}

bool frmPlayer::repeatLoopAt(qint32 pos) {
  const PlayerState& s = playerState();
  if (!s.gUseLoop || StopLooping || pos <= s.gLoopPts[1]) return false;
  ++LoopNum;
  mp3play1->SeekSound(s.gLoopPts[0]);
  // While paused (or winding) the jump stays silent; resuming plays from the loop start.
  if (!s.gPaused) mp3play1->PlaySound();
  return true;
}

void frmPlayer::sendLoopRegion() {
  const PlayerState& s = playerState();
  mp3play1->SetLoopRegion(s.gLoopPts[0], s.gLoopPts[1], s.gUseLoop && !StopLooping);
}

void frmPlayer::countLoopJumps(quint32 jumps) {
  LoopNum = static_cast<qint16>(LoopNum + static_cast<qint16>(jumps - m_loopJumpsSeen));
  m_loopJumpsSeen = jumps;
}

void frmPlayer::drawPass(qint32 pos, qint32 songMs) {
  const PlayerState& s = playerState();
  const qint32 x = timeBarUnits(pos, s.gSongSecs);
  pctbarTime->drawPass(x);
  pbarTime->setValue(std::min(x, pbarTime->maximum()));
  Q_UNUSED(songMs);
  const bool remaining = optRemain->isChecked();
  const TimeDisplay shown = timeDisplayFor(pos, s.gSongSecs, remaining, s.gLoopPts[0], s.gLoopPts[1], LoopNum,
                                           LoopOffset, s.gTipMs, m_flash);
  if (shown.colourChanged && lblTime->palette().color(QPalette::WindowText) != shown.colour) {
    QPalette p = lblTime->palette();
    p.setColor(QPalette::WindowText, shown.colour);
    lblTime->setPalette(p);
  }
  lblTime->setText(shown.caption);
}

void frmPlayer::TimeLoop() {
  m_phase = Phase::Running;
  m_songMs = playerState().gSongSecs * 1000;
  m_loopJumpsSeen = mp3play1->GetPlayPoint().loopJumps;
  pass(m_run);
}

void frmPlayer::pass(quint64 run) {
  if (run != m_run) return;
  PlayerState& s = playerState();
  if (!s.gPlaying) {
    finishPlayback();
    return;
  }
  // The engine jumps back at the loop end by itself, on time between two passes; each pass
  // counts the jumps heard since the last one.
  const PlayPoint point = mp3play1->GetPlayPoint();
  countLoopJumps(point.loopJumps);
  qint32 pos = point.ms;
  if (s.gFF || s.gRew) {
    s.gNowTick = clock().counter();
    if (s.gNowTick - s.gLastStep >= s.gTicks10th) {
      const qint32 next = s.gFF ? std::min(pos + 1000, m_songMs) : (pos < 1000 ? 0 : pos - 1000);
      mp3play1->SeekSound(next);
      pos = next;
      s.gLastStep = clock().counter();
    }
  }
  repeatLoopAt(pos);
  drawPass(pos, m_songMs);
  playerWaits().after(10, this, [this, run] { pass(run); });
}

void frmPlayer::finishPlayback() {
  ++m_run;
  m_fadeAtStart = false;
  if (m_fade.active) abandonFade();
  if (m_phase == Phase::Stopped) return;
  m_phase = Phase::Stopped;
  emit playbackStopped();
}

void frmPlayer::StopTrack(bool stop) { stopTrack(stop, false); }

void frmPlayer::stopTrack(bool stop, bool atSongEnd) {
  WriteTrace(QStringLiteral("Starting StopTrack"));
  PlayerState& s = playerState();
  m_playWhenLoaded = false;  // a song still loading stays stopped
  s.gPlaying = false;
  s.gPaused = false;
  ScrubWasPlaying = false;
  ScrubWasPaused = false;
  // The playback's steps end now; its stop is told once the displays are reset.
  const bool wasRunning = m_phase != Phase::Stopped;
  ++m_run;
  m_phase = Phase::Stopped;
  if (stop) {
    mp3play1->StopSound();
    LoopNum = 0;
    LoopOffset = 0;
  }
  StopTheLoop();
  lblTime->setText(QStringLiteral("0:00 "));
  pctbarTime->clear();
  TimeBarLabels();
  pbarTime->setValue(0);
  // A running playlist queues its next entry here.
  emit trackStopped(atSongEnd);
  if (!playlistStarted()) grid::setLoadTrackEnabled(true);
  if (m_phase != Phase::Stopped) return;  // a listener went on with another song
  m_fadeAtStart = false;
  if (m_fade.active) abandonFade();
  if (wasRunning) emit playbackStopped();
}

void frmPlayer::endPlayback() {
  // Another song is about to be loaded: a pause of the song that goes goes with it, or the
  // next Play would only let the new song's sound run, with no playback behind it.
  playerState().gPlaying = false;
  playerState().gPaused = false;
  finishPlayback();
}

void frmPlayer::Pause() {
  playerState().gPaused = true;
  // In the lead-in nothing sounds yet: the song starts held.
  if (m_phase != Phase::LeadIn) mp3play1->PauseSound();
}

void frmPlayer::UnPause() {
  playerState().gPaused = false;
  if (m_phase != Phase::LeadIn) mp3play1->PlaySound();
}

void frmPlayer::startScrub(bool forward) {
  PlayerState& s = playerState();
  // A second scrub begun during the first keeps the state the first one began from, so
  // that the player resumes as it was when both have ended.
  if (s.gFF || s.gRew) {
    (forward ? s.gFF : s.gRew) = true;
    return;
  }
  ScrubWasPlaying = s.gPlaying;
  ScrubWasPaused = s.gPaused;
  (forward ? s.gFF : s.gRew) = true;
  if (s.gPlaying) {
    if (!s.gPaused) Pause();
    return;
  }
  s.gPlaying = true;
  // From the stopped state the sound is held while the position winds, also when a paused
  // flag was left behind by a load.
  s.gPaused = true;
  mp3play1->PauseSound();
  // The engine knows a loaded track's length at once.
  const qint32 length = GetTrackLength();
  // A track that failed to load has nothing to wind through, and its playback loop no end
  // of song to stop it.
  if (length <= 0) {
    (forward ? s.gFF : s.gRew) = false;
    s.gPlaying = false;
    s.gPaused = ScrubWasPaused;
    WriteTrace(QStringLiteral("Fast-forward and rewind ignored: no playable track is loaded"));
    return;
  }
  s.gSongSecs = songSecsFromMs(length);
  pctbarTime->setScaleWidth(2.0 * s.gSongSecs);
  pbarTime->setMaximum(std::max(1, 2 * s.gSongSecs));
  ++m_run;
  TimeLoop();
}

void frmPlayer::stopScrub(bool forward) {
  PlayerState& s = playerState();
  (forward ? s.gFF : s.gRew) = false;
  if (s.gFF || s.gRew) return;  // the other scrub goes on
  if (ScrubWasPlaying) {
    if (!ScrubWasPaused) UnPause();
  } else if (s.gPlaying) {
    s.gPaused = true;
  }
}

void frmPlayer::StartFF() { startScrub(true); }
void frmPlayer::StartRew() { startScrub(false); }
void frmPlayer::StopFF() { stopScrub(true); }
void frmPlayer::StopRew() { stopScrub(false); }

void frmPlayer::FadeSongOut() {
  PlayerState& s = playerState();
  if (nothingToPlay() || !s.gPlaying || s.gPaused || m_fade.active) return;
  // Asked for during the lead-in, the fade begins as the song starts.
  if (m_phase == Phase::LeadIn) {
    m_fadeAtStart = true;
    return;
  }
  m_fade.active = true;
  m_fade.start = mp3play1->GetPlayerVolume();
  m_fade.step = fadeStep(m_fade.start);
  m_fade.run = m_run;
  fadeStepNow();
}

void frmPlayer::fadeStepNow() {
  const auto v = static_cast<qint16>(mp3play1->GetPlayerVolume() - m_fade.step);
  mp3play1->SetPlayerVolume(v);
  const quint64 step = ++m_fade.steps;
  playerWaits().after(500, this, [this, v, step] { fadeWaited(v, step); });
}

void frmPlayer::fadeWaited(qint16 volume, quint64 step) {
  if (!m_fade.active || step != m_fade.steps) return;
  const PlayerState& s = playerState();
  // A stop, a pause or another song during the fade ends it where it stands.
  if (volume > 0 && s.gPlaying && !s.gPaused && m_run == m_fade.run) {
    fadeStepNow();
    return;
  }
  m_fade.active = false;
  if (s.gPlaying && !s.gPaused && m_run == m_fade.run) {
    mp3play1->StopSound();
    // The old volume comes back before the stop: the stop may queue the next entry of a
    // running list, which brings its own volume.
    mp3play1->SetPlayerVolume(m_fade.start);
    StopTrack(false);
    return;
  }
  mp3play1->SetPlayerVolume(m_fade.start);
}

void frmPlayer::abandonFade() {
  // Ended by a stop or by the next song: the volume is the one the slider gives.
  m_fade.active = false;
  ++m_fade.steps;
  mp3play1->SetPlayerVolume(static_cast<qint16>(sldVolume->value()));
}

void frmPlayer::SoundDone() {
  if (!playerState().gPlaying) return;
  // The next song starts from the event loop, never inside a handler or dialog that happens
  // to be running while this song ends.
  const quint64 run = m_run;
  QTimer::singleShot(0, this, [this, run] { playNextAfterSong(run); });
}

void frmPlayer::playNextAfterSong(quint64 run) {
  PlayerState& s = playerState();
  if (run != m_run || !s.gPlaying) return;  // stopped or replaced meanwhile
  // A running playlist with auto-play goes on with its next entry here. When nobody went on,
  // the player stops rather than go on "playing" past the end.
  const quint64 starts = m_playStarts;
  emit songEnded();
  if (m_playStarts == starts && s.gPlaying) stopTrack(true, true);
}

void frmPlayer::playShown() {
  if (callerIsTyping()) {
    showBehind();
  } else {
    frameWindow()->show();
    show();
  }
  repaint();
  PlayLoadedTrack();
}

}  // namespace brv
