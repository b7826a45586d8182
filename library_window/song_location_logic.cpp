/*
 * Replaces text in the paths held by the song records; no file on disk is touched.
 */
#include "library_window/song_location_logic.h"

namespace brv {
namespace {

bool rewrite(QString& path, const QString& oldText, const QString& newText) {
  // A path counts once, however many times oldText occurs in it.
  if (!path.contains(oldText, Qt::CaseInsensitive)) return false;
  path.replace(oldText, newText, Qt::CaseInsensitive);
  return true;
}

}  // namespace

int rewriteSongLocations(std::vector<SongRecord>& songs, const QString& oldText, const QString& newText) {
  // An empty text is found in every path, so each would otherwise be rewritten and counted.
  if (oldText.isEmpty()) return 0;
  int changed = 0;
  for (SongRecord& song : songs) {
    if (rewrite(song.CueSheet, oldText, newText)) ++changed;
    for (TrackRecord& track : song.Tracks)
      if (rewrite(track.FileName, oldText, newText)) ++changed;
  }
  return changed;
}

}  // namespace brv
