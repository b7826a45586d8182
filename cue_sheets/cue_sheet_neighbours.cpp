/*
 * Hands out one shared record of playlist callbacks, created at the first call.
 */
#include "cue_sheets/cue_sheet_neighbours.h"

namespace brv {

CueSheetNeighbours& cueSheetNeighbours() {
  static CueSheetNeighbours neighbours;
  return neighbours;
}

}  // namespace brv
