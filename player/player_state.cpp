#include "player/player_state.h"

namespace brv {

PlayerState& playerState() {
  static PlayerState state;
  return state;
}

void resetPlayerState() { playerState() = PlayerState{}; }

}  // namespace brv
