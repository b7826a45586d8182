#include "playlists/frm_play_list.h"
#include "playlists/playlists.h"

#include "playlist_test_support.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

namespace brv::test {
namespace {

// A playlist of thirty entries in a window that shows a few of them.
class PlaylistGridClickTest : public PlaylistFixture {
 protected:
  PlaylistGridClickTest() {
    makeLibrary(std::vector<int>(30, 1));
    window.load();
    colPlayList& list = gPlayList();
    list.PLNew();
    for (int k = 0; k < 30; ++k) list.Add(k, 0);
    playlistState().gPLName = QStringLiteral("Dance");
    list.FillPlayListForm();
    window.showWindow();
  }

  frmPlayList window{frmPlayList::Kind::Child, nullptr};
};

// Where a row cut by the grid's edge shows, and which row that is.
struct CutRow {
  int row = -1;
  QPoint at;
};

CutRow cutRowAtBottom(QTableWidget* grid) {
  const int h = grid->viewport()->height();
  for (int r = 0; r < grid->rowCount(); ++r) {
    const int top = grid->rowViewportPosition(r);
    if (top < h && top + grid->rowHeight(r) > h) return {r, QPoint(20, (top + h) / 2)};
  }
  return {};
}

CutRow cutRowAtTop(QTableWidget* grid) {
  // A view that scrolls by pixels (as some desktop styles make it) can cut the top row.
  grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid->verticalScrollBar()->setValue(grid->rowHeight(0) * 5 + grid->rowHeight(0) / 2);
  const int top = grid->rowViewportPosition(5);
  return {5, QPoint(20, (top + grid->rowHeight(5)) / 2)};
}

TEST_F(PlaylistGridClickTest, AClickOnACutRowMakesThatRowTheNextEntry) {
  struct Case {
    const char* name;
    bool top;
    bool held;  // pressed until the hold has begun a drag, which fills the grid anew
  };
  const Case cases[] = {{"bottom", false, false}, {"bottom, held", false, true},
                        {"top", true, false},     {"top, held", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTableWidget* grid = window.Grid;
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->verticalScrollBar()->setValue(0);
    gPlayList().setNextIndex(1);
    gPlayList().PLHighLight();
    links.log.clear();
    const CutRow cut = c.top ? cutRowAtTop(grid) : cutRowAtBottom(grid);
    ASSERT_GE(cut.row, 0) << "no row is cut by the grid's edge";
    ASSERT_NE(grid->rowAt(cut.at.y()), -1);
    ASSERT_EQ(grid->rowAt(cut.at.y()), cut.row);

    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cut.at);
    if (c.held) {
      EXPECT_TRUE(QTest::qWaitFor([] { return gPlayList().Arranging; }, 10000));
    }
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cut.at);
    EXPECT_EQ(gPlayList().NextIndex(), cut.row + 1);
    // The player is silent: the entry is loaded at once.
    ASSERT_FALSE(links.log.isEmpty());
    EXPECT_EQ(links.log.last(), QStringLiteral("load s%1t0.mp3").arg(cut.row));
    // The second click of a double-click adds nothing, wherever the view has scrolled.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cut.at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cut.at);
    EXPECT_EQ(gPlayList().NextIndex(), cut.row + 1);
    EXPECT_EQ(pairsOf(gPlayList()).size(), 30u);
  }
}

TEST_F(PlaylistGridClickTest, AnEntryDraggedToAnotherPlaceIsNoClick) {
  QTableWidget* grid = window.Grid;
  const qint32 next = gPlayList().NextIndex();
  const QPoint at(20, grid->rowViewportPosition(1) + grid->rowHeight(1) / 2);
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gPlayList().Arranging; }, 10000));
  QTest::mouseMove(grid->viewport(), at + QPoint(0, 14));  // 210 twips: one place down
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at + QPoint(0, 14));
  EXPECT_EQ(pairsOf(gPlayList())[2], std::make_pair(1, 0));
  EXPECT_EQ(gPlayList().NextIndex(), next);
}

}  // namespace
}  // namespace brv::test
