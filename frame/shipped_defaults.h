#pragma once

#include <QByteArray>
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

// Writes sheet.cfg, player.cfg, grid.cfg, shell.cfg, pos.cfg, pl.cfg and patience.htm into the
// folder; the names of files that could not be written go into failures. True when all were.
bool writeShippedDefaults(const QString& folder, QStringList* failures);

}  // namespace brv
