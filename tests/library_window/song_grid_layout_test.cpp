/*
 * Checks the arithmetic that places the song grid and the panel below it, with no window open:
 * sizes go in as plain numbers, widths and rectangles come out. The column tests scale nine widths
 * to a new grid width and decide whether a resize may scale them. The panel test follows the order
 * a window needs: size hints give the panel's measures, and these give the smallest window and the
 * controls' places.
 */
#include "library_window/song_grid_layout.h"

#include "interfaces/twips.h"

#include <gtest/gtest.h>

namespace brv {
namespace {

GridColumnWidths evenly(int width) {
  GridColumnWidths widths{};
  widths.fill(width);
  return widths;
}

TEST(GridLayoutRules, ColumnsKeepTheirSharesAndTheLastTakesTheRest) {
  struct Case {
    const char* name;
    GridColumnWidths widths;
    int basis;
    int gridWidth;
    GridColumnWidths expected;
  };
  GridColumnWidths third{};
  third[0] = 1;
  GridColumnWidths thirdScaled{};
  thirdScaled[0] = 9999;  // a share of 0.3333, not a third
  thirdScaled[8] = 30000 - 9999 - 20;
  // 100 of 900 is a share of 0.1111, and 0.1111 * 1800 = 199.98, so 200 is reached by rounding and
  // not by cutting. The last column gets 1800 - 1600 - 20 = 180.
  GridColumnWidths doubled = evenly(200);
  doubled[8] = 1800 - 8 * 200 - 20;
  // Eight columns of 12 take 96 of the 100, and 100 - 96 - 20 is below zero.
  GridColumnWidths crowded = evenly(12);
  crowded[8] = 77;  // nothing left: the fallback width
  const Case cases[] = {
      {"twice as wide", evenly(100), 900, 1800, doubled},
      {"shares to four places", third, 3, 30000, thirdScaled},
      {"no room for the last", evenly(12), 100, 100, crowded},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scaledColumnWidths(c.widths, c.basis, c.gridWidth, 77), c.expected) << c.name;
}

// Scaling is held back in one case: the window grew while its columns together were already wider
// than the grid.
TEST(GridLayoutRules, AWiderWindowLeavesOverflowingColumnsAlone) {
  struct Case {
    int windowWidth;
    int lastWindowWidth;
    int columnWidth;  // each of the nine
    int gridWidth;
    bool follow;
  };
  const Case cases[] = {
      {1000, 800, 120, 984, false},  // wider, 1080 > 984
      {1000, 800, 100, 984, true},   // wider, 900 fits
      {800, 1000, 120, 784, true},   // narrower
      {1000, 1000, 120, 984, true},  // the same width
  };
  for (const Case& c : cases)
    EXPECT_EQ(columnsFollowGrid(c.windowWidth, c.lastWindowWidth, evenly(c.columnWidth),
                                c.gridWidth),
              c.follow)
        << c.windowWidth << " " << c.lastWindowWidth << " " << c.columnWidth;
}

TEST(GridLayoutRules, ThePanelSitsUnderTheGridAndTheWindowKeepsItsSmallestSize) {
  GridPanelHints hints;
  hints.filter = QSize(200, 80);
  hints.song = QSize(300, 110);
  hints.songMinimum = QSize(200, 100);
  hints.print = QSize(110, 24);
  hints.bpm = QSize(130, 24);
  hints.what = QSize(80, 16);
  hints.labelHeight = 16;
  const GridPanelLayout panel = gridPanelLayout(hints);
  EXPECT_EQ(panel.songWidth, 260);    // at least 260
  EXPECT_EQ(panel.buttonWidth, 130);  // the widest of the three
  EXPECT_EQ(panel.height, 134);       // the filter and three counters: 80 + 3 + 3 * 17
  // As wide as the controls need, as high as the program has always been at least.
  EXPECT_EQ(smallestGridWindowSize(panel),
            QSize(4 + 200 + 8 + 130 + 4 + 260 + 16, 6000 / kTwipsPerPixel));

  const GridControlPlaces at = placeGridControls(QSize(900, 600), panel);
  EXPECT_EQ(at.grid, QRect(8, 8, 884, 600 - 8 - 134 - 12));
  // QRect::bottom() is top + height - 1, hence the + 1: the grid is 446 high, its bottom() is 453
  // and the panel starts at 462.
  const int panelTop = at.grid.bottom() + 1 + 8;
  EXPECT_EQ(at.filter, QRect(4, panelTop, 200, 80));
  EXPECT_EQ(at.song, QRect(900 - 16 - 260, panelTop, 260, 134));
  EXPECT_EQ(at.print.right() + 1 + 4, at.song.left());
  EXPECT_EQ(at.bpm.top(), at.print.bottom() + 1 + 4);
  EXPECT_EQ(at.counters[0].top(), at.filter.bottom() + 3);
  EXPECT_EQ(at.counters[2].top(), at.counters[1].bottom() + 1 + 1);

  // With a tall, narrow panel the other floor counts: the controls need 4 + 100 + 8 + 80 + 4 + 260
  // + 16 = 472 pixels across, less than the fixed width, while the height now follows from the
  // panel.
  hints.filter = QSize(100, 400);
  hints.song = QSize(100, 100);
  hints.songMinimum = QSize(100, 100);
  hints.print = QSize(50, 24);
  hints.bpm = QSize(50, 24);
  const GridPanelLayout tall = gridPanelLayout(hints);
  EXPECT_EQ(smallestGridWindowSize(tall),
            QSize(7500 / kTwipsPerPixel, 8 + 100 + 8 + 400 + 3 + 3 * 17 + 12));
}

}  // namespace
}  // namespace brv
