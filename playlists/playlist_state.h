#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace brv {

class colPlayList;

// The playlists' program-wide values that other subsystems read.
struct PlaylistState {
  QString gPLName;         // name of the open playlist file; empty when none
  bool gPLNew = false;     // a new, not yet saved playlist is open
  bool gPLStarted = false; // a playlist has been started and not stopped
  QStringList gPLNames;    // saved playlist names behind the playlist menu (from 1: index 0 unused)
  qint32 gBreakMinutes = 0;
  bool gBreakRunning = false;
  // The running break: its length in seconds (0 after the End button), the clock time of
  // its first tick (null: not yet started) and the seconds since then at the last tick.
  double gBreakLength = 0;
  QDateTime gBreakStart;
  qint64 gBreakElapsed = 0;
  bool gFillingPL = false; // the grid fill is setting the auto-play box
  // The one playlist object; made on first use, replaced when an own-data file is read.
  std::shared_ptr<colPlayList> gPlayList;
};

PlaylistState& playlistState();
void resetPlaylistState();

}  // namespace brv
