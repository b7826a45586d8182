// The transport and the playback: a state machine of timed steps run from the event loop
// (the lead-in, the passes of the playback loop, the fade's steps), never a loop on the
// stack of the handler that started it; and the state half of a load.
#include "player/playback_control.h"

#include "frame/trace_log.h"
#include "interfaces/audio/audio_player.h"
#include "interfaces/clock.h"
#include "library/library_grid.h"
#include "library/library_state.h"
#include "library/song_store.h"
#include "player/current_track.h"
#include "player/loop_points.h"
#include "player/player_neighbours.h"
#include "player/player_state.h"
#include "player/player_waits.h"
#include "player/sound_math.h"

#include <QTimer>

#include <algorithm>

namespace brv {

PlaybackControl::PlaybackControl(std::unique_ptr<AudioPlayer> audio, QObject* parent)
    : QObject(parent), m_audio(std::move(audio)) {
  connect(m_audio.get(), &AudioPlayer::SoundDone, this, &PlaybackControl::SoundDone);
  connect(m_audio.get(), &AudioPlayer::SoundLoaded, this, &PlaybackControl::soundLoaded);
}

PlaybackControl::~PlaybackControl() = default;

bool PlaybackControl::nothingToPlay() const { return playerState().gNoTrackLoaded && !playlistStarted(); }

// ---- The load ----

qint32 PlaybackControl::GetTrackLength() const {
  return m_audio->GetLoadedState() > 0 ? m_audio->GetSoundDuration() : 0;
}

bool PlaybackControl::load(const PlayerLoad& load) {
  WriteTrace(QStringLiteral("Begin Song Load"));
  current_track::take(load);
  emit loadBegun();
  releaseForLoad();
  if (load.wait) return loaded(load, m_audio->LoadSound(load.file));
  m_pendingLoad = load;
  // An engine that loads at once answers inside this call.
  m_audio->BeginLoadSound(load.file);
  return true;
}

void PlaybackControl::releaseForLoad() {
  // A load still on its way is overtaken by this one.
  m_pendingLoad.reset();
  m_playWhenLoaded = false;
  if (m_audio->GetLoadedState() > 0) {
    WriteTrace(QStringLiteral("Reset player Status"));
    m_audio->CloseSound();
  }
}

void PlaybackControl::soundLoaded(qint32 result) {
  if (!m_pendingLoad) return;
  const PlayerLoad load = std::move(*m_pendingLoad);
  m_pendingLoad.reset();
  const bool play = std::exchange(m_playWhenLoaded, false);
  if (loaded(load, result) && play) PlayLoadedTrack();
}

void PlaybackControl::dropPendingLoad() {
  if (!m_pendingLoad) return;
  WriteTrace(QStringLiteral("Song load given up (") + m_pendingLoad->file + QLatin1Char(')'));
  m_pendingLoad.reset();
  m_playWhenLoaded = false;
  m_audio->CloseSound();
}

bool PlaybackControl::loaded(const PlayerLoad& load, qint32 result) {
  audioFileLoaded(load.file, result);
  return takeTrack(load);
}

void PlaybackControl::audioFileLoaded(const QString& file, qint32 result) {
  PlayerState& s = playerState();
  if (result != -1) s.Binit = true;
  WriteTrace(QStringLiteral("Binit = ") + (s.Binit ? QStringLiteral("True") : QStringLiteral("False")));
  if (s.gCurSong != OwnDataSong) {
    const double now = dateTimeToLastUsed(clock().now());
    songStore().changeSong(s.gCurSong, [now](SongRecord& song) { song.LastUsed = now; });
  }
  WriteTrace(QStringLiteral("Audio file was loaded (") + file + QLatin1Char(')'));
}

bool PlaybackControl::takeTrack(const PlayerLoad& load) {
  // A failed load shows in the length, as the audio control reports it.
  PlayerState& s = playerState();
  LoopNum = 0;
  LoopOffset = 0;
  WriteTrace(QStringLiteral("Getting Track Length"));
  const qint32 ms = m_audio->GetSoundDuration();
  s.gSongSecs = songSecsFromMs(ms);
  WriteTrace(QStringLiteral("Setting Looping"));
  s.gMaxLoopEnd = load.exactLength ? ms : s.gSongSecs * 1000;
  s.gMaxLoopStart = s.gMaxLoopEnd;
  if (!load.keepTempoPitch) {
    s.gTempo = load.tempo;
    s.gPitch = load.pitch;
  }
  loadLoopPoints(s, load.loopStart, load.loopEnd);
  s.gUseLoop = load.useLoop;
  const bool ok = s.gMaxLoopEnd > 0 && s.gSongSecs > 0;
  emit trackLoaded(load, ok);
  if (!ok) return false;
  StopLooping = false;
  sendLoopRegion();
  WriteTrace(QStringLiteral("Track Settings Loaded"));
  s.gPlayerInUse = true;
  WriteTrace(QStringLiteral("Song Load complete"));
  return true;
}

// ---- Transport and the playback loop ----

void PlaybackControl::PlayLoadedTrack() {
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

void PlaybackControl::leadInDone(quint64 run) {
  if (run != m_run) return;
  PlayerState& s = playerState();
  // A stop during the lead-in ends the play before it began.
  if (!s.gPlaying) {
    finishPlayback();
    return;
  }
  StopLooping = false;
  sendLoopRegion();
  emit songStarting(current_track::useLoop());
  // Keys pressed during the lead-in act now, as the song starts: a pause holds it at its
  // start, a scrub winds from there.
  if (!s.gPaused) m_audio->PlaySound();
  emit songStarted();
  if (run != m_run) return;
  TimeLoop();
  if (m_fadeAtStart && run == m_run) {
    m_fadeAtStart = false;
    FadeSongOut();
  }
}

bool PlaybackControl::repeatLoopAt(qint32 pos) {
  const PlayerState& s = playerState();
  if (!s.gUseLoop || StopLooping || pos <= s.gLoopPts[1]) return false;
  ++LoopNum;
  m_audio->SeekSound(s.gLoopPts[0]);
  // While paused (or winding) the jump stays silent; resuming plays from the loop start.
  if (!s.gPaused) m_audio->PlaySound();
  return true;
}

void PlaybackControl::sendLoopRegion() {
  const PlayerState& s = playerState();
  m_audio->SetLoopRegion(s.gLoopPts[0], s.gLoopPts[1], s.gUseLoop && !StopLooping);
}

void PlaybackControl::countLoopJumps(quint32 jumps) {
  LoopNum = static_cast<qint16>(LoopNum + static_cast<qint16>(jumps - m_loopJumpsSeen));
  m_loopJumpsSeen = jumps;
}

void PlaybackControl::TimeLoop() {
  m_phase = Phase::Running;
  m_songMs = playerState().gSongSecs * 1000;
  m_loopJumpsSeen = m_audio->GetPlayPoint().loopJumps;
  pass(m_run);
}

void PlaybackControl::pass(quint64 run) {
  if (run != m_run) return;
  PlayerState& s = playerState();
  if (!s.gPlaying) {
    finishPlayback();
    return;
  }
  // The engine jumps back at the loop end by itself, on time between two passes; each pass
  // counts the jumps heard since the last one.
  const PlayPoint point = m_audio->GetPlayPoint();
  countLoopJumps(point.loopJumps);
  qint32 pos = point.ms;
  if (s.gFF || s.gRew) {
    s.gNowTick = clock().counter();
    if (s.gNowTick - s.gLastStep >= s.gTicks10th) {
      const qint32 next = s.gFF ? std::min(pos + 1000, m_songMs) : (pos < 1000 ? 0 : pos - 1000);
      m_audio->SeekSound(next);
      pos = next;
      s.gLastStep = clock().counter();
    }
  }
  repeatLoopAt(pos);
  emit position(pos);
  playerWaits().after(10, this, [this, run] { pass(run); });
}

void PlaybackControl::finishPlayback() {
  ++m_run;
  m_fadeAtStart = false;
  if (m_fade.active) abandonFade();
  if (m_phase == Phase::Stopped) return;
  m_phase = Phase::Stopped;
  emit playbackStopped();
}

void PlaybackControl::stopTrack(bool stop, bool atSongEnd) {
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
    m_audio->StopSound();
    LoopNum = 0;
    LoopOffset = 0;
  }
  StopTheLoop();
  // The window resets its displays; a running playlist queues its next entry.
  emit trackStopped(atSongEnd);
  if (!playlistStarted()) grid::setLoadTrackEnabled(true);
  if (m_phase != Phase::Stopped) return;  // a listener went on with another song
  m_fadeAtStart = false;
  if (m_fade.active) abandonFade();
  if (wasRunning) emit playbackStopped();
}

void PlaybackControl::endPlayback() {
  // Another song is about to be loaded: a pause of the song that goes goes with it, or the
  // next Play would only let the new song's sound run, with no playback behind it.
  playerState().gPlaying = false;
  playerState().gPaused = false;
  finishPlayback();
}

void PlaybackControl::Pause() {
  playerState().gPaused = true;
  // In the lead-in nothing sounds yet: the song starts held.
  if (m_phase != Phase::LeadIn) m_audio->PauseSound();
}

void PlaybackControl::UnPause() {
  playerState().gPaused = false;
  if (m_phase != Phase::LeadIn) m_audio->PlaySound();
}

void PlaybackControl::startScrub(bool forward) {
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
  m_audio->PauseSound();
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
  emit lengthTaken();
  ++m_run;
  TimeLoop();
}

void PlaybackControl::stopScrub(bool forward) {
  PlayerState& s = playerState();
  (forward ? s.gFF : s.gRew) = false;
  if (s.gFF || s.gRew) return;  // the other scrub goes on
  if (ScrubWasPlaying) {
    if (!ScrubWasPaused) UnPause();
  } else if (s.gPlaying) {
    s.gPaused = true;
  }
}

void PlaybackControl::FadeSongOut() {
  PlayerState& s = playerState();
  if (nothingToPlay() || !s.gPlaying || s.gPaused || m_fade.active) return;
  // Asked for during the lead-in, the fade begins as the song starts.
  if (m_phase == Phase::LeadIn) {
    m_fadeAtStart = true;
    return;
  }
  m_fade.active = true;
  m_fade.start = m_audio->GetPlayerVolume();
  m_fade.step = fadeStep(m_fade.start);
  m_fade.run = m_run;
  fadeStepNow();
}

void PlaybackControl::fadeStepNow() {
  const auto v = static_cast<qint16>(m_audio->GetPlayerVolume() - m_fade.step);
  m_audio->SetPlayerVolume(v);
  const quint64 step = ++m_fade.steps;
  playerWaits().after(500, this, [this, v, step] { fadeWaited(v, step); });
}

void PlaybackControl::fadeWaited(qint16 volume, quint64 step) {
  if (!m_fade.active || step != m_fade.steps) return;
  const PlayerState& s = playerState();
  // A stop, a pause or another song during the fade ends it where it stands.
  if (volume > 0 && s.gPlaying && !s.gPaused && m_run == m_fade.run) {
    fadeStepNow();
    return;
  }
  m_fade.active = false;
  if (s.gPlaying && !s.gPaused && m_run == m_fade.run) {
    m_audio->StopSound();
    // The old volume comes back before the stop: the stop may queue the next entry of a
    // running list, which brings its own volume.
    m_audio->SetPlayerVolume(m_fade.start);
    StopTrack(false);
    return;
  }
  m_audio->SetPlayerVolume(m_fade.start);
}

void PlaybackControl::abandonFade() {
  // Ended by a stop or by the next song: the volume is the one the control gives.
  m_fade.active = false;
  ++m_fade.steps;
  m_audio->SetPlayerVolume(m_controlVolume);
}

void PlaybackControl::StopTheLoop() {
  StopLooping = true;
  sendLoopRegion();
  emit loopExited(true);
}

void PlaybackControl::UnStopTheLoop() {
  StopLooping = false;
  sendLoopRegion();
  emit loopExited(false);
}

void PlaybackControl::SoundDone() {
  if (!playerState().gPlaying) return;
  // The next song starts from the event loop, never inside a handler or dialog that happens
  // to be running while this song ends.
  const quint64 run = m_run;
  QTimer::singleShot(0, this, [this, run] { playNextAfterSong(run); });
}

void PlaybackControl::playNextAfterSong(quint64 run) {
  PlayerState& s = playerState();
  if (run != m_run || !s.gPlaying) return;  // stopped or replaced meanwhile
  // A running playlist with auto-play goes on with its next entry here. When nobody went on,
  // the player stops rather than go on "playing" past the end.
  const quint64 starts = m_playStarts;
  emit songEnded();
  if (m_playStarts == starts && s.gPlaying) stopTrack(true, true);
}

}  // namespace brv
