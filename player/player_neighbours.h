#pragma once

#include <QString>

#include <functional>

namespace brv {

// What the player asks of the library grid and of the document viewers beyond their
// services. Each is a plain hook that the owning window fills in when it loads; until then
// the hooks do nothing, so the player works on its own (and in tests).
struct PlayerNeighbours {
  // Shows a measured BPM in the song's row of the library grid (column 7) without
  // changing the song's record; the grid draws its cells from the records.
  std::function<void(qint16 row, const QString& text)> showGridBpm;
  // Brings the document viewer, or else the web viewer, to the top when one is shown
  // (false when neither is).
  std::function<bool()> raiseDocumentViewer;
};

PlayerNeighbours& playerNeighbours();

}  // namespace brv
