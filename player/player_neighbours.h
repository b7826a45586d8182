#pragma once

#include <QString>

#include <functional>

namespace brv {

class PlaybackControl;

// What the player asks of the library grid, the document viewers and a running playlist
// beyond their services. Each is a plain hook that the owner fills in (the program's links,
// or the owning window when it loads); until then the hooks do nothing and no playlist runs,
// so the player works on its own (and in tests).
struct PlayerNeighbours {
  // Shows a measured BPM in the song's row of the library grid (column 7) without
  // changing the song's record; the grid draws its cells from the records.
  std::function<void(qint16 row, const QString& text)> showGridBpm;
  // Brings the document viewer, or else the web viewer, to the top when one is shown
  // (false when neither is).
  std::function<bool()> raiseDocumentViewer;

  // The playlist as the player's own commands reach it: whether one has been started,
  // whether its next entry is loaded and waits for Play, playing that entry, starting the
  // list, and the break timer. The playlist learns what the playback does from the
  // controller's notices, never from these.
  std::function<bool()> playlistStarted;
  std::function<bool()> playlistQueued;
  std::function<void()> continuePlaylist;
  std::function<void()> startPlaylist;
  std::function<void()> showBreakTimer;

  // Told of each playback controller as it is made (with its player window), so that its
  // notices can be connected.
  std::function<void(PlaybackControl& control)> playbackMade;
};

PlayerNeighbours& playerNeighbours();

// The hooks above with their answers when not filled in.
bool playlistStarted();
bool playlistQueued();

}  // namespace brv
