/*
 * Keeps the single shared state, built on first use.
 */
#include "online/online_state.h"

#include "online/frm_cue_sheet_library.h"
#include "online/frm_ftp_filelist.h"
#include "online/frm_lookup_sync.h"

namespace brv {

OnlineState& onlineState() {
  static OnlineState state;
  return state;
}

void resetOnlineState() {
  OnlineState& state = onlineState();
  delete state.cueSheetLibrary.data();
  delete state.ftpFileList.data();
  delete state.lookupSync.data();
  // Comes after the deletes, because overwriting a QPointer does not delete its window.
  state = OnlineState{};
}

}  // namespace brv
