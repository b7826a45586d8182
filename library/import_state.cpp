/*
 * One shared import state, reset in place so references to it stay valid.
 */
#include "library/import_state.h"

namespace brv {

ImportState& importState() {
  static ImportState state;
  return state;
}

void resetImportState() { importState() = ImportState{}; }

}  // namespace brv
