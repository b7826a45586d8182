/*
 * Drives the song grid window through real clicks, keys and wheel events and checks its rows,
 * labels, current row and the shared state behind them. Each window test puts a small library in
 * place with open(), acts on it, and compares titles in row order or looks a song up with
 * FindGridRow(), which turns a library index into a grid row. The tests cover type filters,
 * sorting by headings, typed search and arrows, wheel scrolling, the highlight, and layout. The
 * suite names are aliases of one fixture, so they share its setup; the heading test alone needs no
 * window.
 */
#include "song_grid_test_support.h"

#include "interfaces/ansi_codec.h"
#include "library/data_operations.h"
#include "library/import_file.h"
#include "library/song_store.h"
#include "library_window/room_links.h"
#include "library_window/song_grid.h"
#include "library_window/song_grid_services.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QWheelEvent>

namespace brv::test {
namespace {

using GridFilters = SongGridTest;
using GridSorting = SongGridTest;
using GridKeys = SongGridTest;
using GridWheel = SongGridTest;
using GridHighlight = SongGridTest;

// The types are spelled in mixed ways on purpose ("hd", "Rd", "CLG"), with one outside the four
// named groups and one empty. The opening sort by title puts library indexes 3, 4, 1, 2, 0, 5 in
// rows 1 to 6.
std::vector<SongRecord> typedLibrary() {
  return {gridSong(QStringLiteral("Sing One"), QStringLiteral("SC")),
          gridSong(QStringLiteral("Hoe Two"), QStringLiteral("hd")),
          gridSong(QStringLiteral("Round Three"), QStringLiteral("Rd")),
          gridSong(QStringLiteral("Clog Four"), QStringLiteral("CLG")),
          gridSong(QStringLiteral("Contra Five"), QStringLiteral("Contra")),
          gridSong(QStringLiteral("Untyped Six"), QString())};
}

// A song changed through the song store is drawn again in its row, whoever changed it.
TEST_F(GridFilters, ASongChangedInTheStoreIsDrawnAgainInItsRow) {
  open(typedLibrary());
  // Song 2 is "Round Three", in row 4. Its new title sorts to the same place, so the row number
  // taken here stays good after the change.
  const int row = grid->FindGridRow(2);
  ASSERT_GT(row, 0);
  songStore().changeSong(2, [](SongRecord& s) { s.Title = QStringLiteral("Round Changed"); });
  EXPECT_EQ(cell(row, kColTitle), QStringLiteral("Round Changed"));
  EXPECT_EQ(cell(grid->FindGridRow(1), kColTitle), QStringLiteral("Hoe Two"));
}

// Many songs changed at once: the grid is filled again from the one notice.
TEST_F(GridFilters, ManySongsChangedInTheStoreAreDrawnAgain) {
  open(typedLibrary());
  songStore().changeAll([](std::vector<SongRecord>& songs) {
    songs[0].Title = QStringLiteral("Sing Changed");
    songs[4].Title = QStringLiteral("Contra Changed");
  });
  EXPECT_EQ(grid->rowCount(), 6);
  // Rows are looked up again after the change, because a refill may place a song elsewhere. Song 1
  // was not touched and shows that the refill kept the others.
  EXPECT_EQ(cell(grid->FindGridRow(0), kColTitle), QStringLiteral("Sing Changed"));
  EXPECT_EQ(cell(grid->FindGridRow(4), kColTitle), QStringLiteral("Contra Changed"));
  EXPECT_EQ(cell(grid->FindGridRow(1), kColTitle), QStringLiteral("Hoe Two"));
}

// Songs added and a library read again are told once each, and the grid fills from that
// notice with the filters and the sort it has.
TEST_F(GridFilters, AddedSongsAndALibraryReadAgainFillTheGridInItsOrderAndFilters) {
  // SaveData and DataFileRead use this path further down, inside the temporary program folder.
  frameState().gDataFile = frameState().path(QStringLiteral("\\library.kel"));
  // Switched off before open(), so the first fill already leaves out "Hoe Two", whose type is
  // stored as "hd".
  startupState().gTypeFilter[QStringLiteral("HD")] = false;  // hoedowns not shown
  open(typedLibrary());
  clickHeading(kColTitle);  // TITLE descending
  ASSERT_EQ(titles(), (QStringList{"Untyped Six", "Sing One", "Round Three", "Contra Five", "Clog Four"}));
  // The spies start after the window is filled, so their counts cover just the import and the
  // later read.
  QSignalSpy added(&songStore(), &SongStore::songsAdded);
  QSignalSpy replaced(&songStore(), &SongStore::libraryReplaced);

  // An import file of three songs, one of them a hoedown.
  const QString imports = folder.path() + QStringLiteral("/imports");
  QDir().mkpath(imports);
  for (const char* name : {"IMP1m.mp3", "IMP2m.mp3", "IMP3v.mp3"}) {
    QFile file(imports + u'/' + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QFile list(imports + QStringLiteral("/songs.imp"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write(toAnsiLines({QStringLiteral("IMP 1:zulu tune:::SC:Plus::120:"), QStringLiteral("IMP 2:hoe new:::HD:Plus::120:"),
                          QStringLiteral("IMP 3:alpha tune:::RD:Phase 2::0:")}));
  // Closing writes the buffered lines to disk before the import opens the same file.
  list.close();
  ReadImportFileFrom(list.fileName());
  ASSERT_EQ(added.size(), 1);
  // The notice carries the index of the first new song and how many were added: six songs were
  // there, so the new ones start at index 6, and there are 3.
  EXPECT_EQ(added[0][0].toInt(), 6);
  EXPECT_EQ(added[0][1].toInt(), 3);
  // Descending order puts "Zulu Tune" first and "Alpha Tune" last. The imported hoedown stays
  // hidden by the filter, yet the library total still counts it: 6 + 3 = 9.
  EXPECT_EQ(titles(), (QStringList{"Zulu Tune", "Untyped Six", "Sing One", "Round Three", "Contra Five", "Clog Four",
                                   "Alpha Tune"}));
  EXPECT_EQ(grid->lblSongCountLabel->text(), QStringLiteral("Total Songs In Library: 9"));

  // The library file now holds other songs than those in memory; reading it shows them.
  const std::vector<SongRecord> kept = libraryState().gSongs;
  // The other songs are put in memory just long enough to be saved, then the old nine are put
  // back. Without that, a read that did nothing would still leave the expected songs in memory.
  libraryState().gSongs = {gridSong(QStringLiteral("Echo")), gridSong(QStringLiteral("Hoe Again"), QStringLiteral("HD")),
                           gridSong(QStringLiteral("Kilo"), QStringLiteral("RD"))};
  SaveData(frameState().gDataFile);
  libraryState().gSongs = kept;
  DataFileRead(frameState().gDataFile);
  EXPECT_EQ(replaced.size(), 1);
  // A library read again is not reported as added songs, so this count stays at the import's one.
  EXPECT_EQ(added.size(), 1);
  // Filter and descending sort outlive the replacement: "Hoe Again" is hidden and "Kilo" comes
  // before "Echo", while the total below counts 3.
  EXPECT_EQ(titles(), (QStringList{"Kilo", "Echo"}));
  EXPECT_EQ(grid->lblSongCountLabel->text(), QStringLiteral("Total Songs In Library: 3"));
  ASSERT_GE(grid->currentRow(), 1);
  EXPECT_EQ(grid->listTracks->count(), 1);  // the current row's song is listed beside the grid
}

// Ticks one type box at a time and checks that its songs alone appear, then that unticking it
// brings the placeholder back.
TEST_F(GridFilters, EachTypeBoxShowsItsGroup) {
  open(typedLibrary());
  EXPECT_EQ(grid->rowCount(), 6);
  EXPECT_EQ(cell(grid->FindGridRow(3), kColType), QStringLiteral("Clog"));
  // The library record itself now holds "Clog" where the test gave "CLG", so the rewritten type is
  // not just a matter of display.
  EXPECT_EQ(libraryState().gSongs[3].SongType, QStringLiteral("Clog"));

  // Free the type boxes, then keep one group at a time.
  QTest::mouseClick(grid->chkShowAll, Qt::LeftButton);
  // The order matters: Case::box is an index into this array.
  QCheckBox* boxes[] = {grid->chkSC, grid->chkHD, grid->chkRD, grid->chkCLOG, grid->chkOther};
  for (QCheckBox* b : boxes) ASSERT_TRUE(b->isEnabled());
  struct Case {
    int box;
    QStringList shown;
  };
  const Case cases[] = {{0, {QStringLiteral("Sing One")}},
                        {1, {QStringLiteral("Hoe Two")}},
                        {2, {QStringLiteral("Round Three")}},
                        {3, {QStringLiteral("Clog Four")}},
                        {4, {QStringLiteral("Contra Five"), QStringLiteral("Untyped Six")}}};
  // Unticking the last of the five boxes leaves nothing to show and brings up a message, which
  // needs an answer. It is cleared afterwards so that the count below starts from 0.
  msgs.answer(MsgResult::Ok);
  for (QCheckBox* b : boxes) QTest::mouseClick(b, Qt::LeftButton);  // all off
  msgs.clear();
  for (const Case& c : cases) {
    QTest::mouseClick(boxes[c.box], Qt::LeftButton);
    EXPECT_EQ(titles(), c.shown) << c.box;
    // The shown count follows the filter while the library total stays at 6. The last case shows
    // 2, since "Contra" and an empty type both belong to the Other box.
    EXPECT_EQ(grid->lblFilteredSongsLabel->text(),
              QStringLiteral("Total Songs Shown (after Filtering): %1").arg(c.shown.size()));
    EXPECT_EQ(grid->lblSongCountLabel->text(), QStringLiteral("Total Songs In Library: 6"));
    QTest::mouseClick(boxes[c.box], Qt::LeftButton);
    EXPECT_EQ(titles(), QStringList{kAllSongsFiltered});
  }
  // Each of the five rounds empties the grid once, by its second click; the first click, which
  // shows songs, adds no message.
  EXPECT_EQ(msgs.count(), 5);  // the placeholder's message once per fill

  // "Show All Types" ticks them all again and locks them.
  QTest::mouseClick(grid->chkShowAll, Qt::LeftButton);
  EXPECT_EQ(grid->rowCount(), 6);
  for (QCheckBox* b : boxes) {
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(b->isEnabled());
  }
}

// Empties the grid through the filters and checks what is switched off with it: the buttons, the
// menu signal and the counts.
TEST_F(GridFilters, AllFilteredShowsThePlaceholderRowAndItsMessageOnce) {
  std::vector<SongRecord> songs = typedLibrary();
  // One song has a cue sheet, so the count of 0 further down can come only from counting shown
  // songs, not the library.
  songs[0].CueSheet = QStringLiteral("/sheets/one.txt");
  open(std::move(songs));
  QSignalSpy menu(grid.get(), &frmSongGrid::addToPlaylistEnabled);
  QTest::mouseClick(grid->chkShowAll, Qt::LeftButton);
  for (QCheckBox* b : {grid->chkSC, grid->chkHD, grid->chkRD, grid->chkCLOG}) QTest::mouseClick(b, Qt::LeftButton);
  // With four boxes off, "Contra Five" and "Untyped Six" are still shown, so no message is due
  // yet.
  EXPECT_EQ(msgs.count(), 0);
  QTest::mouseClick(grid->chkOther, Qt::LeftButton);

  ASSERT_EQ(msgs.count(), 1);
  EXPECT_EQ(msgs.shown()[0].text, kAllSongsFilteredMessage);
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(cell(1, kColTitle), kAllSongsFiltered);
  // The placeholder carries the index text "-1", which tells it from a song's row and from the
  // blank row of an empty library, whose index text is empty.
  EXPECT_EQ(grid->indexText(1), QStringLiteral("-1"));
  // Grid rows start at 1, so 0 means that the song has no row.
  EXPECT_EQ(grid->FindGridRow(0), 0);
  EXPECT_FALSE(grid->cmdLoadTrack->isEnabled());
  EXPECT_FALSE(grid->cmdAddTrackToPList->isEnabled());
  EXPECT_FALSE(grid->cmdViewSheet->isEnabled());
  // The fills before this one may have sent the signal too; the last value is the one that holds.
  EXPECT_EQ(menu.last().at(0).toBool(), false);
  EXPECT_EQ(grid->lblFilteredSongsLabel->text(), QStringLiteral("Total Songs Shown (after Filtering): 0"));
  EXPECT_EQ(grid->lblTotalCueSheets->text(), QStringLiteral("Songs with Cue Sheets: 0"));

  // A heading click with SHIFT leaves the placeholder and the key list alone.
  clickHeading(kColTitle, Qt::ShiftModifier);
  EXPECT_EQ(titles(), QStringList{kAllSongsFiltered});
  EXPECT_TRUE(libraryState().gSortKeys.isEmpty());
}

// No songs at all is a different case from all songs filtered out: the row is blank, its index
// text is empty and no message appears.
TEST_F(GridFilters, AnEmptyLibraryShowsOneBlankRowWithoutAMessage) {
  open({});
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(cell(1, kColTitle), QString());
  EXPECT_EQ(grid->indexText(1), QString());
  EXPECT_EQ(msgs.count(), 0);
  EXPECT_EQ(grid->lblSongCountLabel->text(), QStringLiteral("Total Songs In Library: 0"));
  EXPECT_EQ(grid->lblFilteredSongsLabel->text(), QStringLiteral("Total Songs Shown (after Filtering): 0"));
  EXPECT_EQ(grid->lblTotalCueSheets->text(), QStringLiteral("Songs with Cue Sheets: 0"));
  EXPECT_EQ(grid->listTracks->count(), 0);
}

// Ticking a type while a key list from a SHIFT sort is in force asks first. The test answers No
// and then Yes, and checks that box, filter, rows and key list agree each time.
TEST_F(GridFilters, NoToTheSortWarningLeavesBoxAndFilterInAgreement) {
  open(typedLibrary());
  QTest::mouseClick(grid->chkShowAll, Qt::LeftButton);
  QTest::mouseClick(grid->chkHD, Qt::LeftButton);  // unticking never asks
  EXPECT_EQ(msgs.count(), 0);
  // The SHIFT click fills gSortKeys; without a key list the tick below would have nothing to warn
  // about.
  clickHeading(kColTitle, Qt::ShiftModifier);
  ASSERT_FALSE(libraryState().gSortKeys.isEmpty());
  const QStringList before = titles();

  msgs.answer(MsgResult::No);
  QTest::mouseClick(grid->chkHD, Qt::LeftButton);
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("Warning"));
  EXPECT_EQ(msgs.shown()[0].buttons, MsgButtons::YesNo);
  // After No the tick is taken back, the filter stays false, and both the row order and the key
  // list are kept.
  EXPECT_FALSE(grid->chkHD->isChecked());
  EXPECT_FALSE(startupState().gTypeFilter.value(QStringLiteral("HD")));
  EXPECT_EQ(titles(), before);
  EXPECT_FALSE(libraryState().gSortKeys.isEmpty());

  msgs.answer(MsgResult::Yes);
  QTest::mouseClick(grid->chkHD, Qt::LeftButton);
  EXPECT_TRUE(grid->chkHD->isChecked());
  EXPECT_TRUE(startupState().gTypeFilter.value(QStringLiteral("HD")));
  // Yes gives up the key list in exchange for the hoedown, so all six songs are shown again.
  EXPECT_TRUE(libraryState().gSortKeys.isEmpty());
  EXPECT_EQ(grid->rowCount(), 6);
}

// Ticking Show All would have to tick RD, which asks because of the key list. After No, Show All
// must not stay ticked over a type that is still hidden, and the boxes must remain usable.
TEST_F(GridFilters, ShowAllStaysOffWhenATypeWasRefused) {
  open(typedLibrary());
  QTest::mouseClick(grid->chkShowAll, Qt::LeftButton);
  QTest::mouseClick(grid->chkRD, Qt::LeftButton);
  clickHeading(kColType, Qt::ShiftModifier);
  msgs.answer(MsgResult::No);
  QTest::mouseClick(grid->chkShowAll, Qt::LeftButton);
  EXPECT_FALSE(grid->chkRD->isChecked());
  EXPECT_FALSE(grid->chkShowAll->isChecked());
  EXPECT_TRUE(grid->chkRD->isEnabled());
}

std::vector<SongRecord> sortLibrary() {
  // "alpha" is in lower case so that the title order shows case being ignored: by character code
  // it would come after "Charlie".
  std::vector<SongRecord> songs = {gridSong(QStringLiteral("Bravo"), QStringLiteral("SC")),
                                   gridSong(QStringLiteral("alpha"), QStringLiteral("HD")),
                                   gridSong(QStringLiteral("Charlie"), QStringLiteral("RD"))};
  songs[0].PartNo = QStringLiteral("RR 2");
  songs[1].PartNo = QStringLiteral("ESP 9");
  songs[2].PartNo = QStringLiteral("ARK 1");
  songs[0].ArtistLast = QStringLiteral("Young");
  songs[1].ArtistLast = QStringLiteral("Adams");
  songs[2].ArtistLast = QStringLiteral("Moss");
  songs[0].Level = QStringLiteral("PLUS");
  songs[1].Level = QStringLiteral("MS");
  songs[2].Level = QStringLiteral("A1");
  songs[0].Occasion = QStringLiteral("Xmas");
  songs[1].Occasion = QStringLiteral("Fall");
  songs[2].Occasion = QStringLiteral("Patriotic");
  songs[0].BPM = 128;
  songs[1].BPM = 96;
  songs[2].BPM = 0;
  // Song 0 has the older date, song 2 the newer, and song 1 is given none, which covers the place
  // of never used songs in both directions.
  songs[0].LastUsed = dateTimeToLastUsed(QDateTime(QDate(2026, 5, 1), QTime(20, 0)));
  songs[2].LastUsed = dateTimeToLastUsed(QDateTime(QDate(2026, 11, 1), QTime(20, 0)));
  songs[0].Comments = QStringLiteral("zesty");
  songs[1].Comments = QStringLiteral("mellow");
  songs[2].Comments = QStringLiteral("");
  return songs;
}

// "Clear Last Used Info": the dates go through the song store, the grid shows them gone
// and its first row becomes the current one.
TEST_F(GridSorting, ClearedDatesAreShownGoneWithTheFirstRowCurrent) {
  open(sortLibrary());
  // The text for "never used" is taken from the song without a date, so the test does not depend
  // on its wording.
  const QString never = cell(grid->FindGridRow(1), kColLastUsed);
  ASSERT_NE(cell(grid->FindGridRow(0), kColLastUsed), never);
  // The highlight is moved off row 1 first; otherwise the check for row 1 at the end would pass
  // even if the refill left it alone.
  grid->RowDarken(3);
  // Clearing changes the records and the refill redraws the window, so they run in this order.
  RoomLinks().clearLastUsedDates();
  programSongGridServices().refillAfterClearingDates();
  for (int row = 1; row <= grid->rowCount(); ++row) EXPECT_EQ(cell(row, kColLastUsed), never) << row;
  for (const SongRecord& song : libraryState().gSongs) EXPECT_EQ(song.LastUsed, 0);
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(titles(), (QStringList{"alpha", "Bravo", "Charlie"}));
}

// Clicks through the headings in turn and checks the order, the active column and the highlight
// after each click.
TEST_F(GridSorting, EveryHeadingSortsItsColumn) {
  open(sortLibrary());
  EXPECT_EQ(titles(), (QStringList{"alpha", "Bravo", "Charlie"}));  // TITLE ascending at start
  struct Case {
    int col;
    QStringList order;
  };
  // The cases depend on their order, as each click starts from the sort the last one left. A click
  // on the column already sorted reverses it; another column starts in its own first direction.
  // For the label, ARK 1, ESP 9, RR 2 give Charlie, alpha, Bravo, and the next click turns that
  // round.
  const Case cases[] = {
      {kColTitle, {"Charlie", "Bravo", "alpha"}},  // the second click on TITLE: descending
      {kColLabel, {"Charlie", "alpha", "Bravo"}},
      {kColLabel, {"Bravo", "alpha", "Charlie"}},
      {kColArtist, {"alpha", "Charlie", "Bravo"}},
      {kColType, {"alpha", "Charlie", "Bravo"}},
      {kColLevel, {"Charlie", "alpha", "Bravo"}},
      {kColTheme, {"alpha", "Charlie", "Bravo"}},
      {kColBPM, {"Charlie", "alpha", "Bravo"}},
      {kColBPM, {"Bravo", "alpha", "Charlie"}},
      {kColLastUsed, {"Charlie", "Bravo", "alpha"}},  // most recent first, never used last
      {kColLastUsed, {"alpha", "Bravo", "Charlie"}},  // never used first, then the oldest
      {kColComments, {"Charlie", "alpha", "Bravo"}},
      {kColTitle, {"alpha", "Bravo", "Charlie"}},
  };
  for (const Case& c : cases) {
    clickHeading(c.col);
    EXPECT_EQ(titles(), c.order) << "column " << c.col;
    EXPECT_EQ(grid->model()->activeColumn(), c.col);
    // headerData() gives the heading as displayed, in brackets while its column is active;
    // heading() gives the bare text.
    EXPECT_EQ(grid->model()->headerData(c.col, Qt::Horizontal).toString(),
              u'[' + grid->model()->heading(c.col) + u']');
    // A sort makes the first row current, whichever song was current before.
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(songGridState().gDarkRow, 1);
  }
  // The closing TITLE click came from another column, so it begins ascending again and does not
  // continue the earlier descending order.
  EXPECT_EQ(songGridState().sort.gSortCol, kColTitle);
  EXPECT_EQ(songGridState().sort.gSortType, kSortGenericAscending);
}

// A plain click on TYPE makes the groups, and a SHIFT click on ARTIST sorts inside each group
// without mixing them.
TEST_F(GridSorting, ShiftClickSortsWithinTheSortColumnAndRefillsKeepIt) {
  std::vector<SongRecord> songs = {gridSong(QStringLiteral("Delta"), QStringLiteral("SC")),
                                   gridSong(QStringLiteral("Alpha"), QStringLiteral("HD")),
                                   gridSong(QStringLiteral("Bravo"), QStringLiteral("SC")),
                                   gridSong(QStringLiteral("Charlie"), QStringLiteral("HD"))};
  songs[0].ArtistLast = QStringLiteral("Abel");
  songs[1].ArtistLast = QStringLiteral("Zeno");
  songs[2].ArtistLast = QStringLiteral("Moss");
  songs[3].ArtistLast = QStringLiteral("Baker");
  open(std::move(songs));
  clickHeading(kColType);
  EXPECT_EQ(titles(), (QStringList{"Alpha", "Charlie", "Bravo", "Delta"}));
  clickHeading(kColArtist, Qt::ShiftModifier);
  EXPECT_EQ(titles(), (QStringList{"Charlie", "Alpha", "Delta", "Bravo"}));
  // The key list holds library indexes in row order. Within HD, Baker (3) comes before Zeno (1);
  // within SC, Abel (0) before Moss (2).
  EXPECT_EQ(libraryState().gSortKeys, QStringLiteral("3,1,0,2"));
  EXPECT_EQ(grid->model()->activeColumn(), kColType);  // a SHIFT click keeps the active column

  // Unticking a type keeps the key-list order for what stays.
  QTest::mouseClick(grid->chkShowAll, Qt::LeftButton);
  QTest::mouseClick(grid->chkSC, Qt::LeftButton);
  // With the SC songs gone, what remains of 3,1,0,2 is 3,1: Charlie, then Alpha, which title order
  // would have reversed.
  EXPECT_EQ(titles(), (QStringList{"Charlie", "Alpha"}));
  // A plain heading click ends the key list.
  clickHeading(kColTitle);
  EXPECT_TRUE(libraryState().gSortKeys.isEmpty());
  EXPECT_EQ(titles(), (QStringList{"Alpha", "Charlie"}));
}

TEST_F(GridSorting, FindGridRowFollowsTheSort) {
  std::vector<SongRecord> songs;
  // Titles run from "Song 7" down to "Song 0", so ascending order reverses the library: index 0 is
  // in row 8 and index 7 in row 1.
  for (int i = 0; i < 8; ++i) songs.push_back(gridSong(QStringLiteral("Song %1").arg(7 - i)));
  open(std::move(songs));
  EXPECT_EQ(grid->FindGridRow(0), 8);
  EXPECT_EQ(grid->FindGridRow(7), 1);
  clickHeading(kColTitle);
  EXPECT_EQ(grid->FindGridRow(0), 1);
  // After the descending sort index i is in row i + 1, so row 5 holds index 4, and looking up 4
  // gives row 5 back.
  EXPECT_EQ(grid->indexText(5), QStringLiteral("4"));
  EXPECT_EQ(grid->FindGridRow(4), 5);
  // An index past the end or below zero finds no row and gives 0.
  EXPECT_EQ(grid->FindGridRow(8), 0);
  EXPECT_EQ(grid->FindGridRow(-1), 0);
}

// Typed letters build up a search text while they follow closely, and a pause starts a new one.
// The test shows 100 ms joining keys and 600 ms parting them; the exact limit is not fixed here.
TEST_F(GridKeys, TypeAheadSearchesTheActiveColumn) {
  open({gridSong(QStringLiteral("Sweet Caroline")), gridSong(QStringLiteral("Swanee")),
        gridSong(QStringLiteral("Apple Jack")), gridSong(QStringLiteral("SW")),
        gridSong(QStringLiteral("Walk Right Back"))});
  grid->Grid->setFocus();
  QTest::keyClick(grid->Grid, Qt::Key_S, Qt::NoModifier);
  clockDouble.advanceMs(100);
  QTest::keyClick(grid->Grid, Qt::Key_W, Qt::NoModifier);
  // "s" and "w" are searched together, whatever their case. "SW" wins over "Swanee" and "Sweet
  // Caroline" because it is the first of the three in title order.
  EXPECT_EQ(cell(grid->currentRow(), kColTitle), QStringLiteral("SW"));
  EXPECT_EQ(songGridState().gDarkRow, grid->currentRow());

  // After a pause each key starts again.
  clockDouble.advanceMs(600);
  QTest::keyClick(grid->Grid, 'w');
  EXPECT_EQ(cell(grid->currentRow(), kColTitle), QStringLiteral("Walk Right Back"));
  clockDouble.advanceMs(600);
  // A space at the start of a search neither moves the row nor counts as typed: if it were kept,
  // the next key would search for " a" and miss "Apple Jack".
  QTest::keyClick(grid->Grid, Qt::Key_Space);
  EXPECT_EQ(cell(grid->currentRow(), kColTitle), QStringLiteral("Walk Right Back"));
  clockDouble.advanceMs(100);
  QTest::keyClick(grid->Grid, 'a');
  EXPECT_EQ(cell(grid->currentRow(), kColTitle), QStringLiteral("Apple Jack"));
  EXPECT_EQ(grid->listTracks->count(), 1);

  // Punctuation clears the typed text.
  QTest::keyClick(grid->Grid, '-');
  EXPECT_EQ(grid->typedText(), QString());

  // In another column.
  libraryState().gSongs[1].Comments = QStringLiteral("zz top");
  clickHeading(kColComments);
  clockDouble.advanceMs(600);
  QTest::keyClicks(grid->Grid, QStringLiteral("z"));
  EXPECT_EQ(cell(grid->currentRow(), kColTitle), QStringLiteral("Swanee"));
}

TEST_F(GridKeys, ArrowsMoveTheActiveColumnUnlessASongPlays) {
  open({gridSong(QStringLiteral("A")), gridSong(QStringLiteral("B"))});
  grid->Grid->setFocus();
  EXPECT_EQ(grid->model()->activeColumn(), kColTitle);
  QTest::keyClick(grid->Grid, Qt::Key_Left);
  // TITLE is the leftmost stop, so Left stays there.
  EXPECT_EQ(grid->currentColumn(), kColTitle);
  QTest::keyClick(grid->Grid, Qt::Key_Right);
  QTest::keyClick(grid->Grid, Qt::Key_Right);
  EXPECT_EQ(grid->currentColumn(), kColArtist);
  EXPECT_EQ(grid->model()->activeColumn(), kColArtist);
  EXPECT_EQ(songGridState().gActiveCol, kColArtist);
  // Ten presses are more than there are columns left; the movement stops at COMMENTS and does not
  // wrap round.
  for (int i = 0; i < 10; ++i) QTest::keyClick(grid->Grid, Qt::Key_Right);
  EXPECT_EQ(grid->currentColumn(), kColComments);

  playerState().gPlaying = true;
  // While a song plays the grid leaves its column alone on an arrow key, so COMMENTS stays
  // current.
  QTest::keyClick(grid->Grid, Qt::Key_Left);
  EXPECT_EQ(grid->currentColumn(), kColComments);
  playerState().gPlaying = false;

  // Up and down move the row and its highlight and side panel.
  QTest::keyClick(grid->Grid, Qt::Key_Down);
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_EQ(songGridState().gDarkRow, 2);
  // highlightRow() counts from 0 in the model while gDarkRow counts from 1, so both name the
  // second row.
  EXPECT_EQ(grid->model()->highlightRow(), 1);
}

// Sends a wheel event straight to the widget and returns once it is handled, so the result can be
// read at once. The delta is in angle units, 120 to a notch, negative to scroll down.
void wheel(QWidget* target, int delta, Qt::KeyboardModifiers mods = {}) {
  const QPointF at(20, 20);
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

TEST_F(GridWheel, ANotchMovesTheTopRowByAPageAtLeastTen) {
  std::vector<SongRecord> songs;
  // The numbers are padded to two digits so that text order is number order; unpadded, "Song 10"
  // could come before "Song 2".
  for (int i = 0; i < 40; ++i) songs.push_back(gridSong(QStringLiteral("Song %1").arg(i, 2, 10, QChar(u'0'))));
  open(std::move(songs));
  QWidget* viewport = grid->Grid->viewport();
  // A page is the grid's height measured in heading heights, with ten as the floor. A 400-pixel
  // grid with a 25-pixel heading would give 16, so one notch leads from row 1 to row 17.
  const int step = std::max(10, grid->Grid->height() / grid->Grid->horizontalHeader()->height());
  EXPECT_EQ(grid->topRow(), 1);
  wheel(viewport, -120);
  EXPECT_EQ(grid->topRow(), 1 + step);
  wheel(viewport, -120, Qt::ControlModifier);  // Ctrl changes nothing
  EXPECT_EQ(grid->topRow(), 1 + 2 * step);
  wheel(viewport, 120, Qt::ControlModifier);
  EXPECT_EQ(grid->topRow(), 1 + step);
  for (int i = 0; i < 5; ++i) wheel(viewport, 120);
  EXPECT_EQ(grid->topRow(), 1);  // never above the first row

  // A touchpad's small steps count once they make a notch.
  wheel(viewport, -40);
  wheel(viewport, -40);
  EXPECT_EQ(grid->topRow(), 1);
  wheel(viewport, -40);
  EXPECT_EQ(grid->topRow(), 1 + step);

  // Ten notches of at least ten rows go well past 40 songs, so the scroll bar stops at its end.
  for (int i = 0; i < 10; ++i) wheel(viewport, -120);
  EXPECT_LE(grid->topRow(), 40);
  EXPECT_EQ(grid->Grid->verticalScrollBar()->value(), grid->Grid->verticalScrollBar()->maximum());
}

TEST_F(GridWheel, AShortWindowStillMovesTenRows) {
  std::vector<SongRecord> songs;
  for (int i = 0; i < 60; ++i) songs.push_back(gridSong(QStringLiteral("Song %1").arg(i)));
  open(std::move(songs));
  // The handler is called directly here, with the wheel delta as its second argument.
  grid->MouseWheel(0, -120, 0, 0);
  EXPECT_GE(grid->topRow(), 11);
  // At 60 pixels the grid holds fewer than ten heading heights, so the floor of ten applies. Two
  // notches up stop at row 1, and one down gives 1 + 10 = 11.
  grid->Grid->setFixedHeight(60);
  grid->MouseWheel(0, 120, 0, 0);
  grid->MouseWheel(0, 120, 0, 0);
  grid->MouseWheel(0, -120, 0, 0);
  EXPECT_EQ(grid->topRow(), 11);
}

TEST_F(GridHighlight, MovingTheSelectionRedrawsOnlyTheOldAndTheNewRow) {
  std::vector<SongRecord> songs;
  for (int i = 0; i < 500; ++i) songs.push_back(gridSong(QStringLiteral("Song %1").arg(i, 3, 10, QChar(u'0'))));
  open(std::move(songs));
  QSignalSpy changed(grid->model(), &QAbstractItemModel::dataChanged);
  clickCell(3, kColArtist);
  QSet<int> rows;
  // A notice covers a range of rows, so each range is expanded. A redraw of the whole table would
  // put 500 rows in the set.
  for (const QList<QVariant>& args : changed)
    for (int r = args.at(0).toModelIndex().row(); r <= args.at(1).toModelIndex().row(); ++r)
      rows.insert(r);
  // These are model rows: 0 is the row highlighted after opening, 2 is grid row 3, just clicked.
  EXPECT_EQ(rows, (QSet<int>{0, 2}));
  EXPECT_EQ(grid->model()->highlightRow(), 2);
  EXPECT_EQ(grid->model()->data(grid->model()->index(2, kColTitle), Qt::BackgroundRole)
                .value<QBrush>().color(),
            QColor(25, 25, 113));
  // An invalid value means that the model sets no background of its own for the row, so the old
  // highlight is gone.
  EXPECT_FALSE(grid->model()->data(grid->model()->index(0, kColTitle), Qt::BackgroundRole).isValid());
  // A click makes the clicked column active and column 1 current.
  EXPECT_EQ(grid->model()->activeColumn(), kColArtist);
  EXPECT_EQ(grid->currentColumn(), kColTitle);
  EXPECT_EQ(songGridState().gDarkRow, 3);
}

using GridLayout = SongGridTest;

TEST_F(GridLayout, TheWindowKeepsItsSmallestSizeAndColumnsKeepTheirShares) {
  open({gridSong(QStringLiteral("A"))});
  grid->resize(100, 100);
  EXPECT_EQ(grid->size(), grid->minimumSize());
  // A pixel is 15 twips at 96 dots per inch: 7500 / 15 = 500 and 6000 / 15 = 400.
  EXPECT_GE(grid->width(), 500);  // 7500 by 6000 twips at the least
  EXPECT_GE(grid->height(), 400);

  grid->resize(grid->minimumWidth() + 50, 450);
  QApplication::processEvents();
  const int before = grid->Grid->columnWidth(kColTitle);
  const int total = grid->Grid->width();
  grid->resize(grid->minimumWidth() + 350, 450);
  QApplication::processEvents();
  // The grid must really have grown, or the comparison of shares below would prove nothing.
  EXPECT_GT(grid->Grid->width(), total);
  EXPECT_NEAR(grid->Grid->columnWidth(kColTitle) / double(grid->Grid->width()),
              before / double(total), 0.01);
  // The panel under the grid follows the window's bottom and right edges.
  EXPECT_GT(grid->fmeSong->y(), grid->Grid->geometry().bottom());
  // right() is the last pixel inside the panel, and the window's last pixel is width - 1, so this
  // leaves a margin of 16 pixels.
  EXPECT_EQ(grid->fmeSong->geometry().right(), grid->width() - 17);
}

// The active column's brackets show however narrow its column is; plain headings and
// headings that fit are left alone.
TEST(GridHeading, AnActiveHeadingIsCutInsideItsBrackets) {
  QFont bold;
  bold.setBold(true);
  const QFontMetrics fm(bold);
  const QString active = QStringLiteral("[DANCE LISTS]");
  // The widths are measured from the font in use, so the cases hold on any machine: an exact fit,
  // one pixel short, room for about two letters, no room, and a plain heading that is too wide but
  // has no brackets to protect.
  struct Case {
    QString heading;
    int room;
    bool cut;
  } cases[] = {
      {active, fm.horizontalAdvance(active), false},
      {active, fm.horizontalAdvance(active) - 1, true},
      {active, fm.horizontalAdvance(QStringLiteral("[DA]")), true},
      {active, 0, true},
      {QStringLiteral("DANCE LISTS"), 10, false},
  };
  for (const Case& c : cases) {
    const QString shown = fitActiveHeading(c.heading, fm, c.room);
    if (!c.cut) {
      EXPECT_EQ(shown, c.heading) << c.room;
      continue;
    }
    EXPECT_TRUE(shown.startsWith(u'[') && shown.endsWith(u']')) << shown.toStdString();
    EXPECT_NE(shown, c.heading);
    // Both brackets are kept even with no room at all, so the result can be wider than the room;
    // the width is checked only where the brackets themselves fit.
    if (c.room > fm.horizontalAdvance(QStringLiteral("[]"))) {
      EXPECT_LE(fm.horizontalAdvance(shown), c.room) << shown.toStdString();
    }
  }
}

TEST_F(GridLayout, RightClickAndTheHelpPanel) {
  open({gridSong(QStringLiteral("A")), gridSong(QStringLiteral("B"))});
  QSignalSpy menu(grid.get(), &frmSongGrid::contextMenuRequested);
  QTest::mouseClick(grid->Grid->viewport(), Qt::RightButton, {}, cellCentre(2, kColTitle));
  EXPECT_EQ(menu.count(), 1);
  // A right click also selects: the row under the pointer becomes current and highlighted, so the
  // menu applies to the row that was clicked.
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_EQ(songGridState().gDarkRow, 2);

  EXPECT_FALSE(grid->pctInfo->isVisible());
  // The link signals are emitted by hand, which avoids having to find the link's position inside
  // the label. One label opens the panel and the other closes it.
  emit grid->lblWhat->linkActivated(QStringLiteral("#"));
  EXPECT_TRUE(grid->pctInfo->isVisible());
  emit grid->Label2->linkActivated(QStringLiteral("#"));
  EXPECT_FALSE(grid->pctInfo->isVisible());

  // No pop-up over the placeholder row.
  QTest::mouseClick(grid->chkShowAll, Qt::LeftButton);
  // Both songs are of type SC, so unticking that one box is enough to leave the placeholder row.
  QTest::mouseClick(grid->chkSC, Qt::LeftButton);
  QTest::mouseClick(grid->Grid->viewport(), Qt::RightButton, {}, cellCentre(1, kColTitle));
  EXPECT_EQ(menu.count(), 1);
}

}  // namespace
}  // namespace brv::test
