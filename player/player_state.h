#pragma once

#include <QtGlobal>

#include <array>

namespace brv {

struct PlayerSettings;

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

  // The loaded track, set by the loaders.
  qint32 gSongSecs = 0;  // length in whole seconds; the time bar's scale is twice this
  bool Binit = false;    // some audio file has loaded since start-up

  // The loop section: start and end in ms, with the bounds that keep start < end.
  std::array<qint32, 2> gLoopPts{};
  qint32 gMaxLoopStart = 0;
  qint32 gMinLoopEnd = 0;
  qint32 gMaxLoopEnd = 0;  // the track's length in ms as the loader took it
  bool gUseLoop = false;
  float gPxPerMs = 0;  // twips of the time bar per ms of the track, and the inverse
  float gMsPerPx = 0;

  // The sound controls' current values.
  qint32 gTempo = 0;
  qint32 gPitch = 0;

  // The tip timer: its length (0 or less: off).
  qint32 gTipMs = 0;

  // Counter readings for the fast-forward and rewind steps.
  qint64 gNowTick = 0;
  qint64 gLastStep = 0;
};

PlayerState& playerState();
void resetPlayerState();

// player.cfg's record and the player's program-wide values in it: gDefaultVolume, gEQShown,
// gShowRemaining and gSoundCard.
PlayerSettings withPlayerState(PlayerSettings s);
void takePlayerSettings(const PlayerSettings& s);

}  // namespace brv
