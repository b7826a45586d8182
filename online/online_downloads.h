#pragma once

#include <QString>

namespace brv {

// The online downloads as the main window and the library grid reach them.

// "View Library": shows the cue-sheet library window and lists the local cue sheets anew.
void loadQfolder();
// "Download Cue Sheets": shows the download window, loading it (and connecting) the first
// time; a hidden one comes back as it was.
void showDownloadCueSheets();
// "Update Data Lookup": loads the update window, which runs the whole update; nothing
// happens while it is still open.
void updateDataLookup();

// The library grid took the library list's selected file as a song's cue sheet: its row
// leaves the list, the file stays.
void removeSelectedCueSheetRow();
bool cueSheetLibraryVisible();

}  // namespace brv
