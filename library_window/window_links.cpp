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
  hooks.RedrawGridSong = [](qint32 song) { brv::RedrawGridSong(song); };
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
    if (grid::FindGridRow(song) > 0) grid::RedrawGridSong(song);
  });
  // Many songs changed at once: the grid is filled again, its filters and sort kept.
  static QMetaObject::Connection refill;
  QObject::disconnect(refill);
  refill = QObject::connect(&songStore(), &SongStore::songsChanged, &songStore(), [] {
    if (frmSongGrid* window = songGridWindow()) window->RefreshGrid();
  });
}

}  // namespace brv
