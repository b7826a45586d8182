/*
 * Forwards the playlist services to the current playlist object, the playlist view, the window
 * itself or free functions of the namespace. The base class's play sequence comes back through
 * here: songEnded, for instance, calls PLQueueNext and then PLCont, which reach gPlayList(). The
 * playlist and the window are looked up on each call and not kept. installPlaylistServices must
 * run before playlistServices() answers with this class.
 */
#include "playlists/playlists.h"

#include "playlists/frm_break_timer.h"
#include "playlists/frm_play_list.h"

#include <QTableWidget>
#include "playlists/pl_adjustments.h"
#include "playlists/play_list.h"
#include "playlists/playlist_dialogs.h"
#include "playlists/playlist_files.h"
#include "playlists/playlist_links.h"
#include "playlists/playlist_state.h"

namespace brv {

void Playlists::AdjustPlaylistsForRemoval(qint32 song, qint32 track) {
  // The brv:: prefix picks the free function; without it the name would find this method, which
  // would call itself without end.
  brv::AdjustPlaylistsForRemoval(song, track);
}

void Playlists::RemapPlaylistTracks(qint32 song, const QList<qint16>& table) {
  brv::RemapPlaylistTracks(song, table);
}

void Playlists::songChanged(qint32 song) { gPlayList().songChanged(song); }
void Playlists::songsChanged() { gPlayList().songsChanged(); }

bool Playlists::AutoPlay() const { return gPlayList().AutoPlay(); }
bool Playlists::FileQueued() const { return gPlayList().FileQueued; }
void Playlists::PLStart() { gPlayList().PLStart(); }
void Playlists::PLQueueNext() { gPlayList().PLQueueNext(); }
void Playlists::PLCont() { gPlayList().PLCont(); }
void Playlists::setPlaylistExitLoopEnabled(bool enabled) { playlistView().setExitLoopEnabled(enabled); }
void Playlists::showPlaylistContinue() { playlistView().showContinue(); }
void Playlists::focusPlaylistWindow() { playlistView().focusWindow(); }

void Playlists::PLNew() { gPlayList().PLNew(); }
void Playlists::Add(qint32 song, qint32 track) { gPlayList().Add(song, track); }
qint32 Playlists::count() const { return gPlayList().count(); }
void Playlists::SaveIfNeeded() { gPlayList().SaveIfNeeded(); }
void Playlists::LoadPLByID(const QString& name) { gPlayList().LoadPLByID(name); }
void Playlists::DeleteMenu() { gPlayList().DeleteMenu(); }
void Playlists::FillPlayListForm() { gPlayList().FillPlayListForm(); }
void Playlists::FillPLMenu() { brv::FillPLMenu(); }

bool Playlists::playlistWindowVisible() const { return playlistView().isShown(); }
void Playlists::minimizePlaylistWindow() { playlistView().makeWayForMessageBox(); }
void Playlists::showPlaylistWindow() { playlistView().showWindow(); }

void Playlists::closePlaylistWindow() {
  // When there is a window, its closeRequest takes over the whole close and the steps below are
  // skipped.
  if (frmPlayList* window = playlistWindow()) {
    window->closeRequest();
    return;
  }
  // The close without a window. A started list is stopped first, and an empty one skips the save.
  // The name and flags are cleared only after SaveIfNeeded, which therefore still sees them.
  PlaylistState& st = playlistState();
  if (st.gPLStarted) gPlayList().PLStop();
  if (gPlayList().count() > 0) gPlayList().SaveIfNeeded();
  st.gPLName.clear();
  gPlayList().NeedsSave = false;
  st.gPLNew = false;
}

void Playlists::showBreakTimer() { showBreakTimerWindow(); }

void Playlists::setPlaylistWindowKind(bool onTop) {
  setPlaylistWindow(onTop ? frmPlayList::Kind::Top : frmPlayList::Kind::Child);
}

void Playlists::loadPlaylistWindow() {
  if (frmPlayList* window = playlistWindow()) window->load();
}

QFont Playlists::playlistFont() const {
  // Without a window this gives a default QFont, and setPlaylistFont drops its font, so a font set
  // too early is lost.
  frmPlayList* window = playlistWindow();
  return window ? window->Grid->font() : QFont();
}

void Playlists::setPlaylistFont(const QFont& font) {
  if (frmPlayList* window = playlistWindow()) window->Grid->setFont(font);
}

void Playlists::createPlayList() { replacePlayList(); }
void Playlists::loadPlaylistFileDialog() { playlistFileDialog(); }

void installPlaylistServices() {
  // Static, because setPlaylistServices keeps only the pointer; a repeated call installs the same
  // object again.
  static Playlists playlists;
  setPlaylistServices(&playlists);
}

}  // namespace brv
