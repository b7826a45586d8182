#include "song_grid_test_support.h"

#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace brv::test {
namespace {

using GridRowPress = SongGridTest;

// Forty songs, more than the grid shows at once; title order is their order.
std::vector<SongRecord> longLibrary() {
  std::vector<SongRecord> songs;
  for (int i = 0; i < 40; ++i) songs.push_back(gridSong(QStringLiteral("Song %1").arg(i, 2, 10, QChar(u'0'))));
  return songs;
}

// A row the grid's edge cuts, and a point on the part of it that shows.
struct CutRow {
  QString title;
  QPoint at;
};

TEST_F(GridRowPress, AClickOnTheShowingPartOfACutRowTakesThatRowsSong) {
  std::vector<SongRecord> songs = longLibrary();
  open(songs);
  for (const SongRecord& s : songs) makeFile(s.Tracks[0].FileName);
  SongGridView* view = grid->Grid;
  const int h = view->viewport()->height();
  // Rows of a height that leaves the last one cut in half, whatever the font.
  int rowHeight = view->verticalHeader()->defaultSectionSize();
  while (h % rowHeight < rowHeight / 3 || h % rowHeight > rowHeight * 2 / 3) ++rowHeight;
  view->verticalHeader()->setDefaultSectionSize(rowHeight);

  auto titleAt = [&](int y) {
    return grid->model()->data(view->indexAt(QPoint(view->columnViewportPosition(kColTitle) + 5, y))).toString();
  };
  // The view scrolled down by `rows` rows first, so that each try takes another song.
  auto cutRow = [&](bool top, int rows) {
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->verticalScrollBar()->setValue(rows);
    QApplication::processEvents();
    if (!top) {
      const int y = (h / rowHeight * rowHeight + h) / 2;
      return CutRow{titleAt(y), QPoint(view->columnViewportPosition(kColArtist) + 5, y)};
    }
    // A view that scrolls by pixels can cut the top row as well.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalScrollBar()->setValue(rowHeight * rows + rowHeight / 2);
    QApplication::processEvents();
    const int y = rowHeight / 4;
    return CutRow{titleAt(y), QPoint(view->columnViewportPosition(kColArtist) + 5, y)};
  };
  auto selectedTitle = [&] { return cell(grid->currentRow(), kColTitle); };

  for (bool top : {false, true}) {
    SCOPED_TRACE(top ? "top" : "bottom");
    // A click selects the song; Add Track to Playlist adds it.
    CutRow cut = cutRow(top, 10);
    ASSERT_FALSE(cut.title.isEmpty());
    log.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cut.at);
    EXPECT_EQ(selectedTitle(), cut.title);
    EXPECT_EQ(songGridState().gActiveCol, kColArtist);
    const int song = cut.title.mid(5).toInt();
    EXPECT_EQ(grid->indexText(grid->currentRow()).toInt(), song);
    QTest::mouseClick(grid->cmdAddTrackToPList, Qt::LeftButton);
    EXPECT_EQ(log.calls(), (QStringList{"PLNew", QStringLiteral("Add(%1,0)").arg(song), "FillPlayListForm",
                                        "showPlaylistWindow"}));

    // A double-click loads it, though its second click lands on whatever the view has
    // scrolled under the pointer since the first.
    cut = cutRow(top, 20);
    log.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cut.at);
    ASSERT_NE(titleAt(cut.at.y()), cut.title) << "the view has not moved the row";
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cut.at);
    EXPECT_EQ(selectedTitle(), cut.title);
    EXPECT_EQ(log.calls(), QStringList{QStringLiteral("Load(") + localPath(songs[size_t(cut.title.mid(5).toInt())].Tracks[0].FileName) +
                                       QStringLiteral("|") + cut.title + QStringLiteral(" - Called)")});
  }

  // A right click opens the pop-up menu on the song that was under the pointer.
  const CutRow cut = cutRow(false, 5);
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, cut.at);
  EXPECT_EQ(selectedTitle(), cut.title);
}

}  // namespace
}  // namespace brv::test
