/*
 * Opens, reuses and queries the online windows through the QPointers in the shared OnlineState. A
 * window already unloading counts as absent, so a new request replaces its pointer with a fresh
 * window instead of reviving it.
 */
#include "online/online_downloads.h"

#include "frame/window_geometry.h"
#include "online/frm_cue_sheet_library.h"
#include "online/frm_ftp_filelist.h"
#include "online/frm_lookup_sync.h"
#include "online/online_state.h"

namespace brv {
namespace {

// A window counts as loaded until it is unloaded, also while it hides waiting to go.
template <typename Window>
bool loaded(const QPointer<Window>& window) {
  return window && !window->unloading();
}

}  // namespace

void loadQfolder() {
  OnlineState& state = onlineState();
  if (!loaded(state.cueSheetLibrary)) state.cueSheetLibrary = new frmCueSheetLibrary;
  QPointer<frmCueSheetLibrary> window = state.cueSheetLibrary;
  window->loadQfolder();
}

void showDownloadCueSheets() {
  OnlineState& state = onlineState();
  if (loaded(state.ftpFileList)) {
    showInFront(state.ftpFileList);
    return;
  }
  state.ftpFileList = new frmFTPfilelist;
  // The pointer is set before Load() runs, so a request arriving while Load() is still at work
  // finds this window and makes no second one.
  state.ftpFileList->Load();
}

void updateDataLookup() {
  OnlineState& state = onlineState();
  if (loaded(state.lookupSync)) return;
  state.lookupSync = new frmLookupSync;
  state.lookupSync->Load();
}

void removeSelectedCueSheetRow() {
  if (loaded(onlineState().cueSheetLibrary)) onlineState().cueSheetLibrary->removeSelectedRow();
}

bool cueSheetLibraryVisible() {
  // A loaded window can be hidden, so being loaded is not enough here.
  return loaded(onlineState().cueSheetLibrary) && onlineState().cueSheetLibrary->isVisible();
}

}  // namespace brv
