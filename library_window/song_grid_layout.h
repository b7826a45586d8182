#pragma once

#include "frame/grid_settings.h"

#include <QRect>
#include <QSize>

#include <array>

namespace brv {

// What the controls under the library grid ask for, read from their size hints.
struct GridPanelHints {
  QSize filter;       // the "Filter Song Type" box
  QSize song;         // the "This Song's Tracks:" box
  QSize songMinimum;  // its smallest
  QSize print;        // "Print Library"
  QSize bpm;          // "Run BPM Detection"
  QSize what;         // "What's this?"
  int labelHeight = 0;  // one of the three counters
};

// The panel under the grid: the filter and the counters on the left, the song's tracks on
// the right and the print and BPM buttons one above the other between them.
struct GridPanelLayout {
  QSize filter;
  int songWidth = 0;
  int buttonWidth = 0;
  int buttonHeight = 0;
  int labelHeight = 0;
  int whatHeight = 0;  // the "What's this?" link
  int height = 0;
};
GridPanelLayout gridPanelLayout(const GridPanelHints& hints);

// The smallest window the program has always had (7500 by 6000 twips), or what the controls
// need with this system's fonts, whichever is larger.
QSize smallestGridWindowSize(const GridPanelLayout& panel);

// Where each control of a window of a size goes.
struct GridControlPlaces {
  QRect grid;
  QRect song;
  QRect filter;
  QRect print;
  QRect bpm;
  QRect what;
  std::array<QRect, 3> counters;  // total songs, songs shown, songs with cue sheets
};
GridControlPlaces placeGridControls(QSize window, const GridPanelLayout& panel);

using GridColumnWidths = std::array<int, kGridColumns>;

// A window made wider while the columns overflow the grid keeps their widths: the user
// scrolls to what he widened the window for. Otherwise the columns follow the grid.
bool columnsFollowGrid(int windowWidth, int lastWindowWidth, const GridColumnWidths& widths,
                       int gridWidth);
// The columns for a new grid width: each keeps its share (to four places) of the width they
// were made for (basis), and the last takes what is left less 20, or lastFallback when
// nothing is left.
GridColumnWidths scaledColumnWidths(const GridColumnWidths& widths, int basis, int gridWidth,
                                    int lastFallback);

}  // namespace brv
