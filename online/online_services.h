#pragma once

#include <QString>

namespace brv {

// What the main window and the library window ask of the online downloads. The downloads
// answer through it from the start; tests install doubles.
class OnlineServices {
 public:
  virtual ~OnlineServices() = default;

  // "View Library": lists the local cue sheets and shows the cue-sheet library window.
  virtual void loadQfolder() = 0;
  // "Download Cue Sheets": shows the cue-sheet download window, not modal.
  virtual void showDownloadCueSheets() {}
  // "Update Data Lookup": loads the update window, which runs the whole update.
  virtual void updateDataLookup() {}
  // The library grid took the cue-sheet library's selected file as a song's cue sheet (a
  // drop with SHIFT): the row leaves the list, the file stays.
  virtual void removeSelectedCueSheetRow() {}
};

OnlineServices& onlineServices();
void setOnlineServices(OnlineServices* services);  // nullptr puts the downloads back

}  // namespace brv
