#include "playlists/playlist_services.h"

#include "frame/typing_focus.h"
#include "interfaces/message_box.h"
#include "playlists/playlist_state.h"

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

void PlaylistServices::songStarting(bool useLoop) {
  if (!playlistState().gPLStarted) return;
  setPlaylistExitLoopEnabled(useLoop);
  if (playlistWindowVisible() && !callerIsTyping()) focusPlaylistWindow();
}

void PlaylistServices::songEnded() {
  // With auto-play on but no list running there is nothing to go on with.
  if (!AutoPlay() || !playlistState().gPLStarted) return;
  PLQueueNext();
  PLCont();
}

void PlaylistServices::trackStopped(bool atSongEnd) {
  if (!playlistState().gPLStarted || (atSongEnd && AutoPlay())) return;
  PLQueueNext();
}

void PlaylistServices::loopExited(bool exited) {
  setPlaylistExitLoopEnabled(!exited);
  if (exited) showPlaylistContinue();
}

PlaylistServices& playlistServices() {
  static NoPlaylists none;
  return gInstalled ? *gInstalled : none;
}

void setPlaylistServices(PlaylistServices* services) { gInstalled = services; }

}  // namespace brv
