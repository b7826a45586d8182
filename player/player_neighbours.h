#pragma once

#include <QString>

#include <functional>

namespace brv {

// What the player asks of the library grid and of the document viewers beyond their
// services. Each is a plain hook that the owning window fills in when it loads; until then
// the hooks do nothing, so the player works on its own (and in tests).
struct PlayerNeighbours {
  // The grid row whose hidden first column holds the song index; 0 when none does.
  std::function<qint16(qint32 song)> FindGridRow;
  // Writes one cell of the library grid (column 7 BPM, column 8 LAST USED).
  std::function<void(qint16 row, int column, const QString& text)> setGridCell;
  // The grid window's load button, enabled again when the player stops outside a playlist.
  std::function<void(bool enabled)> enableLoadTrack;
  // Brings the document viewer, or else the web viewer, to the top when one is shown
  // (false when neither is).
  std::function<bool()> raiseDocumentViewer;
};

PlayerNeighbours& playerNeighbours();

}  // namespace brv
