#pragma once

#include <QtGlobal>

namespace brv {

// The main window's program-wide values.
struct ShellState {
  // The main window's geometry in twips while it was last in the normal state.
  double gShellHeight = 0;
  double gShellWidth = 0;
  double gShellTop = 0;
  double gShellLeft = 0;
};

ShellState& shellState();
void resetShellState();

}  // namespace brv
