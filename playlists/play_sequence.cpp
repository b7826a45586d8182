// The play sequence: the entries of the current playlist played one after another, and the
// playlist grid kept in step with it.
#include "frame/error_report.h"
#include "frame/trace_log.h"
#include "interfaces/message_box.h"
#include "library/library_state.h"
#include "player/player_services.h"
#include "player/player_state.h"
#include "playlists/play_list.h"
#include "playlists/playlist_links.h"
#include "playlists/playlist_state.h"

namespace brv {

// Playback starts through the queue: PLQueueNext loads the first loadable entry from mNextIndex
// on, then PLCont plays what was loaded. gPLStarted has to be set before both, because PLCont
// returns at once without it.
void colPlayList::PLStart() {
  PlaylistLinks& links = playlistLinks();
  if (links.playing()) links.StopTrack(true);
  playlistState().gPLStarted = true;
  PlaylistView& view = playlistView();
  view.setContEnabled(false);
  view.setStopEnabled(true);
  view.setRemoveEnabled(false);
  links.setPlaylistsMenuEnabled(false);
  // PLCont leaves -1 here once the last entry plays, and PLQueueNext would take that as the end of
  // the list.
  if (mNextIndex < 1) mNextIndex = 1;
  PLHighLight();
  PLQueueNext();
  // When nothing could be loaded, PLQueueNext has already called PLStop and cleared gPLStarted, so
  // this call does nothing.
  PLCont();
}

void colPlayList::PLQueueNext() {
  // Each entry that cannot be loaded gets its message; the next one is tried.
  while (true) {
    WriteTrace(QStringLiteral("Starting PLQueueNext"));
    if (mNextIndex == -1) {
      PLStop();
      return;
    }
    if (mNextIndex < 1 || mNextIndex > count()) {
      PrepareMsgBox();
      msgBox(QStringLiteral("Attempted to queue PL Entry #:") + QString::number(mNextIndex) +
             QStringLiteral(", valid range 1 to ") + QString::number(count()) + QStringLiteral("."));
      // Nothing outside the list is loaded; a running sequence ends as at the list's end.
      if (playlistState().gPLStarted) PLStop();
      return;
    }
    WriteTrace(QStringLiteral("Calling LoadMe"));
    if (NextTrack().LoadMe(mNextIndex)) {
      FileQueued = true;
      WriteTrace(QStringLiteral("Returned from Loadme Call"));
      // The entry is loaded but not playing yet. With -1 no row matches as current, so PLHighLight
      // marks just the next one.
      mCurrIndex = -1;
      PLHighLight();
      WriteTrace(QStringLiteral("HighLight complete"));
      playlistView().setContEnabled(true);
      playlistView().setStopEnabled(true);
      return;
    }
    PrepareMsgBox();
    msgBox(QStringLiteral("Couldn't load Playlist item... the file may be missing or damaged."),
           MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Failed to load!"));
    ++mNextIndex;
    if (mNextIndex > count()) {
      PLStop();
      return;
    }
  }
}

void colPlayList::PLCont() {
  if (!playlistState().gPLStarted) return;
  playlistView().setStopEnabled(true);
  playlistView().setContEnabled(false);
  FileQueued = false;
  mCurrIndex = mNextIndex;
  // In a list of 3, playing entry 2 gives 3 here. Playing entry 3 gives 4, past the end, which
  // becomes -1 so that the next PLQueueNext stops the sequence.
  mNextIndex = mCurrIndex + 1;
  if (mNextIndex > count()) mNextIndex = -1;
  PLHighLight();
  playlistLinks().PlayLoadedTrack();
}

void colPlayList::PLStop() {
  FileQueued = false;
  // Cleared before FillPlayListForm below, which enables Continue again for a list with entries
  // only while no sequence is running.
  playlistState().gPLStarted = false;
  mCurrIndex = -1;
  mNextIndex = 1;
  PLHighLight();
  PlaylistLinks& links = playlistLinks();
  links.StopTrack(true);
  PlaylistView& view = playlistView();
  view.setContEnabled(false);
  view.setStopEnabled(false);
  view.setRemoveEnabled(true);
  links.setPlaylistsMenuEnabled(true);
  FillPlayListForm();
  links.hidePlayer();
  view.focusWindow();
}

// The position counts from 1, like mNextIndex. While a track plays, a click just changes which
// entry follows; otherwise that entry is loaded at once.
void colPlayList::gridClicked(qint32 position) {
  if (position != mNextIndex) {
    mNextIndex = position;
    if (!playlistLinks().playing()) PLQueueNext();
  }
  PLHighLight();
}

void colPlayList::PLHighLight() {
  // The grid shows the current playlist; a list of playlist maintenance has no rows there.
  if (this != &brv::gPlayList()) return;
  const bool started = playlistState().gPLStarted;
  QList<RowColour> colours;
  for (qint32 r = 0; r < count(); ++r) {
    RowColour c = RowColour::Standard;
    // Rows count from 0 and the indices from 1: with mCurrIndex 2 and mNextIndex 3, row 1 is
    // Playing and row 2 is Next. The current entry is tested first, so it keeps its colour when it
    // is also the next.
    if (r == mCurrIndex - 1) {
      c = started ? RowColour::Playing : RowColour::Standard;
    } else if (r == mNextIndex - 1) {
      c = RowColour::Next;
    }
    colours.append(c);
  }
  playlistView().setRowColours(colours);
}

QList<PlaylistRow> colPlayList::gridRows() const {
  QList<PlaylistRow> rows;
  for (qint32 k = 1; k <= count(); ++k) {
    const clsPlayList& e = *item(k);
    PlaylistRow row;
    row.number = QString::number(k);
    if (OldList) {
      row.title = e.SongTitle;
      row.middle = e.SongPart;
    } else if (const SongRecord* song = librarySong(e.SIdx)) {
      row.title = song->Title;
      row.middle = song->SongType;
      row.right = song->PartNo;
    }
    // A song missing from the library still gets its numbered row, with blank texts, so that row k
    // - 1 stays entry k.
    rows.append(row);
  }
  return rows;
}

void colPlayList::songChanged(qint32 song) {
  if (this != &brv::gPlayList() || OldList) return;
  bool shown = false;
  for (qint32 k = 1; k <= count() && !shown; ++k) shown = item(k)->SIdx == song;
  if (!shown) return;
  songsChanged();
}

void colPlayList::songsChanged() {
  // mShownRows is what FillPlayListForm last put in the grid; equal rows mean the change is not
  // visible there, and the refill is skipped.
  if (this != &brv::gPlayList() || OldList || gridRows() == mShownRows) return;
  FillPlayListForm();
  PLHighLight();
}

void colPlayList::FillPlayListForm() {
  PlaylistState& st = playlistState();
  const QString name = st.gPLName.isEmpty() ? QStringLiteral("Untitled") : st.gPLName;
  const QList<PlaylistRow> rows = gridRows();
  mShownRows = rows;
  PlaylistView& view = playlistView();
  // MoveIndex counts from 1 and the view's rows from 0, so 3 becomes row 2; -1 stands for no row
  // being moved.
  view.setRows(rows, Arranging && MoveIndex >= 1 && MoveIndex <= count() ? MoveIndex - 1 : -1);
  view.setCaption(QStringLiteral("Playlist - ") + name);
  if (count() > 0) {
    view.setSaveEnabled(true);
    if (!st.gPLStarted) view.setContEnabled(true);
  } else {
    view.setSaveEnabled(false);
    view.setContEnabled(false);
  }
  // The flag is up just while the box is set, so code run by that change can tell a fill from a
  // click.
  st.gFillingPL = true;
  view.setAutoPlayBox(mAutoPlay);
  st.gFillingPL = false;
}

}  // namespace brv
