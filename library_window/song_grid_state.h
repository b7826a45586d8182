#pragma once

#include "library/grid_fill.h"

#include <QString>

namespace brv {

// The library grid's program-wide values. The key-list order gSortKeys is the library's,
// the type filter gTypeFilter the start-up's.
struct SongGridState {
  GridSortState sort;       // gSortCol, gSortType, gSortDir
  qint16 gActiveCol = 0;    // the column of the type-ahead search, heading in brackets
  qint16 gDarkRow = 0;      // the highlighted grid row, 1 = first data row; 0 none
  qint32 gShownCount = 0;   // song rows of the last fill
  qint32 gSheetCount = 0;   // of which have a cue sheet
  bool gShowAllBusy = false;
  // The library-wide BPM scan: a result has come for the song being measured, and what it
  // was (0 when none came in time or no tempo was found).
  bool gBPMDone = false;
  float gBPMResult = 0;
};

SongGridState& songGridState();
void resetSongGridState();

}  // namespace brv
