/*
 * Keeps the player's shared values in one object made on first use, and carries four of them to
 * and from the settings record.
 */
#include "player/player_state.h"

#include "frame/player_settings.h"

namespace brv {

PlayerState& playerState() {
  static PlayerState state;
  return state;
}

void resetPlayerState() { playerState() = PlayerState{}; }

// The record comes in by value, so its other fields are returned as given.
PlayerSettings withPlayerState(PlayerSettings s) {
  const PlayerState& state = playerState();
  s.defaultVolume = state.gDefaultVolume;
  s.eqShown = state.gEQShown;
  s.showRemaining = state.gShowRemaining;
  s.soundCard = state.gSoundCard;
  return s;
}

void takePlayerSettings(const PlayerSettings& s) {
  PlayerState& state = playerState();
  state.gDefaultVolume = s.defaultVolume;
  state.gEQShown = s.eqShown;
  state.gShowRemaining = s.showRemaining;
  state.gSoundCard = s.soundCard;
}

}  // namespace brv
