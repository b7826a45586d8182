#pragma once

#include <QString>
#include <QStringList>

namespace brv {

// The playlists' program-wide values that other subsystems read.
struct PlaylistState {
  QString gPLName;         // name of the open playlist file; empty when none
  bool gPLNew = false;     // a new, not yet saved playlist is open
  bool gPLStarted = false; // a playlist has been started and not stopped
  QStringList gPLNames;    // saved playlist names behind the playlist menu (from 1: index 0 unused)
  qint32 gBreakMinutes = 0;
  bool gBreakRunning = false;
};

PlaylistState& playlistState();
void resetPlaylistState();

}  // namespace brv
