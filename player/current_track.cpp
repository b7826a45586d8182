/*
 * Routes setting changes to the track that take() last named. Equalizer and loop edits go through
 * edit(), which picks the own-data access or the song store; tempo, pitch and volume go through
 * editLibraryTrack(), which drops them for an own-data entry. The current indices live in the
 * shared PlayerState, so take() must run before the store functions can reach a new track.
 */
#include "player/current_track.h"

#include "library/library_state.h"
#include "library/song_store.h"
#include "player/player_state.h"

namespace brv::current_track {
namespace {

// On is kept as -1, so readers compare with 0 and not with 1.
constexpr qint16 stored(bool on) { return on ? qint16(-1) : qint16(0); }

// The own-data entry's access, from its load.
TrackSettingsAccess& ownAccess() {
  static TrackSettingsAccess access;
  return access;
}

// The edit goes to the own-data entry's settings or, through the song store, to the library
// track, whichever is loaded.
void edit(const std::function<void(TrackRecord&)>& change) {
  if (isOwnData()) {
    // An entry loaded without an access has nowhere to keep the edit, which is dropped.
    if (ownAccess()) ownAccess()(change);
  } else {
    songStore().changeTrack(playerState().gCurSong, playerState().gCurTrack, change);
  }
}

// A library track only: an own-data entry does not keep it.
void editLibraryTrack(const std::function<void(TrackRecord&)>& change) {
  if (!isOwnData()) songStore().changeTrack(playerState().gCurSong, playerState().gCurTrack, change);
}

}  // namespace

void take(const PlayerLoad& load) {
  playerState().gCurSong = load.song;
  playerState().gCurTrack = load.track;
  // A library load empties the access, so the previous entry's settings can't be reached any more.
  ownAccess() = load.song == OwnDataSong ? load.settings : TrackSettingsAccess();
}

bool isOwnData() { return playerState().gCurSong == OwnDataSong; }

TrackRecord* libraryTrack() {
  const PlayerState& p = playerState();
  auto& songs = libraryState().gSongs;
  // With 3 songs, indices 0 to 2 pass; 3 or a negative one gives nullptr.
  if (p.gCurSong < 0 || p.gCurSong >= static_cast<qint32>(songs.size())) return nullptr;
  auto& tracks = songs[static_cast<size_t>(p.gCurSong)].Tracks;
  if (p.gCurTrack < 0 || p.gCurTrack >= static_cast<qint32>(tracks.size())) return nullptr;
  return &tracks[static_cast<size_t>(p.gCurTrack)];
}

void storeTempo(qint32 tempo) {
  editLibraryTrack([tempo](TrackRecord& t) { t.Tempo = tempo; });
}

void storePitch(qint32 pitch) {
  editLibraryTrack([pitch](TrackRecord& t) { t.Pitch = pitch; });
}

void storeVolume(qint32 volume) {
  editLibraryTrack([volume](TrackRecord& t) { t.Volume = volume; });
}

void storeEQOn(bool on) {
  edit([on](TrackRecord& t) { t.EQOn = stored(on); });
}

void storeEQValue(int index, qint32 value) {
  // Indices 0 to 10 match the player's eleven sliders; others are ignored.
  if (index < 0 || index > 10) return;
  edit([index, value](TrackRecord& t) { t.EQ[static_cast<size_t>(index)] = value; });
}

void storeLoopPoints(qint32 start, qint32 end) {
  edit([start, end](TrackRecord& t) {
    t.LoopStart = start;
    t.LoopEnd = end;
  });
}

void storeUseLoop(bool on) {
  edit([on](TrackRecord& t) { t.UseLoop = stored(on); });
}

bool useLoop() {
  bool on = false;
  if (isOwnData()) {
    // The record is reachable only inside the callback, so the flag comes out through the captured
    // reference.
    if (ownAccess()) ownAccess()([&on](TrackRecord& t) { on = t.UseLoop != 0; });
  } else if (const TrackRecord* t = libraryTrack()) {
    on = t->UseLoop != 0;
  }
  return on;
}

}  // namespace brv::current_track
