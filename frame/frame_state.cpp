/*
 * Holds one process-wide object with the program folder and the file paths built from it.
 * resetFrameState replaces its contents and then calls setPaths, so it has to run before a path is
 * read.
 */
#include "frame/frame_state.h"

#include "interfaces/paths.h"

#include <QDir>

namespace brv {

QString FrameState::path(const QString& literal) const { return joinPath(programFolder, literal); }

void FrameState::setPaths(const QString& folder) {
  // The folder is stored first because each path() call below joins onto it. Changing
  // programFolder on its own leaves the stored paths pointing at the old folder.
  programFolder = QDir::cleanPath(folder);
  gCueSheetFolder = path(QStringLiteral("\\cuesheets\\"));
  gPlayerFile = path(QStringLiteral("\\config\\player.cfg"));
  gSheetFile = path(QStringLiteral("\\config\\sheet.cfg"));
  gShellFile = path(QStringLiteral("\\config\\shell.cfg"));
  gPosFile = path(QStringLiteral("\\config\\pos.cfg"));
  gGridFile = path(QStringLiteral("\\config\\grid.cfg"));
  gLookupDatFile = path(QStringLiteral("\\lookup.dat"));
  gLookupPtrFile = path(QStringLiteral("\\lookup.ptr"));
  gPatienceFile = path(QStringLiteral("\\config\\patience.htm"));
  gPLFile = path(QStringLiteral("\\config\\pl.cfg"));
  gInstructionsFile = path(QStringLiteral("\\ReadMeFirst.doc"));
  gImportFile = path(QStringLiteral("\\config\\import.cfg"));
  gDataFile = path(QStringLiteral("\\library.kel"));
}

FrameState& frameState() {
  static FrameState state;
  return state;
}

void resetFrameState(const QString& programFolder) {
  // Assigning a fresh object also clears the flags and gWinAmpPath, which setPaths does not touch.
  // References taken earlier from frameState() stay valid.
  frameState() = FrameState{};
  frameState().setPaths(programFolder);
}

}  // namespace brv
