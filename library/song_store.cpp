/*
 * Applies changes to the records in libraryState().gSongs and then emits the Qt signal that tells
 * listeners what changed. Edits run the caller's function on the record in place and are told at
 * once. Additions wait: addSong remembers in firstUntoldSong where the batch began, and tellAdded
 * announces the batch in one signal.
 */
#include "library/song_store.h"

#include "library/library_state.h"

#include <utility>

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

bool SongStore::reviseSong(qint32 song, const std::function<void(SongRecord&)>& edit) {
  auto& songs = libraryState().gSongs;
  if (song < 0 || song >= static_cast<qint32>(songs.size())) return false;
  edit(songs[static_cast<size_t>(song)]);
  emit songsChanged();
  return true;
}

qint32 SongStore::addSong(SongRecord song) {
  LibraryState& st = libraryState();
  if (st.gLibraryEmpty) {
    st.gSongs.assign(1, std::move(song));
    st.gLibraryEmpty = false;
  } else {
    st.gSongs.push_back(std::move(song));
  }
  const auto index = static_cast<qint32>(st.gSongs.size() - 1);
  // The lowest index wins: songs added at 10, 11 and 12 leave 10 here.
  if (st.firstUntoldSong < 0 || st.firstUntoldSong > index) st.firstUntoldSong = index;
  return index;
}

bool SongStore::tellAdded() {
  LibraryState& st = libraryState();
  // The mark is reset before the signal goes out, so a second call tells nothing twice. With first
  // 10 and 13 songs, count is 3.
  const qint32 first = std::exchange(st.firstUntoldSong, -1);
  const auto count = static_cast<qint32>(st.gSongs.size()) - first;
  if (first < 0 || count <= 0 || st.gLibraryEmpty) return false;
  emit songsAdded(first, count);
  return true;
}

void SongStore::tellReplaced() {
  // Songs added and not yet told went with the library they were added to.
  libraryState().firstUntoldSong = -1;
  emit libraryReplaced();
}

void SongStore::changeAll(const std::function<void(std::vector<SongRecord>&)>& edit) {
  // The edit must not add, drop or reorder records, since songsChanged promises that none moved.
  edit(libraryState().gSongs);
  emit songsChanged();
}

SongStore& songStore() {
  static SongStore store;
  return store;
}

}  // namespace brv
