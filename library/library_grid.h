#pragma once

#include <QStringList>

#include <functional>

namespace brv {

// What a song dragged out of the grid carries: its index into gSongs as text. A playlist
// window that takes the drop adds the grid's selected song and track (ClickAddtoPlayList).
inline const QString kGridSongMimeType = QStringLiteral("application/x-brevanto-grid-song");

// The library grid as the rooms between the library and the windows (player, playlists,
// cue sheets) reach it. The library window fills in the hooks; until then (and in tests
// without it) each call below does nothing or answers 0 or an empty list.
struct LibraryGridHooks {
  std::function<void()> ReListSong;
  std::function<qint16(qint32 song)> FindGridRow;
  std::function<void(bool enabled)> setLoadTrackEnabled;
  std::function<QStringList()> songIndexes;
  std::function<void()> ClickAddtoPlayList;
};

LibraryGridHooks& libraryGridHooks();

namespace grid {

// Shows the side panel of the grid's current row again (after a song's tracks changed).
void ReListSong();
// The grid row (1 = first song row) that shows a song, 0 when none does.
qint16 FindGridRow(qint32 song);
// The grid's "Load Track" button.
void setLoadTrackEnabled(bool enabled);
// The hidden first column (the song index) of every song row, in grid order.
QStringList songIndexes();
// The grid's "Add to Playlist" command.
void ClickAddtoPlayList();

}  // namespace grid
}  // namespace brv
