#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace brv {

// The cue-sheet viewers' program-wide values.
struct CueSheetState {
  // Navigation permissions of the web viewer and the reference viewer: clear until the
  // first sheet or reference file is shown, so that the start page loaded at start-up stops.
  bool gAllowWebNav = false;
  bool gAllowRefNav = false;
  // What the printed playlist page shows: the playlist grid's rows (title, type, label) and
  // the playlist window's caption ("Playlist - " + name). Unset, they are read from the
  // current playlist window.
  std::function<QList<QStringList>()> playlistRows;
  std::function<QString()> playlistCaption;
};

CueSheetState& cueSheetState();
void resetCueSheetState();

}  // namespace brv
