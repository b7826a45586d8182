#pragma once

#include "library/song_records.h"

#include <QString>

#include <vector>

namespace brv {

// Rewrites the cue-sheet path of every song and the file path of every track: each
// occurrence of oldText, found in any letter case, becomes newText; the rest of each path
// keeps its letters. An empty oldText changes nothing. Returns the number of paths changed.
int rewriteSongLocations(std::vector<SongRecord>& songs, const QString& oldText, const QString& newText);

}  // namespace brv
