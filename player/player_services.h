#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>

namespace brv {

struct TrackRecord;

// Reads or changes the stored settings of a track that is not a library track: the edit is
// given the settings as a track record, and what it changes is kept.
using TrackSettingsAccess = std::function<void(const std::function<void(TrackRecord&)>& edit)>;

// What a loader puts into the player: the track's file and its stored settings, from a
// library track or a playlist entry.
struct PlayerLoad {
  // Which track it is: a library song and track, or OwnDataSong and the playlist entry.
  qint32 song = -1;
  qint32 track = 0;
  // How an own-data entry keeps the player's equalizer and loop changes; a library track
  // keeps them in its record.
  TrackSettingsAccess settings;
  QString file;
  QString caption;
  bool eqOn = false;
  std::array<qint32, 11> eq{};
  qint32 loopStart = 0;
  qint32 loopEnd = 0;
  bool useLoop = false;
  qint32 tempo = 0;
  qint32 pitch = 0;
  qint32 volume = 0;           // 0: the default volume
  bool keepTempoPitch = false; // an own-data entry keeps the player's tempo and pitch
  bool exactLength = false;    // the loop scale takes the exact length, not whole seconds
  // The caller needs the answer at once (a playlist queues its next entry); otherwise the
  // file opens without holding up the window.
  bool wait = false;
};

// A library track's load with its stored settings (none when the record does not name
// such a track), from the given file.
PlayerLoad libraryTrackLoad(qint32 song, qint32 track, const QString& file, const QString& caption);

// What the library store, the library window and the main window ask of the player window.
// The player window implements it and installs itself; until then (and in tests that need
// no player) a stand-in that does nothing answers.
class PlayerServices {
 public:
  virtual ~PlayerServices() = default;

  // Stops playback and resets the loop counters; the track stays loaded.
  virtual void StopTrack(bool stopPlayer) = 0;
  // Hides the player window; it stays loaded with its track.
  virtual void hide() = 0;
  // The window's close request: hides while the program runs, closes when it is ending.
  virtual void closeRequest() = 0;
  // Writes player.cfg from the player's current values.
  virtual bool savePlayerSettings() = 0;
  // Shows the sound-card settings window, not modal.
  virtual void showSoundCardSettings() = 0;
  // Start-up loads the player window once, hidden. (Not every double needs it.)
  virtual void loadPlayerWindow() {}

  // The one load of a track into the player; it never plays. False when a waited load's
  // length could not be read (the message has been shown) or there is no player.
  virtual bool loadTrack(const PlayerLoad& load) { Q_UNUSED(load); return false; }
  // Shows the player and starts playback of the loaded track. It returns at once: the
  // playback runs from the event loop, and the player's playbackStopped tells its end.
  virtual void playShown() {}
  virtual void StopTheLoop() {}
  // The key map, for the windows that relay their keys to the player.
  virtual bool playerKeyDown(int keyCode, int shift) { Q_UNUSED(keyCode); Q_UNUSED(shift); return false; }
  virtual bool PlayerReleaseKey(int keyCode) { Q_UNUSED(keyCode); return false; }
  // The cue-sheet viewers' relay: the unshifted key map; the shown player window's tempo
  // ('T'), pitch ('P') or volume ('V') slider or its time box ('F', 'R') taking the focus
  // (false when the player window is not shown); and the release that ends a fast forward
  // (Right) or rewind (Left) under way.
  virtual bool PlayerKey(int keyCode, int shift) { Q_UNUSED(keyCode); Q_UNUSED(shift); return false; }
  virtual bool focusShownControl(int keyCode) { Q_UNUSED(keyCode); return false; }
  virtual bool endHeldWind(int keyCode) { Q_UNUSED(keyCode); return false; }

  // The player's state is written here only. Which track is in the player (gCurSong,
  // gCurTrack, set by the load and moved when the library's songs move), whether the library window ever loaded one (gNoTrackLoaded)...
  virtual void setCurrentTrack(qint32 song, qint32 track);
  virtual void setNoTrackLoaded(bool none);
  // ...and the library window's end of a running playback before it loads another song:
  // gPlaying goes, the paused flag and the sound stay as they are until the load.
  virtual void endPlayback();
};

PlayerServices& playerServices();
void setPlayerServices(PlayerServices* services);  // nullptr puts the stand-in back

// The stand-in's answer to a menu command that needs the player window.
inline const QString kPlayerNotAvailable =
    QStringLiteral("The player is not available in this version yet.");

}  // namespace brv
