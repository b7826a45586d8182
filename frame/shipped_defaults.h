#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace brv {

struct GridSettings;
struct PlayerSettings;
struct PlaylistWindowSettings;
struct ShellSettings;
struct SheetSettings;

// The shipped default settings, written at build time into the program's "default" folder by
// the program's own writers, so that they are always in the current layouts. Start-up copies
// each over a missing live file, and the readers fall back on them.
//
// The first start lays the windows out side by side in the main window, maximised: the
// library grid on the left, the cue-sheet viewers beside it, the player at the top right
// and the playlist window under it, all within the main window of a 1366 x 768 screen.
ShellSettings shippedShellSettings();
GridSettings shippedGridSettings();
SheetSettings shippedSheetSettings();
PlayerSettings shippedPlayerSettings();
PlaylistWindowSettings shippedPlaylistWindowSettings();
QByteArray patiencePage();

// What the first start's windows need, in pixels with their frames: the player as it is and the
// bottom of its last control, the playlist window's width, its least height as it is drawn
// (which shows four entries or more) and the fewest pixels that show four entries whole, the library grid's least
// size (as wide as it shows every column whole; it gives up to a twentieth of that width to a
// right column the font made wider) and a cue-sheet viewer's least height.
struct FirstStartSizes {
  QSize player;
  int playerControlsBottom = 0;
  int playlistWidth = 0;
  int playlistHeight = 0;
  int playlistFewest = 0;
  QSize gridLeast;
  int viewerLeast = 0;
};
struct FirstStartPlaces {
  QRect grid;
  QRect viewers;
  QRect player;
  QRect playlist;
};
// The shipped arrangement worked out for the main window's area on the screen the program
// starts on: the player at the top right with the playlist window under it down to the
// bottom, the library grid at the top left over three fifths of the height (at least its
// least) and the viewers under it across the room the right column leaves. Where the area is
// too short for the player above the playlist window, the playlist window's top lies over the
// player's frame below its last control, and then it gives up height down to the fewest that
// show four entries. Where the area is smaller still, the windows keep their least sizes and
// lie as far inside as they can.
FirstStartPlaces firstStartPlaces(QSize area, const FirstStartSizes& sizes);

// Writes sheet.cfg, player.cfg, grid.cfg, shell.cfg, pos.cfg, pl.cfg and patience.htm into the
// folder; the names of files that could not be written go into failures. True when all were.
bool writeShippedDefaults(const QString& folder, QStringList* failures);

}  // namespace brv
