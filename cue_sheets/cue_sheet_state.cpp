/*
 * Keeps the viewers' shared values in one instance, which a reset overwrites in place.
 */
#include "cue_sheets/cue_sheet_state.h"

namespace brv {

CueSheetState& cueSheetState() {
  static CueSheetState state;
  return state;
}

void resetCueSheetState() { cueSheetState() = CueSheetState(); }

}  // namespace brv
