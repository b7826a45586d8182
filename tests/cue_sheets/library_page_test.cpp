#include "cue_sheet_test_support.h"
#include "cue_sheets/cue_sheet_state.h"
#include "cue_sheets/cue_sheets.h"
#include "cue_sheets/frm_sheet_web.h"
#include "cue_sheets/library_page_view.h"
#include "cue_sheets/sheet_browser.h"
#include "frame/frame_state.h"
#include "frame/startup_state.h"
#include "library/library_state.h"
#include "library_window/frm_song_grid.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPdfDocument>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace brv {
namespace {

// The print dialog stands open, as a user reads it, until the page behind it is laid out;
// then the user cancels. A timer stands for the player's clock: it must go on ticking.
class ReadingPrintDialog final : public SheetPrinting {
 public:
  ReadingPrintDialog() { setSheetPrinting(this); }
  ~ReadingPrintDialog() override { setSheetPrinting(nullptr); }

  // Runs in place of the print dialog and returns only when the page is laid out or the time is
  // up. If the parent shows no library page it cancels at once and leaves `opened` false, which
  // the test reports.
  Choice choosePrinter(QWidget* parent, QPrinter*, QString*) override {
    auto* web = qobject_cast<frmSheetWeb*>(parent);
    LibraryPageView* page = web ? web->brwSheet->libraryPage() : nullptr;
    if (!page) return Choice::Cancelled;
    opened = true;
    laidOutWhenOpened = page->isLaidOut();
    // The rows laid out so far must already fill the visible area.
    firstScreenBehind = page->isVisible() && page->pageLayout().height() >= page->viewport()->height();
    QTimer clock;
    // An interval of 0 fires on each turn of the event loop, so any turn taken during the layout
    // is counted.
    clock.setInterval(0);
    QObject::connect(&clock, &QTimer::timeout, [this] { ++ticks; });
    clock.start();
    QEventLoop dialog;
    QObject::connect(page, &LibraryPageView::laidOut, &dialog, &QEventLoop::quit);
    QTimer::singleShot(60000, &dialog, &QEventLoop::quit);  // never hangs the suite
    // A page that is already laid out may not send the signal again, and waiting for it would last
    // until the timeout. No events run between this check and the loop, so the signal cannot slip
    // past.
    if (!page->isLaidOut()) dialog.exec();
    return Choice::Cancelled;
  }

  // The flags start at the values that fail the test, so a dialog that never opened cannot pass
  // for a good one.
  bool laidOutWhenOpened = true;
  bool firstScreenBehind = false;
  bool opened = false;
  int ticks = 0;
};

// Titles carry the index in five digits, so the first ten characters, as in "Song 00299", tell the
// songs apart. Every seventh song, from the first on, has a comment long enough to wrap, which
// mixes tall and low rows. The tempo runs from 100 to 139 and starts over.
std::vector<SongRecord> generatedLibrary(int count) {
  std::vector<SongRecord> songs(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    SongRecord& s = songs[static_cast<size_t>(i)];
    s.Title = QStringLiteral("Song %1 of a generated library").arg(i, 5, 10, QLatin1Char('0'));
    s.PartNo = QStringLiteral("GEN %1").arg(i);
    s.ArtistLast = QStringLiteral("Caller");
    s.SongType = i % 2 ? QStringLiteral("SC") : QStringLiteral("HD");
    s.Comments = i % 7 ? QString() : QStringLiteral("A longer comment that needs more than one line of its cell");
    s.BPM = static_cast<qint16>(100 + i % 40);
    s.Tracks.resize(1);
  }
  return songs;
}

class LibraryPage : public ::testing::Test {
 protected:
  void SetUp() override {
    test::startSheetTest();
    // Switched on after startSheetTest, which resets the startup state; with the types all on, the
    // filter hides no song from the grid.
    for (const QString& key : kTypeFilterKeys) startupState().gTypeFilter[key] = true;
  }
  // Runs before the fixture's members are destroyed, so the viewers go while the grid and the
  // program folder still exist.
  void TearDown() override { test::endSheetTest(); }

  // The library window over the songs, and "Print Library" clicked in it.
  void printLibrary(int count) { printLibrary(generatedLibrary(count)); }
  // The songs must be in the library before InitGrid fills the grid from it. The click is handled
  // before this returns, but the printing may finish later, so tests wait for its result.
  void printLibrary(std::vector<SongRecord> songs) {
    libraryState().gSongs = std::move(songs);
    libraryState().gLibraryEmpty = false;
    grid = std::make_unique<frmSongGrid>();
    grid->resize(700, 500);
    grid->show();
    grid->InitGrid();
    QTest::mouseClick(grid->cmdPrint, Qt::LeftButton);
  }
  // Null when no web sheet form is loaded. It is looked up on each call, because a form can come
  // and go during a test.
  LibraryPageView* page() const {
    frmSheetWeb* web = cueSheets().loadedWebSheetForm();
    return web ? web->brwSheet->libraryPage() : nullptr;
  }
  // Rows count from 1 and follow the grid's order; the index text in a row leads to its song in
  // the library.
  QString gridTitle(int row) const {
    return libraryState().gSongs[static_cast<size_t>(grid->indexText(row).toInt())].Title;
  }

  test::TempProgramFolder folder;
  test::ScriptedMessageBoxes boxes;
  std::unique_ptr<frmSongGrid> grid;
};

TEST_F(LibraryPage, TheFullLibraryIsShownWholeWhileTheProgramRunsOn) {
  ReadingPrintDialog dialog;
  printLibrary(kMaxSongs);
  ASSERT_NE(page(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.opened; }, 10000));
  EXPECT_TRUE(dialog.firstScreenBehind) << "the print dialog opens over the page's first screen";
  EXPECT_FALSE(dialog.laidOutWhenOpened) << "the dialog opens on the first screen, before the rest is laid out";
  // However fast the slices go, the layout ends at least one turn of the event loop later.
  EXPECT_GE(dialog.ticks, 1) << "events ran while the page was laid out";
  ASSERT_TRUE(page()->isLaidOut());
  EXPECT_TRUE(page()->isVisible());
  EXPECT_EQ(boxes.count(), 0);

  const LibraryPageLayout& layout = page()->pageLayout();
  ASSERT_EQ(layout.laidOutRows(), kMaxSongs);
  const auto& rows = layout.rows();
  // Layout rows count from 0 and grid rows from 1: the front row is grid row 1, the back row is
  // grid row kMaxSongs.
  EXPECT_EQ(rows.front().cells[0], QStringLiteral("1"));
  EXPECT_EQ(rows.front().cells[1], gridTitle(1));
  EXPECT_EQ(rows.back().cells[0], QString::number(kMaxSongs));
  EXPECT_EQ(rows.back().cells[1], gridTitle(kMaxSongs));
  EXPECT_EQ(rows.back().cells[3], QStringLiteral("Caller, "));

  // Scrolled to the end, the last song is the one in view at the bottom.
  QScrollBar* bar = page()->verticalScrollBar();
  bar->setValue(bar->maximum());
  // The last pixel line in view: scrolled to 1000 in a viewport 400 high, that is 1399.
  const int bottom = bar->value() + page()->viewport()->height() - 1;
  EXPECT_EQ(layout.rowAt(bottom), kMaxSongs - 1);
  // The last row may end up to 8 pixels above the bottom edge, which leaves room for the page's
  // lower margin of 4.
  EXPECT_GE(layout.rowTop(kMaxSongs - 1) + layout.rowHeight(kMaxSongs - 1), bottom - 8);
}

TEST_F(LibraryPage, RowsAreAsTallAsTheirLongestCellAndTheColumnsFillTheTable) {
  LibraryPageLayout layout(QFont(QStringLiteral("Sans Serif"), 9));
  std::vector<LibraryPageRow> rows(3);
  rows[0].cells = {QStringLiteral("1"), QStringLiteral("Short")};
  rows[1].cells = {QStringLiteral("2"), QStringLiteral("A title long enough to need at least three lines in its column "
                                                       "of the printed table")};
  rows[2].cells = {QStringLiteral("3"), QStringLiteral("Averyveryverylongwordwithoutanyblankinitatallthatbreaks")};
  layout.setRows(rows);
  // Each call lays out a part and returns true once no row is left, so the measures below are
  // final.
  while (!layout.layoutSome(50)) {
  }
  EXPECT_EQ(layout.width(), kLibraryTableWidth + 8) << "the table's width and the page margins";
  EXPECT_GT(layout.rowHeight(1), layout.rowHeight(0));
  EXPECT_GT(layout.rowHeight(2), layout.rowHeight(0)) << "a word wider than its column breaks";
  // The rows lie edge to edge: each top is the sum of the heights above it, and one pixel below a
  // top already belongs to that row.
  EXPECT_EQ(layout.rowTop(1), layout.rowTop(0) + layout.rowHeight(0));
  EXPECT_EQ(layout.rowTop(2), layout.rowTop(1) + layout.rowHeight(1));
  EXPECT_EQ(layout.rowAt(layout.rowTop(1) + 1), 1);
  EXPECT_EQ(layout.height(), layout.rowTop(2) + layout.rowHeight(2) + 4);
}

TEST_F(LibraryPage, PrintingPrintsEverySongOnAsManyPagesAsItTakes) {
  test::PdfPrinting printing{folder.file(QStringLiteral("\\printed"))};
  printLibrary(300);
  // A job is listed only after its file has been finished and renamed, so the PDF can be read at
  // once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !printing.jobs.isEmpty(); }, 10000));
  ASSERT_EQ(printing.jobs.size(), 1u);
  const QString printed = test::pdfText(printing.jobs[0]);
  EXPECT_TRUE(printed.contains(QStringLiteral("Comments")));
  // Only the first ten characters are looked for, since a long title may wrap in its cell and not
  // read on in the extracted text.
  EXPECT_TRUE(printed.contains(gridTitle(1).left(10))) << printed.left(300).toStdString();
  EXPECT_TRUE(printed.contains(gridTitle(300).left(10)));
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(printing.jobs[0]), QPdfDocument::Error::None);
  EXPECT_GT(pdf.pageCount(), 5);
  // The last row's number on the last page shows that the table was not cut off on the way.
  EXPECT_TRUE(pdf.getAllText(pdf.pageCount() - 1).text().contains(QStringLiteral("300")));
}

// Comments are typed in a box of several lines: the table shows their lines run together
// with a space, as the page always did, and no control character reaches the paper.
TEST_F(LibraryPage, TypedLineBreaksAndTabsPrintAsSpaces) {
  test::PdfPrinting printing{folder.file(QStringLiteral("\\printed"))};
  std::vector<SongRecord> songs = generatedLibrary(1);
  songs[0].Comments = QStringLiteral("Opener\nthen break\r\nlast tip\tslow");
  printLibrary(std::move(songs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !printing.jobs.isEmpty(); }, 10000));
  // Wrapping inside the cell also puts line ends into the extracted text; they become single
  // blanks here, so the word pairs match wherever the cell breaks.
  const QString printed = test::pdfText(printing.jobs[0]).simplified();
  // Each pair spans one of the typed breaks: LF, CR LF and tab.
  for (const char* words : {"Opener then", "break last", "tip slow"})
    EXPECT_TRUE(printed.contains(QLatin1String(words))) << words << " in: " << printed.toStdString();
}

TEST_F(LibraryPage, AnotherPageShownLaterReplacesTheTable) {
  // Answers the print dialog that the library page brings up, so no real one waits for a user.
  test::PdfPrinting printing{folder.file(QStringLiteral("\\printed"))};
  printLibrary(20);
  ASSERT_TRUE(page()->isVisible());
  folder.write(QStringLiteral("\\cuesheets\\round.htm"),
               "<html><head><title>Waltz Cue</title></head><body>Box step</body></html>");
  cueSheets().ShowSheet(folder.file(QStringLiteral("\\cuesheets\\round.htm")));
  frmSheetWeb* web = cueSheets().loadedWebSheetForm();
  ASSERT_NE(web, nullptr);
  // The form must both drop the table and show the new sheet's own text.
  EXPECT_FALSE(web->brwSheet->isLibraryPageShown());
  EXPECT_TRUE(web->brwSheet->html()->toPlainText().contains(QStringLiteral("Box step")));
}

}  // namespace
}  // namespace brv
