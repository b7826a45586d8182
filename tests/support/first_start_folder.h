#pragma once

#include <memory>

class frmShell;

namespace brv::test {

class TempProgramFolder;

// Every room's program state as a fresh run of the program finds it.
void resetProgramState();

// A program folder as a caller first starts the program in: the shipped settings, a library
// of one song whose track is "\rain.mp3", and a text cue sheet "\sheet.txt".
void writeFirstStartFolder(const TempProgramFolder& folder);

// Closes what a started program showed, its main window last, so that the next test starts
// with no window of this one, and gives the program's end back to the program.
void closeProgram(std::unique_ptr<frmShell>& shell);

}  // namespace brv::test
