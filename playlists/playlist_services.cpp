#include "playlists/playlist_services.h"

#include "interfaces/message_box.h"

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
  void DeleteMenu() override { msgBox(kPlaylistsNotAvailable); }
  void FillPlayListForm() override {}
  void FillPLMenu() override {}
  bool playlistWindowVisible() const override { return false; }
  void minimizePlaylistWindow() override {}
  void showPlaylistWindow() override {}
  void closePlaylistWindow() override {}
  void showBreakTimer() override { msgBox(kPlaylistsNotAvailable); }
  QFont playlistFont() const override { return m_font; }
  void setPlaylistFont(const QFont& font) override { m_font = font; }

 private:
  QFont m_font;
};

PlaylistServices* gInstalled = nullptr;

}  // namespace

PlaylistServices& playlistServices() {
  static NoPlaylists none;
  return gInstalled ? *gInstalled : none;
}

void setPlaylistServices(PlaylistServices* services) { gInstalled = services; }

}  // namespace brv
