/*
 * Computes, in whole pixels, where the library grid window's controls go and how wide its columns
 * are, working only from sizes passed in. gridPanelLayout condenses the size hints into one panel,
 * which both smallestGridWindowSize and placeGridControls take. The gaps are written out as
 * numbers in all three, so a change to one must be carried to the others.
 */
#include "library_window/song_grid_layout.h"

#include "interfaces/twips.h"

#include <algorithm>
#include <cmath>

namespace brv {
namespace {

constexpr int kMinWidth = 7500 / kTwipsPerPixel;
constexpr int kMinHeight = 6000 / kTwipsPerPixel;

}  // namespace

GridPanelLayout gridPanelLayout(const GridPanelHints& hints) {
  GridPanelLayout p;
  p.filter = hints.filter;
  p.songWidth = std::max(260, hints.songMinimum.width() + 20);
  p.buttonWidth = std::max({hints.print.width(), hints.bpm.width(), hints.what.width()});
  p.buttonHeight = hints.print.height();
  p.labelHeight = hints.labelHeight;
  // The link is rich text, which some fonts draw a pixel taller than a plain line.
  p.whatHeight = std::max(hints.labelHeight, hints.what.height());
  const int left = p.filter.height() + 3 + 3 * (p.labelHeight + 1);
  // The tallest of the three columns decides. The middle one stacks two buttons and the link with
  // gaps of 4, as placeGridControls lays them out.
  p.height = std::max({left, hints.song.height(), 2 * p.buttonHeight + 8 + p.whatHeight});
  return p;
}

QSize smallestGridWindowSize(const GridPanelLayout& p) {
  const int width = 4 + p.filter.width() + 8 + p.buttonWidth + 4 + p.songWidth + 16;
  const int height = 8 + 100 + 8 + p.height + 12;
  return {std::max(kMinWidth, width), std::max(kMinHeight, height)};
}

GridControlPlaces placeGridControls(QSize window, const GridPanelLayout& panel) {
  GridControlPlaces at;
  const int w = window.width();
  const int gridWidth = std::max(1, w - 16);
  // With a window 600 high and a panel of 150 the grid gets 430, the panel starts at 446 and 4
  // pixels stay free below. The limit of 1 keeps the rectangle valid in a tiny window.
  const int gridHeight = std::max(1, window.height() - 8 - panel.height - 12);
  at.grid = QRect(8, 8, gridWidth, gridHeight);
  const int panelTop = 8 + gridHeight + 8;
  at.song = QRect(w - 16 - panel.songWidth, panelTop, panel.songWidth, panel.height);
  at.filter = QRect(4, panelTop, panel.filter.width(), panel.filter.height());
  const int buttonLeft = at.song.x() - 4 - panel.buttonWidth;
  at.print = QRect(buttonLeft, panelTop, panel.buttonWidth, panel.buttonHeight);
  at.bpm = QRect(buttonLeft, panelTop + panel.buttonHeight + 4, panel.buttonWidth,
                 panel.buttonHeight);
  at.what = QRect(buttonLeft, panelTop + 2 * panel.buttonHeight + 8, panel.buttonWidth,
                  panel.whatHeight);
  // bottom() is the last pixel row inside the filter, so this leaves two rows free.
  int y = at.filter.bottom() + 3;
  for (QRect& counter : at.counters) {
    counter = QRect(4, y, std::max(1, at.song.x() - 8), panel.labelHeight);
    y += panel.labelHeight + 1;
  }
  return at;
}

bool columnsFollowGrid(int windowWidth, int lastWindowWidth, const GridColumnWidths& widths,
                       int gridWidth) {
  int sum = 0;
  for (int width : widths) sum += width;
  return !(windowWidth > lastWindowWidth && sum > gridWidth);
}

GridColumnWidths scaledColumnWidths(const GridColumnWidths& widths, int basis, int gridWidth,
                                    int lastFallback) {
  // Keeps a basis of 0 from dividing by zero.
  const int oldGridWidth = std::max(1, basis);
  GridColumnWidths scaled{};
  int used = 0;
  for (size_t k = 0; k + 1 < widths.size(); ++k) {
    // A column of 100 made for a width of 800 has the share 0.125 and becomes 125 in a grid of
    // 1000.
    const double share = std::round(widths[k] * 10000.0 / oldGridWidth) / 10000.0;
    scaled[k] = static_cast<int>(std::lround(share * gridWidth));
    used += scaled[k];
  }
  // The last column's old width is not read. In a grid of 1000 with 900 used it gets 80; with 990
  // used the result is -10 and lastFallback applies.
  const int last = gridWidth - used - 20;
  scaled.back() = last < 0 ? lastFallback : last;
  return scaled;
}

}  // namespace brv
