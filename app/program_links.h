#pragma once

namespace brv {

// Connects the rooms that the floors keep apart: what a lower room asks of a higher one is a
// hook the lower room offers, filled in here. Start-up runs it first; the test programs run
// it once at their start, so that they see the program's own links.
void installProgramLinks();

// The part of it between the player and the playlists: the player's commands that reach a
// running list, and the play sequence's answers to the player window's notices.
void linkPlayerAndPlaylists();

}  // namespace brv
