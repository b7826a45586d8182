#pragma once

namespace brv {

// Connects the rooms that the floors keep apart: what a lower room asks of a higher one is a
// hook the lower room offers, filled in here. Start-up runs it first; the test programs run
// it once at their start, so that they see the program's own links.
void installProgramLinks();

}  // namespace brv
