/*
 * Holds the one shared set of hooks; an unset playlist hook counts as no playlist started or
 * queued.
 */
#include "player/player_neighbours.h"

namespace brv {

PlayerNeighbours& playerNeighbours() {
  static PlayerNeighbours hooks;
  return hooks;
}

bool playlistStarted() {
  const auto& started = playerNeighbours().playlistStarted;
  return started && started();
}

bool playlistQueued() {
  const auto& queued = playerNeighbours().playlistQueued;
  return queued && queued();
}

}  // namespace brv
