#include "app/program_links.h"

#include "audio/audio_engine.h"
#include "cue_sheets/cue_sheet_neighbours.h"
#include "frame/error_report.h"
#include "frame/trace_log.h"
#include "library/library_hooks.h"
#include "library/song_store.h"
#include "library_window/window_links.h"
#include "player/playback_control.h"
#include "player/player_neighbours.h"
#include "player/player_services.h"
#include "player/player_state.h"
#include "playlists/frm_play_list.h"
#include "playlists/playlist_services.h"
#include "playlists/playlist_state.h"

namespace brv {

void linkPlayerAndPlaylists() {
  PlayerNeighbours& player = playerNeighbours();
  player.playlistStarted = [] { return playlistState().gPLStarted; };
  player.playlistQueued = [] { return playlistServices().FileQueued(); };
  player.continuePlaylist = [] { playlistServices().PLCont(); };
  player.startPlaylist = [] { playlistServices().PLStart(); };
  player.showBreakTimer = [] { playlistServices().showBreakTimer(); };
  // Auto-play runs one way: the player tells what its playback did, the play sequence
  // answers by loading and playing through the player's services.
  player.playbackMade = [](PlaybackControl& playback) {
    PlaybackControl* control = &playback;
    QObject::connect(control, &PlaybackControl::songStarting, control,
                     [](bool useLoop) { playlistServices().songStarting(useLoop); });
    QObject::connect(control, &PlaybackControl::songEnded, control, [] { playlistServices().songEnded(); });
    QObject::connect(control, &PlaybackControl::trackStopped, control,
                     [](bool atSongEnd) { playlistServices().trackStopped(atSongEnd); });
    QObject::connect(control, &PlaybackControl::loopExited, control,
                     [](bool exited) { playlistServices().loopExited(exited); });
  };
}

void installProgramLinks() {
  installWindowLinks();
  linkPlayerAndPlaylists();
  // A song leaves the library: its index is taken by the song behind it, so a player that
  // kept it would store its tempo, equalizer and loop into that song: it lets go of it
  // instead.
  static QMetaObject::Connection changed;
  static QMetaObject::Connection manyChanged;
  static QMetaObject::Connection replaced;
  static QMetaObject::Connection removing;
  static QMetaObject::Connection removed;
  QObject::disconnect(changed);
  QObject::disconnect(manyChanged);
  QObject::disconnect(replaced);
  QObject::disconnect(removing);
  QObject::disconnect(removed);
  changed = QObject::connect(&songStore(), &SongStore::songChanged, &songStore(),
                             [](qint32 song) { playlistServices().songChanged(song); });
  manyChanged = QObject::connect(&songStore(), &SongStore::songsChanged, &songStore(),
                                 [] { playlistServices().songsChanged(); });
  // A library read again may hold other songs under the open playlist's indexes. Songs
  // added are in no playlist yet, so their notice is not the playlists' concern.
  replaced = QObject::connect(&songStore(), &SongStore::libraryReplaced, &songStore(),
                              [] { playlistServices().songsChanged(); });
  removing = QObject::connect(&songStore(), &SongStore::songRemoving, &songStore(), [](qint32 idx) {
    if (idx == playerState().gCurSong) {
      playerServices().StopTrack(true);
      playerServices().hide();
    }
  });
  // What the player holds now: the removed song, or (after the stop, in a running playlist)
  // the entry it queued. The open playlists follow the removal, so the player's index moves
  // with them, also while a playlist runs, or the player's settings would be stored into the
  // song behind it.
  removed = QObject::connect(&songStore(), &SongStore::songRemoved, &songStore(), [](qint32 idx) {
    const PlayerState& player = playerState();
    const qint32 loaded = player.gCurSong;
    if (loaded == idx) {
      playerServices().setCurrentTrack(-1, 0);
      playerServices().setNoTrackLoaded(true);
    } else if (loaded > idx) {
      playerServices().setCurrentTrack(loaded - 1, player.gCurTrack);
    }
    playlistServices().AdjustPlaylistsForRemoval(idx, -1);
  });
  audio::setTraceSink([](const QString& line) { WriteTrace(line); });
  setDefaultVolumeSource([] { return playerState().gDefaultVolume; });
  cueSheetNeighbours().playlistRows = [] { return playlistWindowRows(); };
  cueSheetNeighbours().playlistCaption = [] { return playlistWindowCaption(); };
  setMessageBoxPreparer([] {
    PlaylistServices& playlists = playlistServices();
    if (playlists.playlistWindowVisible()) playlists.minimizePlaylistWindow();
  });
}

}  // namespace brv
