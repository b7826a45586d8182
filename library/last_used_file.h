#pragma once

namespace brv {

// lastused.kel with something else than an ordinary file in its place (a folder, a named
// pipe, a socket, a device, a link that leads nowhere): it is left as it is, the dates are
// neither read from it nor saved to it, and the user is told once a run.

// Start-up's check: tells the user when lastused.kel is not an ordinary file.
void reportOddLastUsedFile();

// Whether a save may write lastused.kel: true when it is missing or an ordinary file;
// otherwise the save leaves it alone (told, unless start-up told it already).
bool lastUsedFileWritable();

}  // namespace brv
