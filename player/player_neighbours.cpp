#include "player/player_neighbours.h"

namespace brv {

PlayerNeighbours& playerNeighbours() {
  static PlayerNeighbours hooks;
  return hooks;
}

}  // namespace brv
