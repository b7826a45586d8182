/*
 * Passes calls for the library grid on to the functions installed in one shared hooks object,
 * testing each hook first because invoking an empty std::function throws std::bad_function_call.
 */
#include "library/library_grid.h"

namespace brv {

// Built on the first call, so hooks can be installed even during static initialization.
LibraryGridHooks& libraryGridHooks() {
  static LibraryGridHooks hooks;
  return hooks;
}

namespace grid {

void ReListSong() {
  if (libraryGridHooks().ReListSong) libraryGridHooks().ReListSong();
}

qint16 FindGridRow(qint32 song) {
  return libraryGridHooks().FindGridRow ? libraryGridHooks().FindGridRow(song) : 0;
}

void setLoadTrackEnabled(bool enabled) {
  if (libraryGridHooks().setLoadTrackEnabled) libraryGridHooks().setLoadTrackEnabled(enabled);
}

QStringList songIndexes() {
  return libraryGridHooks().songIndexes ? libraryGridHooks().songIndexes() : QStringList();
}

void ClickAddtoPlayList() {
  if (libraryGridHooks().ClickAddtoPlayList) libraryGridHooks().ClickAddtoPlayList();
}

}  // namespace grid
}  // namespace brv
