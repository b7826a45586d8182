#include "library_window/window_links.h"

#include "library/library_grid.h"
#include "library/song_store.h"
#include "library_window/frm_song_grid.h"
#include "library_window/import_windows.h"
#include "library_window/song_grid.h"
#include "library_window/song_grid_services.h"

#include <QPushButton>

namespace brv {

void installWindowLinks() {
  installSharedImportDialogs();
  LibraryGridHooks& hooks = libraryGridHooks();
  hooks.ReListSong = [] { brv::ReListSong(); };
  hooks.FindGridRow = [](qint32 song) { return brv::FindGridRow(song); };
  hooks.setLoadTrackEnabled = [](bool enabled) {
    if (frmSongGrid* window = songGridWindow()) window->cmdLoadTrack->setEnabled(enabled);
  };
  hooks.songIndexes = [] {
    QStringList indexes;
    if (frmSongGrid* window = songGridWindow()) {
      for (int row = 1; row <= window->rowCount(); ++row) indexes << window->indexText(row);
    }
    return indexes;
  };
  hooks.ClickAddtoPlayList = [] { songGridServices().ClickAddtoPlayList(); };
  // A song changed in place is drawn again where the grid shows it.
  static QMetaObject::Connection redraw;
  QObject::disconnect(redraw);
  redraw = QObject::connect(&songStore(), &SongStore::songChanged, &songStore(), [](qint32 song) {
    if (brv::FindGridRow(song) > 0) brv::RedrawGridSong(song);
  });
  // Many songs changed at once, songs added, or the library read again: the grid is filled
  // again, its filters and sort kept, and shows the current row's song.
  static QMetaObject::Connection refill[3];
  for (QMetaObject::Connection& connection : refill) QObject::disconnect(connection);
  const auto refillGrid = [] {
    if (frmSongGrid* window = songGridWindow()) window->RefreshGrid();
  };
  refill[0] = QObject::connect(&songStore(), &SongStore::songsChanged, &songStore(), refillGrid);
  refill[1] = QObject::connect(&songStore(), &SongStore::songsAdded, &songStore(), refillGrid);
  refill[2] = QObject::connect(&songStore(), &SongStore::libraryReplaced, &songStore(), refillGrid);
}

}  // namespace brv
