/*
 * Exercises the window that lists the downloaded cue sheets with their dates. loadQfolder reads
 * the cue sheet folder and fills the window, which is then found through
 * onlineState().cueSheetLibrary; a later call refills the same window, so files have to be written
 * before the listing that should show them. Simulated mouse events then reach the header, which
 * sorts, and the rows, where a click remembers the row that a double click opens; opened sheets
 * are collected in sheetsShown. Going on to the download window closes the list.
 */
#include "online/frm_cue_sheet_library.h"

#include "frame/frame_state.h"
#include "online/cue_sheet_folder.h"
#include "online/frm_ftp_filelist.h"
#include "online/online_downloads.h"
#include "online_fixture.h"

#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace brv {
namespace {

class CueSheetLibraryTest : public test::OnlineFixture {
 protected:
  // Sets the modification time after writing, since the write itself would stamp the file with the
  // present time. That time is what the list shows as the date. ReadWrite opens the file without
  // emptying it.
  void put(const QString& name, const QDateTime& written) {
    const QString literal = QStringLiteral("\\cuesheets\\") + name;
    program.write(literal, "sheet");
    QFile file(program.file(literal));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
  }

  frmCueSheetLibrary* open() {
    loadQfolder();
    return onlineState().cueSheetLibrary.data();
  }

  static QStringList dates(frmCueSheetLibrary* w) {
    QStringList out;
    for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i)
      out.append(w->ListView1->topLevelItem(i)->text(1));
    return out;
  }

  // Clicks the middle of a column's header. The coordinates belong to the header's viewport, so
  // the click goes there too; a section starting at 200 and 100 wide is hit at x = 250, away from
  // the edges where a press could resize it.
  static void clickHeader(frmCueSheetLibrary* w, int column) {
    QHeaderView* header = w->ListView1->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }

  static QPoint rowCentre(frmCueSheetLibrary* w, int row) {
    return w->ListView1->visualItemRect(w->ListView1->topLevelItem(row)).center();
  }
};

TEST_F(CueSheetLibraryTest, DateTextsAreMonthDayYearHourMinute) {
  struct Case {
    QDateTime when;
    const char* text;
  };
  // Seconds are cut off, not rounded, so 10:10:59 shows as 10:10, and the hours run from 00 to 23.
  for (const Case& c : {Case{QDateTime(QDate(2006, 10, 10), QTime(10, 10, 59)), "10/10/2006 10:10"},
                        Case{QDateTime(QDate(2006, 3, 5), QTime(9, 5)), "03/05/2006 09:05"},
                        Case{QDateTime(QDate(2006, 3, 7), QTime(14, 5)), "03/07/2006 14:05"},
                        Case{QDateTime(QDate(2026, 12, 31), QTime(0, 0)), "12/31/2026 00:00"}}) {
    EXPECT_EQ(downloadDateText(c.when), QString::fromLatin1(c.text));
  }
  EXPECT_EQ(make2digits(0), QStringLiteral("00"));
  EXPECT_EQ(make2digits(9), QStringLiteral("09"));
  EXPECT_EQ(make2digits(10), QStringLiteral("10"));
  EXPECT_EQ(make2digits(-1), QStringLiteral("-1"));
  // The shown text would sort by month first. Turned into year, month, day, hour, minute and 00
  // for the seconds, plain text order is time order; text that is no date gives an empty string.
  EXPECT_EQ(sortableDateText(QStringLiteral("03/07/2006 14:05")), QStringLiteral("20060307140500"));
  EXPECT_EQ(sortableDateText(QStringLiteral("not a date")), QString());
}

TEST_F(CueSheetLibraryTest, ListsEveryFileWithItsDateInTwoColumnsEachTime) {
  put(QStringLiteral("ESP-101.rtf"), QDateTime(QDate(2006, 10, 10), QTime(10, 10)));
  put(QStringLiteral("Hash.pdf"), QDateTime(QDate(2006, 3, 5), QTime(9, 5)));
  QDir().mkpath(program.file(QStringLiteral("\\cuesheets\\sub")));
  frmCueSheetLibrary* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("BRV Cue Sheet Library"));
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "it would hide a dialog's buttons";
  QStringList rows = w->rowNames();
  rows.sort();
  EXPECT_EQ(rows, (QStringList{QStringLiteral("ESP-101.rtf"), QStringLiteral("Hash.pdf")}));
  QStringList shown = dates(w);
  shown.sort();
  EXPECT_EQ(shown,
            (QStringList{QStringLiteral("03/05/2006 09:05"), QStringLiteral("10/10/2006 10:10")}));
  EXPECT_FALSE(w->pctLoad->isVisible());
  EXPECT_EQ(w->ListView1->y(), 15) << "back at its place once listed";

  // The second listing must replace rows and columns in the same window; appending would give four
  // of each.
  loadQfolder();
  EXPECT_EQ(onlineState().cueSheetLibrary.data(), w);
  EXPECT_EQ(w->ListView1->columnCount(), 2);
  EXPECT_EQ(w->ListView1->headerItem()->text(0), QStringLiteral("Name"));
  EXPECT_EQ(w->ListView1->headerItem()->text(1), QStringLiteral("Date Downloaded"));
  EXPECT_EQ(w->rowNames().size(), 2);
}

TEST_F(CueSheetLibraryTest, AnEmptyOrMissingFolderGivesAnEmptyList) {
  frmCueSheetLibrary* w = open();
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
  EXPECT_EQ(w->ListView1->columnCount(), 2);
  EXPECT_FALSE(w->pctLoad->isVisible());
  QDir(program.file(QStringLiteral("\\cuesheets"))).removeRecursively();
  loadQfolder();
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
  EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(CueSheetLibraryTest, NameClicksAlternateAndDateClicksSortByTime) {
  // By name the files run A, b, c and by time c, b, A. Sorted as shown text the dates would give
  // A, c, b (01/02, 06/01, 12/31), so an ascending date click proves that the time is compared.
  put(QStringLiteral("b.rtf"), QDateTime(QDate(2005, 12, 31), QTime(23, 0)));
  put(QStringLiteral("A.pdf"), QDateTime(QDate(2006, 1, 2), QTime(8, 0)));
  put(QStringLiteral("c.doc"), QDateTime(QDate(2004, 6, 1), QTime(12, 0)));
  frmCueSheetLibrary* w = open();
  const QStringList datesBefore = [&] {
    QStringList d = dates(w);
    d.sort();
    return d;
  }();

  clickHeader(w, 0);  // a fresh list counts as sorted by name, ascending
  EXPECT_EQ(w->rowNames(), (QStringList{"c.doc", "b.rtf", "A.pdf"}));
  EXPECT_EQ(w->headerIcon(0), QStringLiteral("desc"));
  clickHeader(w, 0);
  EXPECT_EQ(w->rowNames(), (QStringList{"A.pdf", "b.rtf", "c.doc"}));
  EXPECT_EQ(w->headerIcon(0), QStringLiteral("asc"));

  clickHeader(w, 1);  // the order turns over: descending
  // The rows stand as they did before the click, since newest first happens to equal names
  // ascending; the header icons show that the sort column changed.
  EXPECT_EQ(w->rowNames(), (QStringList{"A.pdf", "b.rtf", "c.doc"}));
  EXPECT_EQ(w->headerIcon(1), QStringLiteral("desc"));
  EXPECT_EQ(w->headerIcon(0), QString());
  clickHeader(w, 1);
  EXPECT_EQ(w->rowNames(), (QStringList{"c.doc", "b.rtf", "A.pdf"}));
  EXPECT_EQ(w->headerIcon(1), QStringLiteral("asc"));
  QStringList datesAfter = dates(w);
  datesAfter.sort();
  EXPECT_EQ(datesAfter, datesBefore) << "the shown dates are unchanged by the sort";

  clickHeader(w, 0);  // after a date sort, name order starts ascending
  EXPECT_EQ(w->rowNames(), (QStringList{"A.pdf", "b.rtf", "c.doc"}));
  EXPECT_EQ(w->headerIcon(0), QStringLiteral("asc"));
  EXPECT_EQ(w->headerIcon(1), QString());

  // A date text that is no date sorts as empty: first when ascending.
  w->ListView1->topLevelItem(2)->setText(1, QStringLiteral("garbled"));  // c.doc
  clickHeader(w, 1);                                                     // descending
  EXPECT_EQ(w->rowNames().last(), QStringLiteral("c.doc"));
  clickHeader(w, 1);
  EXPECT_EQ(w->rowNames().first(), QStringLiteral("c.doc"));

  // A new listing keeps the sort and brings no header icons.
  loadQfolder();
  EXPECT_EQ(w->headerIcon(1), QString());
  // The rows are rebuilt from the files, so c.doc has its 2004 date back and comes first as the
  // oldest.
  EXPECT_EQ(w->rowNames(), (QStringList{"c.doc", "b.rtf", "A.pdf"}));
}

TEST_F(CueSheetLibraryTest, ADoubleClickOpensTheClickedRowAndNothingBeforeAnyClick) {
  put(QStringLiteral("Hash.pdf"), QDateTime(QDate(2006, 3, 5), QTime(9, 5)));
  put(QStringLiteral("Waltz.rtf"), QDateTime(QDate(2006, 3, 6), QTime(9, 5)));
  frmCueSheetLibrary* w = open();
  QWidget* viewport = w->ListView1->viewport();
  // A spot near the bottom of the list, below the two rows.
  const QPoint empty(5, viewport->height() - 5);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, empty);
  EXPECT_TRUE(sheetsShown.isEmpty());

  const QString name = w->rowNames().at(1);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(w, 1));
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, rowCentre(w, 1));
  ASSERT_EQ(sheetsShown.size(), 1);
  EXPECT_EQ(sheetsShown.first(), frameState().gCueSheetFolder + name);
  // On empty space the row clicked last opens again.
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, empty);
  EXPECT_EQ(sheetsShown.size(), 2);
}

TEST_F(CueSheetLibraryTest, ARowIsDraggedAsItsFileNameAndLeavesWhenTheGridTakesIt) {
  put(QStringLiteral("Hash.pdf"), QDateTime(QDate(2006, 3, 5), QTime(9, 5)));
  frmCueSheetLibrary* w = open();
  QTreeWidgetItem* row = w->ListView1->topLevelItem(0);
  std::unique_ptr<QMimeData> data(w->ListView1->dragData({row}));
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasText());
  EXPECT_EQ(data->text(), QStringLiteral("Hash.pdf"));
  EXPECT_TRUE(w->ListView1->dragEnabled());

  // The click selects the row that the next call takes out of the list; the file on disk stays.
  QTest::mouseClick(w->ListView1->viewport(), Qt::LeftButton, {}, rowCentre(w, 0));
  removeSelectedCueSheetRow();
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
  EXPECT_TRUE(program.exists(QStringLiteral("\\cuesheets\\Hash.pdf")));
  // Double-clicks where the row used to be. A double click on empty space reopens the row clicked
  // last, so the removal must also make the window forget that row.
  QTest::mouseDClick(w->ListView1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(sheetsShown.isEmpty()) << "the removed row no longer opens";
}

TEST_F(CueSheetLibraryTest, TheDownloadButtonClosesTheListBeforeTheDownloadWindowOpens) {
  bool libraryGoneFirst = false;
  // Notes the state of the list window when the script is run with the FTP client. Gone, closing
  // or hidden are all accepted; the null test comes first because the other two follow the
  // pointer. If the script never ran, the flag would stay false and the test would fail.
  script = [&](FakeFtpClient&) {
    libraryGoneFirst = !onlineState().cueSheetLibrary ||
                       onlineState().cueSheetLibrary->unloading() ||
                       !onlineState().cueSheetLibrary->isVisible();
  };
  frmCueSheetLibrary* w = open();
  QTest::mouseClick(w->cmdDowload, Qt::LeftButton);
  EXPECT_TRUE(libraryGoneFirst);
  ASSERT_FALSE(onlineState().ftpFileList.isNull());
  EXPECT_TRUE(onlineState().ftpFileList->isVisible());
  // The closed window may still exist up to here; the pointer has to be null only after this call.
  settle();
  EXPECT_TRUE(onlineState().cueSheetLibrary.isNull());
  EXPECT_FALSE(cueSheetLibraryVisible());
}

}  // namespace
}  // namespace brv
