#pragma once

#include <QString>
#include <QStringList>

namespace brv {

// The program frame's program-wide values: the program folder and the paths of every
// settings file, set once at start-up, and the frame's flags. One object, reached through
// frameState(), so that a test can start from a fresh one in a temporary folder.
struct FrameState {
  QString programFolder;  // without a trailing separator

  // Set by the start-up itself.
  QString gCueSheetFolder;
  QString gDataFile;

  // Set by FileCheck.
  QString gPlayerFile;
  QString gSheetFile;
  QString gShellFile;
  QString gPosFile;
  QString gGridFile;
  QString gLookupDatFile;
  QString gLookupPtrFile;
  QString gPatienceFile;
  QString gPLFile;
  QString gInstructionsFile;
  QString gImportFile;

  // The WinAmp program's path: read from shell.cfg and written back unchanged.
  QString gWinAmpPath;

  // Flags of the run.
  bool gStarting = false;
  bool gClosing = false;

  // The program folder joined with a literal such as "\config\shell.cfg".
  QString path(const QString& literal) const;

  // Sets the program folder and every path derived from it, as start-up does.
  void setPaths(const QString& folder);
};

FrameState& frameState();

// A fresh frame state for the given program folder, paths set; used by start-up and tests.
void resetFrameState(const QString& programFolder);

}  // namespace brv
