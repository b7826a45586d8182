#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace brv {

// What the library store, the library window and the main window ask of the playlists.
// The playlist subsystem implements it and installs itself; until then (and in tests) a
// stand-in that does nothing answers.
class PlaylistServices {
 public:
  virtual ~PlaylistServices() = default;

  // Playlist files hold song and track indices: after a song (track -1) or a track left the
  // library, every stored playlist is rewritten to match.
  virtual void AdjustPlaylistsForRemoval(qint32 /*song*/, qint32 /*track*/) {}
  // The song editor's reordering: table[old track index] = new track index.
  virtual void RemapPlaylistTracks(qint32 /*song*/, const QList<qint16>& /*table*/) {}

  // The play sequence's answers to the player's notices, in terms of the calls below (the
  // program's links connect them). A song of a running list is about to sound: the list
  // window's "Exit Looping" follows its use-loop flag and the window takes the focus unless
  // the caller is typing elsewhere.
  virtual void songStarting(bool useLoop);
  // A song has played to its end: with auto-play a running list queues and plays its next
  // entry.
  virtual void songEnded();
  // The player has stopped: a running list queues its next entry, unless auto-play already
  // went on (or tried to) from the song's end.
  virtual void trackStopped(bool atSongEnd);
  // The player's loop section was left for this playback (true) or taken up again.
  virtual void loopExited(bool exited);
  // A library song's record changed: the current playlist window shows it again.
  virtual void songChanged(qint32 /*song*/) {}
  // Many library songs changed at once: the same, for every song the window shows.
  virtual void songsChanged() {}

  // The play sequence.
  virtual bool AutoPlay() const { return false; }
  virtual bool FileQueued() const { return false; }
  virtual void PLStart() {}
  virtual void PLQueueNext() {}
  virtual void PLCont() {}
  // The current playlist window's "Exit Looping" and continue buttons, and its focus.
  virtual void setPlaylistExitLoopEnabled(bool /*enabled*/) {}
  virtual void showPlaylistContinue() {}
  virtual void focusPlaylistWindow() {}

  // The current playlist (gPlayList).
  virtual void PLNew() {}
  virtual void Add(qint32 /*song*/, qint32 /*track*/) {}
  virtual qint32 count() const { return 0; }
  virtual void SaveIfNeeded() {}
  virtual void LoadPLByID(const QString& /*name*/) {}
  virtual void DeleteMenu() {}
  virtual void FillPlayListForm() {}
  virtual void FillPLMenu() {}

  // The current playlist window (gPLForm).
  virtual bool playlistWindowVisible() const { return false; }
  // PrepareMsgBox's step for a visible window: it makes way for the message box that follows
  // (it keeps its place and state; see PlaylistView::makeWayForMessageBox).
  virtual void minimizePlaylistWindow() {}
  virtual void showPlaylistWindow() {}
  // Its close request: stops a running playlist and break, writes pl.cfg, asks to save, hides.
  virtual void closePlaylistWindow() {}

  virtual void showBreakTimer() {}

  // What start-up and the main window's commands ask besides; doubles that need none of it
  // keep these do-nothing bodies.
  // Start-up and the "on Top" command: a new, not yet loaded playlist window of the kind
  // (true: top-level, false: MDI child) goes into the playlist window slot.
  virtual void setPlaylistWindowKind(bool onTop) { Q_UNUSED(onTop); }
  // Loads the current playlist window, hidden (it reads pl.cfg).
  virtual void loadPlaylistWindow() {}
  // Creates the one playlist object, empty.
  virtual void createPlayList() {}
  // Loads the playlist file dialog, hidden; it rebuilds the main window's playlist menu.
  virtual void loadPlaylistFileDialog() {}
  // The font of the current playlist window's grid.
  virtual QFont playlistFont() const { return QFont(); }
  virtual void setPlaylistFont(const QFont& font) { Q_UNUSED(font); }
};

PlaylistServices& playlistServices();
void setPlaylistServices(PlaylistServices* services);  // nullptr puts the stand-in back

// The stand-in's answer to a menu command that needs the playlist windows.
inline const QString kPlaylistsNotAvailable =
    QStringLiteral("The playlists are not available in this version yet.");

}  // namespace brv
