#include "player/player_services.h"

#include "frame/main_window.h"
#include "interfaces/message_box.h"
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
  void LoadSongIntoPlayer(const QString&, const QString&) override {}
  void closeRequest() override {}
  bool savePlayerSettings() override { return true; }
  void showSoundCardSettings() override { msgBox(kPlayerNotAvailable); }
  // Start-up asks the stand-in for the player: it makes the player window, which then
  // answers in its place.
  void loadPlayerWindow() override {
    brv::loadPlayerWindow(mainMdiArea());
  }
};

PlayerServices* gInstalled = nullptr;

}  // namespace

void PlayerServices::setCurrentTrack(qint32 song, qint32 track) {
  playerState().gCurSong = song;
  playerState().gCurTrack = track;
}

void PlayerServices::setNoTrackLoaded(bool none) { playerState().gNoTrackLoaded = none; }

void PlayerServices::endPlayback() { playerState().gPlaying = false; }

PlayerServices& playerServices() {
  static NoPlayer none;
  return gInstalled ? *gInstalled : none;
}

void setPlayerServices(PlayerServices* services) { gInstalled = services; }

}  // namespace brv
