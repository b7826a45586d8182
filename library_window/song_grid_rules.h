#pragma once

#include "library/grid_fill.h"

#include <QMap>
#include <QString>

#include <functional>
#include <span>
#include <vector>

namespace brv {

// The decisions of the library window, over the grid's state and no widget, so that a test
// reaches each of them without a window.

inline const QString kSecondSortWarning = QStringLiteral(
    "If you change this filter, your second column sort will also be removed.  Do you wish to "
    "continue?");

// A type box (key "SC" … "OTHER") clicked to checked. Turning a type on while a second
// column sort stands (sortKeys not empty) first asks keepGoing, the question being
// kSecondSortWarning: a yes drops the key list, a no leaves filter and key list alone and
// returns false, so that the box goes back to what the filter still says. Turning a type
// off never asks. True: the filter changed and the grid is refilled.
bool applyTypeFilterClick(QMap<QString, bool>& typeFilter, QString& sortKeys, const QString& key,
                          bool checked, const std::function<bool()>& keepGoing);

// What a left click on a heading does.
enum class HeadingClick {
  Ignored,           // the hidden index column or no heading at all
  OneColumnSort,     // no Shift: the rows are sorted by the column, the key list dropped
  SecondColumnSort,  // Shift: runs of equal text in the sort column are ordered by the column
  NoSongRows,        // Shift over the placeholder or blank row: nothing to sort
};
HeadingClick headingClick(int col, bool shift, bool showsSongs);

// The one-column sort of a heading click: the sort state moves on (the kind a repeated click
// on a column turns to) and the song rows are ordered by it. False, with the rows left as
// they are, when there is nothing to sort: a column outside 1 to 9, or no song rows (the
// state still moves). folded takes the column's case-folded texts when the sort made them.
bool sortRowsByHeading(GridSortState& sort, std::vector<qint32>& rows,
                       std::span<const SongRecord> songs, int col, bool showsSongs,
                       std::vector<QString>* folded = nullptr);

// After a track was loaded, the marker goes back to the column the rows are sorted by (the
// click that chose the row moved it); a second column sort keeps its own. 0: it stays.
int columnToMarkAfterLoad(const QString& sortKeys, const GridSortState& sort, int activeCol);

// A load from the grid: the current row's song (rowSong, -1 on no song row), the song asked
// for (index, -1: the current row's with the track list's current track), and the track
// list's current row.
struct SongLoadRequest {
  qint32 rowSong = -1;
  qint32 index = -1;
  int trackRow = -1;
  bool fromTrackList = false;  // a double click in the track list: playback goes on
  bool playing = false;        // gPlaying
  bool openSheet = false;      // "Open Sheet on Load" is checked
};
// What it comes to, in the order the window carries it out: the song playing ends, the
// refusal is shown, and only then (load) the track goes into the player with its cue sheet.
struct SongLoad {
  bool endPlayback = false;
  QString refusal;  // "No song to load!" or "File … not found!"; empty: none
  bool load = false;
  qint32 song = -1;
  qint32 track = -1;
  QString file;     // the track's file on this system
  QString caption;  // "Title - Description"
  QString sheet;    // the cue sheet opened with it, as the song stores it; empty for none
};
SongLoad planSongLoad(const SongLoadRequest& request, std::span<const SongRecord> songs);

// "Add Track to Playlist" over the current row's song (-1 none) and the track list's row
// (-1 none): nothing without both; a playlist that has neither a name nor a fresh start gets
// a new one first.
struct PlaylistAdd {
  bool add = false;
  bool newPlaylistFirst = false;
};
PlaylistAdd planPlaylistAdd(qint32 song, int track, const QString& playlistName,
                            bool playlistNew);

}  // namespace brv
