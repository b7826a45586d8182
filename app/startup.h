#pragma once

#include <QString>

namespace brv {

class frmShell;

// The program's start-up, run once in the splash window: paths, folders and default
// settings, the window kinds, the library, the office suite, the player, playlist and grid
// windows, and finally the main window. Every step names itself in a context text; a failure
// shows "An error has occurred while loading Brevanto" with it, traces it and ends the
// program. Failures of the path and reference-file set-up are reported and start-up goes on.
//
// Returns the shown main window (the caller owns it), or nullptr after a failure once the
// program end has been asked for (tests make that end observable).
frmShell* runStartup();

// The parts of start-up that tests call on their own.
void FileCheck();
void RefFileCheck();
void fieldnames();
// Reads ww.cfg, creating it with "0" and "0" when missing.
void readWordOptions();

}  // namespace brv
