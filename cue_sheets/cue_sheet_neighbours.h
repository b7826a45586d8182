#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace brv {

// What the printed playlist page asks of the current playlist window: its grid's rows as
// they show the entries (title, type, label) and its caption ("Playlist - " + name). The
// program fills them in; unset, the page shows no entries. A test may set its own in the
// cue-sheet state, which goes first.
struct CueSheetNeighbours {
  std::function<QList<QStringList>()> playlistRows;
  std::function<QString()> playlistCaption;
};

CueSheetNeighbours& cueSheetNeighbours();

}  // namespace brv
