// Times the rewrite of the saved playlists after a song leaves the library, as removing a
// song runs it on the user-interface thread: many playlist files of many entries, read,
// adjusted and written whole.
#include "frame/frame_state.h"
#include "interfaces/byte_io.h"
#include "interfaces/file_store.h"
#include "library/library_state.h"
#include "playlists/pl_adjustments.h"
#include "playlists/play_list.h"
#include "playlists/playlist_files.h"
#include "playlists/playlist_state.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
  using namespace brv;
  QApplication app(argc, argv);
  QTemporaryDir dir;
  resetFrameState(dir.path());
  QDir().mkpath(frameState().path(QStringLiteral("\\Playlists")));

  const int songs = 5000;
  const int playlists = 200;
  const int entries = 60;
  auto& lib = libraryState().gSongs;
  lib.resize(songs);
  for (int s = 0; s < songs; ++s) {
    lib[size_t(s)].Title = QStringLiteral("Song %1").arg(s);
    lib[size_t(s)].Tracks.resize(3);
  }
  libraryState().gLibraryEmpty = false;

  auto writeAll = [&] {
    for (int p = 0; p < playlists; ++p) {
      ByteWriter w;
      w.bytes("v.1.2").i32(1).i32(entries);
      for (int e = 0; e < entries; ++e) w.i32((p * 37 + e * 83) % songs).i32(e % 3);
      writeWholeFile(playlistPath(QStringLiteral("Dance %1").arg(p)), w.data());
    }
    FillPLMenu();
  };

  const int rounds = 5;
  qint64 totalNs = 0;
  for (int r = 0; r < rounds; ++r) {
    writeAll();
    QElapsedTimer t;
    t.start();
    AdjustPlaylistsForRemoval(songs / 2 + r, -1);
    totalNs += t.nsecsElapsed();
  }
  std::printf("playlist maintenance: %d playlists of %d entries, %.1f ms per song removed\n", playlists,
              entries, double(totalNs) / rounds / 1e6);
  return 0;
}
