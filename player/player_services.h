#pragma once

#include <QString>

namespace brv {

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
  // Loads the track into the player (gCurSong and gCurTrack set by the caller); never plays.
  virtual void LoadSongIntoPlayer(const QString& file, const QString& caption) = 0;
  // The window's close request: hides while the program runs, closes when it is ending.
  virtual void closeRequest() = 0;
  // Writes player.cfg from the player's current values.
  virtual bool savePlayerSettings() = 0;
  // Shows the sound-card settings window, not modal.
  virtual void showSoundCardSettings() = 0;
  // Start-up loads the player window once, hidden. (Not every double needs it.)
  virtual void loadPlayerWindow() {}
};

PlayerServices& playerServices();
void setPlayerServices(PlayerServices* services);  // nullptr puts the stand-in back

// The stand-in's answer to a menu command that needs the player window.
inline const QString kPlayerNotAvailable =
    QStringLiteral("The player is not available in this version yet.");

}  // namespace brv
