/*
 * Holds two replaceable pointers, one to the playlist view and one to the links, and gives the
 * links their default bodies. Each accessor returns the installed object or, while none is set, a
 * function-local static built on first use. The default bodies pass the call on to the player, the
 * cue sheets, the main window or the playlist dialogs.
 */
#include "playlists/playlist_links.h"

#include "cue_sheets/cue_sheet_services.h"
#include "frame/main_window.h"
#include "player/player_services.h"
#include "player/player_state.h"
#include "playlists/playlist_dialogs.h"

namespace brv {
namespace {

// Neither pointer is owned: an installed object must be taken out with nullptr before it is
// destroyed, or the accessor returns a dangling reference.
PlaylistView* gView = nullptr;
PlaylistLinks* gLinks = nullptr;

}  // namespace

PlaylistView& playlistView() {
  static PlaylistView none;
  return gView ? *gView : none;
}

void setPlaylistView(PlaylistView* view) { gView = view; }

PlaylistLinks& playlistLinks() {
  static PlaylistLinks real;
  return gLinks ? *gLinks : real;
}

void setPlaylistLinks(PlaylistLinks* links) { gLinks = links; }

bool PlaylistLinks::playing() const { return playerState().gPlaying; }

void PlaylistLinks::StopTrack(bool stop) { playerServices().StopTrack(stop); }

bool PlaylistLinks::loadIntoPlayer(const PlayerLoad& load) { return playerServices().loadTrack(load); }

void PlaylistLinks::PlayLoadedTrack() { playerServices().playShown(); }

void PlaylistLinks::hidePlayer() { playerServices().hide(); }

void PlaylistLinks::ShowSheet(const QString& file) { cueSheetServices().ShowSheet(file); }

void PlaylistLinks::CloseSheets() { cueSheetServices().CloseSheets(); }

void PlaylistLinks::setPlaylistsMenuEnabled(bool enabled) {
  // With no main window the call is dropped and not repeated later.
  if (MainWindow* shell = mainWindow()) shell->setPlaylistsMenuEnabled(enabled);
}

void PlaylistLinks::setPlaylistMenu(const QStringList& names) {
  if (MainWindow* shell = mainWindow()) {
    shell->setPlaylistEntries(names);
    shell->setFirstPlaylistEntryEnabled(false);
  }
}

QString PlaylistLinks::askSaveAsPath(const QString& name) { return askPlaylistSaveAsPath(name); }

void PlaylistLinks::showDeleteDialog() { showPlaylistDeleteDialog(); }

}  // namespace brv
