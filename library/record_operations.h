#pragma once

#include <QtGlobal>

namespace brv {

// The record operations of the library: the song editor's working copy, adding and
// removing songs.

// Makes song index the one being edited and copies it into gTempSong (of its tracks only
// FileName, Description and Tempo).
void CopySongToTemp(qint16 index);

// Finishes the addition of the songs the caller has added through makeRoomForNewSong: the
// song store tells of them (the grid fills again), then the library is saved and its items
// enabled. Past the library's limit of songs it says so and takes the song back out.
void AddSong();

// Makes room for one new song through the song store: the first record of an empty library,
// or a fresh record at the end. At the limit it says so, changes nothing and returns -1;
// else the new index, to be filled before AddSong.
qint32 makeRoomForNewSong();
// True when count more songs fit; otherwise says so (an import checks before it starts).
bool libraryHasRoomFor(qint64 count);

// Asks, then removes the song of the grid's current row, keeping the player and the
// playlists in step, refreshes the grid and saves.
void RemoveSong();

// Empties a record in place, keeping LastUsed and AutoSheet, with one fresh track.
void ClearSong(qint32 index);
// Copies song source, with all its tracks, onto song destination.
void SongTrans(qint32 source, qint32 destination);

}  // namespace brv
