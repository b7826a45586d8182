/*
 * Keeps one program-wide state object, built on first use and reset in place, so references to it
 * stay valid.
 */
#include "library_window/shell_state.h"

namespace brv {

ShellState& shellState() {
  static ShellState state;
  return state;
}

void resetShellState() { shellState() = ShellState{}; }

}  // namespace brv
