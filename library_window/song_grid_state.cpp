/*
 * Holds the single grid state; a reset assigns defaults in place, so references stay valid.
 */
#include "library_window/song_grid_state.h"

namespace brv {

SongGridState& songGridState() {
  static SongGridState state;
  return state;
}

void resetSongGridState() { songGridState() = SongGridState{}; }

}  // namespace brv
