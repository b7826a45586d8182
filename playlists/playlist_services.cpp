#include "playlists/playlist_services.h"

namespace brv {
namespace {

class NoPlaylists final : public PlaylistServices {
 public:
  void AdjustPlaylistsForRemoval(qint32, qint32) override {}
  void RemapPlaylistTracks(qint32, const QList<qint16>&) override {}
  void PLNew() override {}
  void Add(qint32, qint32) override {}
  qint32 count() const override { return 0; }
  void SaveIfNeeded() override {}
  void LoadPLByID(const QString&) override {}
  void DeleteMenu() override {}
  void FillPlayListForm() override {}
  void FillPLMenu() override {}
  bool playlistWindowVisible() const override { return false; }
  void minimizePlaylistWindow() override {}
  void showPlaylistWindow() override {}
  void closePlaylistWindow() override {}
  void showBreakTimer() override {}
};

PlaylistServices* gInstalled = nullptr;

}  // namespace

PlaylistServices& playlistServices() {
  static NoPlaylists none;
  return gInstalled ? *gInstalled : none;
}

void setPlaylistServices(PlaylistServices* services) { gInstalled = services; }

}  // namespace brv
