#pragma once

namespace brv {

// The grid counts its rows as the program always has: row 0 is the heading row and stands
// for "no row", rows 1 to N are the songs. The model and the view count song rows from 0,
// with -1 for none. These two are the one place where the two counts meet.
constexpr int songRowOf(int gridRow) { return gridRow - 1; }
constexpr int gridRowOf(int songRow) { return songRow + 1; }

}  // namespace brv
