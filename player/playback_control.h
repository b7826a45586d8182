#pragma once

#include "player/player_services.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace brv {

class AudioPlayer;

// The player's transport without its window. It owns the sound engine and runs the playback
// as timed steps from the event loop (the lead-in, the passes of the playback loop with the
// winding and the loop repeats, the fade's steps), never a loop on the stack of the handler
// that started it, and it does the state half of a load. What happens it tells by its
// signals; the player window draws from them, and a running playlist answers them.
class PlaybackControl : public QObject {
  Q_OBJECT

 public:
  explicit PlaybackControl(std::unique_ptr<AudioPlayer> audio, QObject* parent = nullptr);
  ~PlaybackControl() override;

  AudioPlayer* audio() const { return m_audio.get(); }

  // The loop section's counters as the time display shows them, and whether the section is
  // left for the rest of this playback.
  bool StopLooping = false;
  qint16 LoopNum = 0;
  double LoopOffset = 0;

  // The load: the track the load names goes into the engine and the player's state. A load
  // that waits answers at once (false when the track's length could not be read); one that
  // does not returns at once and its trackLoaded follows when the file is in.
  bool load(const PlayerLoad& load);
  bool loadPending() const { return m_pendingLoad.has_value(); }
  // Gives up a load still on its way (the window closes).
  void dropPendingLoad();
  qint32 GetTrackLength() const;

  // The transport. Each returns at once; the playback runs from the event loop.
  void PlayLoadedTrack();
  void StopTrack(bool stop) { stopTrack(stop, false); }
  // Another song is about to be loaded: the running playback ends with its pause.
  void endPlayback();
  void Pause();
  void UnPause();
  void startScrub(bool forward);
  void stopScrub(bool forward);
  void FadeSongOut();
  // The loop section left for this playback, or taken up again.
  void StopTheLoop();
  void UnStopTheLoop();
  // Tells the engine the loop section as it now stands.
  void sendLoopRegion();

  // A playback is under way: in its lead-in, playing, paused or winding.
  bool playbackRunning() const { return m_phase != Phase::Stopped; }
  bool inLeadIn() const { return m_phase == Phase::LeadIn; }
  // How many playbacks have begun, so that a caller sees whether one began meanwhile.
  quint64 playStarts() const { return m_playStarts; }
  // Neither a track nor a running playlist to play from.
  bool nothingToPlay() const;
  // The volume the player's control gives: what a fade given up leaves behind.
  void setControlVolume(qint16 volume) { m_controlVolume = volume; }

 signals:
  // The load's state is in (ok: the track has a length); the window draws its controls.
  void trackLoaded(const PlayerLoad& load, bool ok);
  // A load begins (before the file is given to the engine).
  void loadBegun();
  // Each pass of the playback loop, with the position it drew from.
  void position(qint32 ms);
  // The scale of the time bar changed with the track's length (a wind from the stop).
  void lengthTaken();
  // The lead-in is over and the song is about to sound, with its use-loop flag.
  void songStarting(bool useLoop);
  // The song's sound starts (held at its start when paused).
  void songStarted();
  // The song has played to its end: a listener may start the next one; when none does,
  // the player stops (trackStopped with atSongEnd).
  void songEnded();
  // Every stop of the track, after the loop section was left; atSongEnd when it came from
  // the end of a song that nobody went on from.
  void trackStopped(bool atSongEnd);
  // The playback has ended (a stop, the fade, the end of a song without a next one): what a
  // caller that started it reacts to.
  void playbackStopped();
  // The loop section was left for this playback (true) or taken up again (false).
  void loopExited(bool exited);

 private:
  enum class Phase { Stopped, LeadIn, Running };
  void stopTrack(bool stop, bool atSongEnd);
  void leadInDone(quint64 run);
  void TimeLoop();
  void pass(quint64 run);
  // Ends the running playback's steps; playbackStopped follows when one was running.
  void finishPlayback();
  void SoundDone();
  void playNextAfterSong(quint64 run);
  void fadeStepNow();
  void fadeWaited(qint16 volume, quint64 step);
  void abandonFade();
  // The loop repeat of one pass for a position already past the loop end (a seek); the
  // engine makes the jumps of playback itself. True when it jumped back.
  bool repeatLoopAt(qint32 pos);
  void countLoopJumps(quint32 jumps);

  void releaseForLoad();
  void soundLoaded(qint32 result);
  void audioFileLoaded(const QString& file, qint32 result);
  bool takeTrack(const PlayerLoad& load);
  bool loaded(const PlayerLoad& load, qint32 result);

  std::unique_ptr<AudioPlayer> m_audio;
  std::optional<PlayerLoad> m_pendingLoad;
  bool m_playWhenLoaded = false;  // play was asked for while the load was on its way
  bool ScrubWasPlaying = false;
  bool ScrubWasPaused = false;
  quint32 m_loopJumpsSeen = 0;
  quint64 m_playStarts = 0;
  Phase m_phase = Phase::Stopped;
  quint64 m_run = 0;  // each playback's steps carry its number; a later one voids them
  qint32 m_songMs = 0;
  qint16 m_controlVolume = 0;
  bool m_fadeAtStart = false;  // a fade asked for during the lead-in
  struct Fade {
    bool active = false;
    qint16 start = 0;
    qint16 step = 0;
    quint64 run = 0;
    quint64 steps = 0;
  } m_fade;
};

}  // namespace brv
