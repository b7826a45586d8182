#pragma once

#include <QList>
#include <QStringList>

namespace brv {

class SongGridServices;

// The library grid as the other rooms reach it. Each does nothing (or answers 0) before
// start-up has loaded the grid window.

// Shows the side panel of the grid's current row again (after a song's tracks changed).
void ReListSong();
// The grid row (1 = first song row) that shows a song, 0 when none does.
qint16 FindGridRow(qint32 song);
// Draws a song's row again after its record changed in the song store (LAST USED after a
// load, BPM after a measurement). The grid's cells are read from the library, so nothing
// is copied.
void RedrawGridSong(qint32 song);
// Highlights a grid row and makes it the current one.
void RowDarken(int row);
// The grid's current row, 0 when none.
int gridCurrentRow();
// The nine visible cells of every grid row in grid order (the printed library page).
QList<QStringList> gridVisibleRows();

// The grid window behind the start-up's and the main window's interface.
SongGridServices& programSongGridServices();

}  // namespace brv
