#pragma once

#include "player/player_services.h"

#include <QtGlobal>

namespace brv {

struct TrackRecord;

// Where the player keeps the settings of the loaded track. A library track (gCurSong a song
// index) keeps them all in its TrackRecord; an own-data playlist entry (gCurSong ==
// OwnDataSong, its index in gCurTrack) keeps the equalizer and the loop through the access
// its load brought, and its tempo, pitch and volume are heard but not kept. An index that no
// longer names a track keeps nothing, so that a setting never lands in another song.
namespace current_track {

// The load names the track now in the player: its identity and how its settings are kept.
void take(const PlayerLoad& load);

// The loaded library track, or nullptr (own-data entry, or no such track).
TrackRecord* libraryTrack();
bool isOwnData();

void storeTempo(qint32 tempo);
void storePitch(qint32 pitch);
void storeVolume(qint32 volume);
void storeEQOn(bool on);
void storeEQValue(int index, qint32 value);
void storeLoopPoints(qint32 start, qint32 end);
void storeUseLoop(bool on);

// The loaded track's use-loop flag, as playback starts.
bool useLoop();

}  // namespace current_track
}  // namespace brv
