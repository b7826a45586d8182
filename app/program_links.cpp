#include "app/program_links.h"

#include "frame/error_report.h"
#include "library/library_hooks.h"
#include "library_window/window_links.h"
#include "player/player_services.h"
#include "player/player_state.h"
#include "playlists/playlist_services.h"
#include "playlists/playlist_state.h"

#include <memory>

namespace brv {
namespace {

// A song leaves the library: its index is taken by the song behind it, so a player that
// kept it would store its tempo, equalizer and loop into that song: it lets go of it
// instead; a player on a later song follows it down one place.
struct RemovalSteps {
  bool removedLoaded = false;
  qint32 newCurSong = 0;
};

}  // namespace

void installProgramLinks() {
  installWindowLinks();
  auto steps = std::make_shared<RemovalSteps>();
  songRemovalHooks().before = [steps](qint64 idx) {
    const PlayerState& player = playerState();
    steps->removedLoaded = idx == player.gCurSong;
    steps->newCurSong = player.gCurSong;
    if (steps->removedLoaded) {
      playerServices().StopTrack(true);
      playerServices().hide();
    } else if (idx < player.gCurSong) {
      steps->newCurSong = player.gCurSong - 1;
    }
  };
  songRemovalHooks().after = [steps](qint64 idx) {
    if (steps->removedLoaded) {
      playerServices().setCurrentTrack(-1, 0);
      playerServices().setNoTrackLoaded(true);
    } else if (!playlistState().gPLStarted) {
      playerServices().setCurrentTrack(steps->newCurSong, playerState().gCurTrack);
    }
    playlistServices().AdjustPlaylistsForRemoval(static_cast<qint32>(idx), -1);
  };
  setDefaultVolumeSource([] { return playerState().gDefaultVolume; });
  setMessageBoxPreparer([] {
    PlaylistServices& playlists = playlistServices();
    if (playlists.playlistWindowVisible()) playlists.minimizePlaylistWindow();
  });
}

}  // namespace brv
