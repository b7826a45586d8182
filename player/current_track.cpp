#include "player/current_track.h"

#include "library/library_state.h"
#include "player/player_state.h"
#include "playlists/playlist_services.h"

namespace brv::current_track {
namespace {

constexpr qint16 stored(bool on) { return on ? qint16(-1) : qint16(0); }

}  // namespace

bool isOwnData() { return playerState().gCurSong == OwnDataSong; }

TrackRecord* libraryTrack() {
  const PlayerState& p = playerState();
  auto& songs = libraryState().gSongs;
  if (p.gCurSong < 0 || p.gCurSong >= static_cast<qint32>(songs.size())) return nullptr;
  auto& tracks = songs[static_cast<size_t>(p.gCurSong)].Tracks;
  if (p.gCurTrack < 0 || p.gCurTrack >= static_cast<qint32>(tracks.size())) return nullptr;
  return &tracks[static_cast<size_t>(p.gCurTrack)];
}

void storeTempo(qint32 tempo) {
  if (TrackRecord* t = libraryTrack()) t->Tempo = tempo;
}

void storePitch(qint32 pitch) {
  if (TrackRecord* t = libraryTrack()) t->Pitch = pitch;
}

void storeVolume(qint32 volume) {
  if (TrackRecord* t = libraryTrack()) t->Volume = volume;
}

void storeEQOn(bool on) {
  if (isOwnData()) {
    playlistServices().setEntryEQOn(playerState().gCurTrack, on);
  } else if (TrackRecord* t = libraryTrack()) {
    t->EQOn = stored(on);
  }
}

void storeEQValue(int index, qint32 value) {
  if (index < 0 || index > 10) return;
  if (isOwnData()) {
    playlistServices().setEntryEQValue(playerState().gCurTrack, index, value);
  } else if (TrackRecord* t = libraryTrack()) {
    t->EQ[static_cast<size_t>(index)] = value;
  }
}

void storeLoopPoints(qint32 start, qint32 end) {
  if (isOwnData()) {
    playlistServices().setEntryLoopPoint(playerState().gCurTrack, 0, start);
    playlistServices().setEntryLoopPoint(playerState().gCurTrack, 1, end);
  } else if (TrackRecord* t = libraryTrack()) {
    t->LoopStart = start;
    t->LoopEnd = end;
  }
}

void storeUseLoop(bool on) {
  if (isOwnData()) {
    playlistServices().setEntryUseLoop(playerState().gCurTrack, on);
  } else if (TrackRecord* t = libraryTrack()) {
    t->UseLoop = stored(on);
  }
}

bool useLoop() {
  if (isOwnData()) return playlistServices().entryUseLoop(playerState().gCurTrack);
  const TrackRecord* t = libraryTrack();
  return t && t->UseLoop != 0;
}

}  // namespace brv::current_track
