#include "player/player_services.h"

#include "frame/main_window.h"
#include "interfaces/message_box.h"
#include "library/library_state.h"
#include "player/frm_player.h"
#include "player/player_state.h"

namespace brv {
namespace {

class NoPlayer final : public PlayerServices {
 public:
  void StopTrack(bool) override {
    playerState().gPlaying = false;
    playerState().gPaused = false;
  }
  void hide() override {}
  void closeRequest() override {}
  bool savePlayerSettings() override { return true; }
  void showSoundCardSettings() override { msgBox(kPlayerNotAvailable); }
  // Start-up asks the stand-in for the player: it makes the player window, which then
  // answers in its place.
  void loadPlayerWindow() override {
    // The qualifier picks the namespace's function; the bare name would find this method, which
    // takes no argument.
    brv::loadPlayerWindow(mainMdiArea());
  }
};

// Not owned: nothing here deletes it, so it must be reset before the object it points to goes.
PlayerServices* gInstalled = nullptr;

}  // namespace

void PlayerServices::setCurrentTrack(qint32 song, qint32 track) {
  playerState().gCurSong = song;
  playerState().gCurTrack = track;
}

void PlayerServices::setNoTrackLoaded(bool none) { playerState().gNoTrackLoaded = none; }

void PlayerServices::endPlayback() { playerState().gPlaying = false; }

PlayerLoad libraryTrackLoad(qint32 song, qint32 track, const QString& file, const QString& caption) {
  PlayerLoad load;
  load.song = song;
  load.track = track;
  load.file = file;
  load.caption = caption;
  const auto& songs = libraryState().gSongs;
  // A bad index returns the file and caption with default settings. Checking first matters because
  // the size_t cast would turn -1 into a huge index.
  if (song < 0 || song >= static_cast<qint32>(songs.size())) return load;
  const auto& tracks = songs[size_t(song)].Tracks;
  if (track < 0 || track >= static_cast<qint32>(tracks.size())) return load;
  const TrackRecord& t = tracks[size_t(track)];
  load.eqOn = t.EQOn != 0;
  load.eq = t.EQ;
  load.loopStart = t.LoopStart;
  load.loopEnd = t.LoopEnd;
  load.useLoop = t.UseLoop != 0;
  load.tempo = t.Tempo;
  load.pitch = t.Pitch;
  load.volume = t.Volume;
  return load;
}

PlayerServices& playerServices() {
  static NoPlayer none;
  return gInstalled ? *gInstalled : none;
}

void setPlayerServices(PlayerServices* services) { gInstalled = services; }

}  // namespace brv
