#pragma once

#include <QtGlobal>

namespace brv {

// The song and track in the player when it comes from an own-data playlist entry.
constexpr qint32 OwnDataSong = -666;

// The player's program-wide values, shared with the library window, the playlists and the
// hot-key relays.
struct PlayerState {
  qint32 gCurSong = 0;   // song index of the track in the player, or OwnDataSong
  qint32 gCurTrack = 0;  // its track index (the playlist entry's index for OwnDataSong)
  bool gPlaying = false;
  bool gPaused = false;
  bool gFF = false;
  bool gRew = false;
  bool gNoTrackLoaded = true;
  bool gPlayerInUse = false;
  qint16 gDefaultVolume = 0;
  qint16 gSoundCard = 0;
  bool gEQShown = false;
  bool gShowRemaining = false;
  qint64 gQPCFreq = 0;
  qint64 gTicks10th = 0;
};

PlayerState& playerState();
void resetPlayerState();

}  // namespace brv
