#pragma once

namespace brv {

// Installs the windows' side of the hooks that the rooms below them call: the library
// grid's hooks and the import engine's shared dialogs. Start-up does it before the windows
// load; the test programs do it once at their start.
void installWindowLinks();

}  // namespace brv
