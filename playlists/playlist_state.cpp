/*
 * Keeps the one playlist state, built on first use.
 */
#include "playlists/playlist_state.h"

namespace brv {

PlaylistState& playlistState() {
  static PlaylistState state;
  return state;
}

// Assigns in place, so references taken earlier stay valid; this state's share of gPlayList is
// released.
void resetPlaylistState() { playlistState() = PlaylistState{}; }

}  // namespace brv
