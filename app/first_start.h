#pragma once

class frmShell;

namespace brv {

// Puts the windows that still lie at their shipped places (the caller has never moved them)
// where they fit the main window on this screen, and follows the main window's area while it
// takes its size (a window manager maximises it after it is shown) until the caller moves one
// of them. Places of the caller's own are left alone.
void fitShippedPlaces(frmShell* shell);

}  // namespace brv
