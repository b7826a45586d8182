#pragma once

namespace brv {

// A write that a crash cut short leaves its temporary file beside the file it was to replace.
// Removes such leftovers from the program's own folders (the program folder, config,
// Playlists, default and the cue-sheet folder) and traces each name. The library file's are
// left to the library's start-up, which keeps one that holds that save's whole library.
// Only our temporary files that no running write holds are touched.
void removeUnfinishedWrites();

}  // namespace brv
