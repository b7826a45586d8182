#pragma once

#include "player/player_services.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace brv {

// One row of the playlist grid: the entry's number and three text columns.
struct PlaylistRow {
  QString number;
  QString title;
  QString middle;  // song type (library list) or label and number (own-data list)
  QString right;   // label and number (library list), empty for an own-data list
  bool operator==(const PlaylistRow&) const = default;
};

enum class RowColour { Standard, Playing, Next, Dragged };

// The current playlist window as the playlist logic drives it. The window implements it;
// until one is there (and in tests) a stand-in that shows nothing answers.
class PlaylistView {
 public:
  virtual ~PlaylistView() = default;
  virtual void setCaption(const QString& caption) { Q_UNUSED(caption); }
  // The whole grid; draggedRow (from 0) is drawn in the drag colours, -1 for none.
  virtual void setRows(const QList<PlaylistRow>& rows, int draggedRow) { Q_UNUSED(rows); Q_UNUSED(draggedRow); }
  // Colours of the text columns, one per row.
  virtual void setRowColours(const QList<RowColour>& colours) { Q_UNUSED(colours); }
  virtual void setContEnabled(bool on) { Q_UNUSED(on); }
  virtual void setStopEnabled(bool on) { Q_UNUSED(on); }
  virtual void setRemoveEnabled(bool on) { Q_UNUSED(on); }
  virtual void setSaveEnabled(bool on) { Q_UNUSED(on); }
  virtual void setAutoPlayBox(bool on) { Q_UNUSED(on); }
  virtual void setExitLoopEnabled(bool on) { Q_UNUSED(on); }
  virtual void showContinue() {}
  virtual bool isShown() const { return false; }
  virtual void showWindow() {}
  // The unload of the window: it hides, keeping its settings.
  virtual void unloadWindow() {}
  // Before a message box: the window makes sure the box is not hidden behind it. It is not
  // minimised, so it stays where the user put it.
  virtual void makeWayForMessageBox() {}
  // Brings a shown window to the front with the focus; a hidden one stays hidden.
  virtual void focusWindow() {}
};

PlaylistView& playlistView();
void setPlaylistView(PlaylistView* view);  // nullptr puts the stand-in back

// What the playlist logic asks of the player, the cue-sheet viewers, the main window and the
// file dialog. The real links reach the player window and the main window; tests install
// doubles.
class PlaylistLinks {
 public:
  virtual ~PlaylistLinks() = default;
  virtual bool playing() const;
  virtual void StopTrack(bool stop);
  // Loads the track into the player without playing it; false when its length could not
  // be read.
  virtual bool loadIntoPlayer(const PlayerLoad& load);
  // Shows and repaints the player window, then starts playback of the loaded track; it
  // returns at once, the playback runs from the event loop.
  virtual void PlayLoadedTrack();
  virtual void hidePlayer();
  virtual void ShowSheet(const QString& file);
  virtual void CloseSheets();
  virtual void setPlaylistsMenuEnabled(bool enabled);
  // The main window's playlist menu: the saved names in order.
  virtual void setPlaylistMenu(const QStringList& names);
  // The save-as question: the full path to save under, empty when cancelled.
  virtual QString askSaveAsPath(const QString& name);
  // Shows the playlist file dialog in its delete layout, not modal.
  virtual void showDeleteDialog();
};

PlaylistLinks& playlistLinks();
void setPlaylistLinks(PlaylistLinks* links);  // nullptr puts the real links back

}  // namespace brv
