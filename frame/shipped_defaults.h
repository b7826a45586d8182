#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace brv {

struct GridSettings;

// The shipped default settings, written at build time into the program's "default" folder by
// the program's own writers, so that they are always in the current layouts. Start-up copies
// each over a missing live file, and the readers fall back on them.
GridSettings shippedGridSettings();
QByteArray patiencePage();

// Writes sheet.cfg, player.cfg, grid.cfg, shell.cfg, pos.cfg, pl.cfg and patience.htm into the
// folder; the names of files that could not be written go into failures. True when all were.
bool writeShippedDefaults(const QString& folder, QStringList* failures);

}  // namespace brv
