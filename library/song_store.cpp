#include "library/song_store.h"

#include "library/library_state.h"

namespace brv {

bool SongStore::changeSong(qint32 song, const std::function<void(SongRecord&)>& edit) {
  auto& songs = libraryState().gSongs;
  if (song < 0 || song >= static_cast<qint32>(songs.size())) return false;
  edit(songs[static_cast<size_t>(song)]);
  emit songChanged(song);
  return true;
}

bool SongStore::changeTrack(qint32 song, qint32 track, const std::function<void(TrackRecord&)>& edit) {
  auto& songs = libraryState().gSongs;
  if (song < 0 || song >= static_cast<qint32>(songs.size())) return false;
  auto& tracks = songs[static_cast<size_t>(song)].Tracks;
  if (track < 0 || track >= static_cast<qint32>(tracks.size())) return false;
  edit(tracks[static_cast<size_t>(track)]);
  emit songChanged(song);
  return true;
}

void SongStore::changeAll(const std::function<void(std::vector<SongRecord>&)>& edit) {
  edit(libraryState().gSongs);
  emit songsChanged();
}

SongStore& songStore() {
  static SongStore store;
  return store;
}

}  // namespace brv
