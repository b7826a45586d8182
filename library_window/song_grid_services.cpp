/*
 * Keeps the installed grid services, with programSongGridServices as the fallback; the pointer is
 * not owned, so the object must outlive its installation.
 */
#include "library_window/song_grid_services.h"

#include "library_window/song_grid.h"

namespace brv {
namespace {

SongGridServices* gInstalled = nullptr;

}  // namespace

SongGridServices& songGridServices() {
  return gInstalled ? *gInstalled : programSongGridServices();
}

void setSongGridServices(SongGridServices* services) { gInstalled = services; }

}  // namespace brv
