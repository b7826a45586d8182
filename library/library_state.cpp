/*
 * Holds the library's one shared state object, created on first use with writeWholeFile as its
 * file writer.
 */
#include "library/library_state.h"

#include "interfaces/file_store.h"

namespace brv {

LibraryState& libraryState() {
  static LibraryState state = [] {
    LibraryState fresh;
    fresh.writeFile = writeWholeFile;
    return fresh;
  }();
  return state;
}

void resetLibraryState() {
  libraryState() = LibraryState{};
  // The fresh value's writeFile is empty, so it has to be set again.
  libraryState().writeFile = writeWholeFile;
}

const SongRecord* librarySong(qint64 index) {
  const auto& songs = libraryState().gSongs;
  // With 3 songs, indexes 0 to 2 pass; -1 and 3 give nullptr.
  if (index < 0 || index >= static_cast<qint64>(songs.size())) return nullptr;
  return &songs[static_cast<size_t>(index)];
}

}  // namespace brv
