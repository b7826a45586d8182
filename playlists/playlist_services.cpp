#include "playlists/playlist_services.h"

#include "interfaces/message_box.h"

namespace brv {
namespace {

// Until the playlists are installed: the commands that would open a playlist window say so.
class NoPlaylists final : public PlaylistServices {
 public:
  void DeleteMenu() override { msgBox(kPlaylistsNotAvailable); }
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
