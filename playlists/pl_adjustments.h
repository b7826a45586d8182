#pragma once

#include <QList>

namespace brv {

// Keeps the saved index playlists ("v.1.1", "v.1.2") naming the same tracks after a library
// edit. A song removed is track -1. Own-data playlists hold no indices and are left alone,
// and so is every file that cannot be read whole.
void AdjustPlaylistsForRemoval(qint32 song, qint32 track);
// The tracks of a song were renumbered: newIndexOf[old track index] = new track index.
void RemapPlaylistTracks(qint32 song, const QList<qint16>& newIndexOf);

}  // namespace brv
