/*
 * Drives the song grid window with mouse and key events and checks what it passes on to the
 * player, the playlist, the sheet viewer and its settings file. The three suite names are aliases
 * of one fixture, whose log records outgoing calls as text in the order they came and whose msgs
 * collects the message boxes. A test first puts songs into the library, then opens the grid, and
 * creates on disk the files that a load should find. Songs, player state and settings path are
 * shared program state, so a test sets what it depends on before it acts.
 */
#include "song_grid_test_support.h"

#include "frame/grid_settings.h"
#include "interfaces/file_store.h"
#include "library/library_hooks.h"
#include "library/song_store.h"
#include "library_window/song_grid.h"
#include "library_window/song_grid_services.h"
#include "player/player_neighbours.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace brv::test {
namespace {

using GridLoading = SongGridTest;
using GridHandOffs = SongGridTest;
using GridWindow = SongGridTest;

// A user's double-click: a click, then the second press that makes it a double one.
void doubleClick(QListWidget* list, QListWidgetItem* item) {
  // visualItemRect() answers in the viewport's coordinates, so the events go to the viewport and
  // not to the list itself.
  const QPoint at = list->visualItemRect(item).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Two songs with different types, so that the SC and HD boxes can hide them separately. Alpha has
// three tracks and a cue sheet; Bravo has no sheet and shows a single track.
std::vector<SongRecord> loadLibrary() {
  std::vector<SongRecord> songs = {
      gridSong(QStringLiteral("Alpha"), QStringLiteral("SC"),
               {QStringLiteral("Called"), QStringLiteral("Instrumental"), QStringLiteral("Harmony")}),
      gridSong(QStringLiteral("Bravo"), QStringLiteral("HD"))};
  // The blanks at both ends tell two paths apart: loading with the sheet trims them, while the
  // view button passes the text on as stored.
  songs[0].CueSheet = QStringLiteral("  c:\\sheets\\alpha.txt ");
  songs[0].AutoSheet = -1;
  return songs;
}

TEST_F(GridLoading, ADoubleClickLoadsTheFirstTrackOfTheRow) {
  std::vector<SongRecord> songs = loadLibrary();
  open(songs);
  // A load checks that the track's file exists, so all three are made; whichever track were
  // picked, the log would show it.
  for (const TrackRecord& t : songs[0].Tracks) makeFile(t.FileName);
  EXPECT_EQ(grid->listTracks->count(), 3);
  EXPECT_EQ(grid->listTracks->item(1)->text(), QStringLiteral("Instrumental"));
  EXPECT_EQ(grid->listTracks->currentRow(), 0);
  // The list stands on the third track, yet the double-click on the row must load track 0.
  grid->listTracks->setCurrentRow(2);
  playerState().gPlaying = true;

  // A user's double-click on the artist: a click, then the second press.
  clickCell(1, kColArtist);
  QTest::mouseDClick(grid->Grid->viewport(), Qt::LeftButton, {}, cellCentre(1, kColArtist));
  EXPECT_FALSE(playerState().gPlaying);
  // The heading marker is back on the column the rows are sorted by.
  EXPECT_EQ(songGridState().gActiveCol, kColTitle);
  EXPECT_EQ(grid->model()->headerData(kColTitle, Qt::Horizontal).toString(), QStringLiteral("[TITLE]"));
  EXPECT_EQ(grid->model()->headerData(kColArtist, Qt::Horizontal).toString(), QStringLiteral("ARTIST"));
  EXPECT_EQ(playerState().gCurSong, 0);
  EXPECT_EQ(playerState().gCurTrack, 0);
  EXPECT_FALSE(playerState().gNoTrackLoaded);
  // Comparing the whole log also proves that there was one load and no other call.
  EXPECT_EQ(log.calls(), QStringList{QStringLiteral("Load(") + localPath(songs[0].Tracks[0].FileName) +
                                     QStringLiteral("|Alpha - Called)")});
  EXPECT_EQ(msgs.count(), 0);
}

TEST_F(GridLoading, TheLoadButtonAndTheTrackListLoadTheSelectedTrack) {
  std::vector<SongRecord> songs = loadLibrary();
  open(songs);
  // Just the second track gets a file, so loading the first by mistake would end in a message
  // instead of a log entry. The sheet is made under its trimmed name, the one the load looks for.
  makeFile(songs[0].Tracks[1].FileName);
  makeFile(songs[0].CueSheet.trimmed());
  EXPECT_TRUE(grid->chkSheet->isEnabled());
  EXPECT_TRUE(grid->chkSheet->isChecked());
  EXPECT_EQ(libraryState().gSongs[0].AutoSheet, 1);  // a stored -1 is kept as 1

  grid->listTracks->setCurrentRow(1);
  playerState().gPlaying = true;
  QTest::mouseClick(grid->cmdLoadTrack, Qt::LeftButton);
  EXPECT_FALSE(playerState().gPlaying);
  EXPECT_EQ(playerState().gCurTrack, 1);
  // The sheet's path with its blanks trimmed opens before the track loads.
  EXPECT_EQ(log.calls(), (QStringList{QStringLiteral("ShowSheet(c:\\sheets\\alpha.txt)"),
                                      QStringLiteral("Load(") + localPath(songs[0].Tracks[1].FileName) +
                                          QStringLiteral("|Alpha - Instrumental)")}));

  // From the track list: no sheet, and a running song is left to end by itself.
  log.clear();
  // Set again because the button's load has just ended playback.
  playerState().gPlaying = true;
  QListWidgetItem* item = grid->listTracks->item(1);
  doubleClick(grid->listTracks, item);
  EXPECT_TRUE(playerState().gPlaying);
  EXPECT_EQ(log.calls(), QStringList{QStringLiteral("Load(") + localPath(songs[0].Tracks[1].FileName) +
                                     QStringLiteral("|Alpha - Instrumental)")});

  // Unticking the box stores it in the song and loads without the sheet.
  log.clear();
  // The box acts on the stored song at once, before a load, so the 0 can be read from the library
  // straight after the click.
  QTest::mouseClick(grid->chkSheet, Qt::LeftButton);
  EXPECT_EQ(libraryState().gSongs[0].AutoSheet, 0);
  QTest::mouseClick(grid->cmdLoadTrack, Qt::LeftButton);
  EXPECT_EQ(log.calls().size(), 1);
  EXPECT_TRUE(log.calls()[0].startsWith(QStringLiteral("Load(")));
}

TEST_F(GridLoading, AMissingFileIsNamedAndNothingChanges) {
  std::vector<SongRecord> songs = loadLibrary();
  open(songs);
  // With two songs in the library, 7 and 3 can't come from a load, so finding them afterwards
  // shows that the refused load left the player's position alone.
  playerState().gCurSong = 7;
  playerState().gCurTrack = 3;
  QTest::mouseDClick(grid->Grid->viewport(), Qt::LeftButton, {}, cellCentre(1, kColTitle));
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_EQ(msgs.texts()[0], QStringLiteral("File ") + localPath(songs[0].Tracks[0].FileName) +
                                 QStringLiteral(" not found!"));
  EXPECT_EQ(playerState().gCurSong, 7);
  EXPECT_EQ(playerState().gCurTrack, 3);
  EXPECT_TRUE(playerState().gNoTrackLoaded);
  EXPECT_TRUE(log.calls().isEmpty());

  // A missing cue sheet is passed over without a word.
  makeFile(songs[0].Tracks[0].FileName);
  msgs.clear();
  QTest::mouseClick(grid->cmdLoadTrack, Qt::LeftButton);
  EXPECT_EQ(msgs.count(), 0);
  ASSERT_EQ(log.calls().size(), 1);
  EXPECT_TRUE(log.calls()[0].startsWith(QStringLiteral("Load(")));
}

TEST_F(GridLoading, ThePlaceholderRowHoldsNoSong) {
  open(loadLibrary());
  // With the types of both songs switched off no row is left to show, and row 1 takes the
  // placeholder text.
  QTest::mouseClick(grid->chkShowAll, Qt::LeftButton);
  QTest::mouseClick(grid->chkSC, Qt::LeftButton);
  QTest::mouseClick(grid->chkHD, Qt::LeftButton);
  ASSERT_EQ(cell(1, kColTitle), kAllSongsFiltered);
  // Counting starts here, so messages from the filter clicks don't mix with those of the
  // double-click.
  msgs.clear();
  QTest::mouseDClick(grid->Grid->viewport(), Qt::LeftButton, {}, cellCentre(1, kColTitle));
  EXPECT_EQ(msgs.count(), 0);  // only a beep
  ASSERT_GT(grid->listTracks->count(), 0);  // the list still shows the last song
  QListWidgetItem* item = grid->listTracks->item(0);
  doubleClick(grid->listTracks, item);
  EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("No song to load!")});
  EXPECT_TRUE(log.calls().isEmpty());
  // Adding without a song row returns before a playlist is started, so not even PLNew is logged.
  grid->ClickAddtoPlayList();
  EXPECT_TRUE(log.calls().isEmpty());
}

TEST_F(GridHandOffs, AddingToThePlaylistStartsOneWhenNoneIsOpen) {
  open(loadLibrary());
  grid->listTracks->setCurrentRow(2);
  QTest::mouseClick(grid->cmdAddTrackToPList, Qt::LeftButton);
  // The new playlist has to exist before the track goes in, and the form is filled before it is
  // shown. Add takes the song and track counted from 0: the third track of the first song is
  // Add(0,2).
  EXPECT_EQ(log.calls(), (QStringList{"PLNew", "Add(0,2)", "FillPlayListForm", "showPlaylistWindow"}));

  log.clear();
  // A playlist name counts as an open playlist, so PLNew drops out. Grid row 2, counted from 1
  // below the heading, is song index 1.
  playlistState().gPLName = QStringLiteral("Saturday");
  clickCell(2, kColTitle);
  QTest::mouseClick(grid->cmdAddTrackToPList, Qt::LeftButton);
  EXPECT_EQ(log.calls(), (QStringList{"Add(1,0)", "FillPlayListForm", "showPlaylistWindow"}));
}

TEST_F(GridHandOffs, SheetButtonsAndFunctionKeys) {
  open(loadLibrary());
  frameState().gInstructionsFile = QStringLiteral("/prog/ReadMeFirst.doc");
  // No sheet file is made in this test: the view button passes the path on without the existence
  // check that a load makes.
  QTest::mouseClick(grid->cmdViewSheet, Qt::LeftButton);
  QTest::mouseClick(grid->cmdPrint, Qt::LeftButton);
  grid->Grid->setFocus();
  // The two keys go to different widgets on purpose: they must work whether the grid or the track
  // list has the focus.
  QTest::keyClick(grid->Grid, Qt::Key_F11);
  QTest::keyClick(grid->listTracks, Qt::Key_F12);
  EXPECT_EQ(log.calls(),
            (QStringList{QStringLiteral("ShowSheet(  c:\\sheets\\alpha.txt )"),
                         QStringLiteral("ShowSheet(") + folder.file(QStringLiteral("\\songlibrary.htm")) + u')',
                         QStringLiteral("ShowSheet(/prog/ReadMeFirst.doc)"), QStringLiteral("showBreakTimer")}));

  // A song without a sheet: the button and the box are off.
  clickCell(2, kColTitle);
  EXPECT_FALSE(grid->cmdViewSheet->isEnabled());
  EXPECT_FALSE(grid->chkSheet->isEnabled());
  EXPECT_FALSE(grid->chkSheet->isChecked());
  EXPECT_EQ(grid->listTracks->count(), 1);
}

TEST_F(GridWindow, ClosingWritesGridCfgAndTheWindowStaysUntilTheProgramEnds) {
  GridSettings stored = GridSettings::builtIn();
  stored.sortCol = kColBPM;
  stored.sortType = kSortNumericDescending;
  stored.sheetCheck = 1;
  stored.columnWidths[0] = 3000;
  // The settings can't be written unless the config folder is there.
  QDir().mkpath(folder.file(QStringLiteral("\\config")));
  ASSERT_TRUE(SaveGridData_1_2(frameState().gGridFile, stored));
  touchFile(folder.file(QStringLiteral("\\lastused.kel")));

  QMdiArea area;
  area.resize(900, 700);
  area.show();
  std::vector<SongRecord> songs = {gridSong(QStringLiteral("Slow")), gridSong(QStringLiteral("Fast"))};
  songs[0].BPM = 100;
  songs[1].BPM = 130;
  // The songs must be in the library before InitGrid, which reads the stored settings and fills
  // the grid from them.
  libraryState().gLibraryEmpty = false;
  libraryState().gSongs = songs;
  auto* window = new frmSongGrid;
  // The sub-window takes over the grid window and the area owns the sub-window, so neither is
  // deleted by hand.
  QMdiSubWindow* sub = area.addSubWindow(window);
  sub->show();
  window->InitGrid();
  // BPM descending puts 130 before 100. Model rows count from 0, unlike the grid rows that
  // clickCell and cell use.
  EXPECT_EQ(window->model()->data(window->model()->index(0, kColTitle)).toString(), QStringLiteral("Fast"));
  EXPECT_EQ(window->model()->activeColumn(), kColBPM);
  // Widths are stored in twips, 15 to the pixel here: 3000 / 15 = 200.
  EXPECT_EQ(window->Grid->columnWidth(kColTitle), 200);

  // With the stored file gone, whatever is read back below must have been written by the close.
  QFile::remove(frameState().gGridFile);
  // The window writes its settings but refuses to close, so close() returns false and the window
  // stays in view.
  EXPECT_FALSE(sub->close());
  EXPECT_TRUE(sub->isVisible());
  GridSettings written;
  ASSERT_TRUE(LoadGridData_1_2(frameState().gGridFile, &written));
  EXPECT_EQ(written.sortCol, kColBPM);
  EXPECT_EQ(written.sortType, kSortNumericDescending);
  EXPECT_EQ(written.geometry(), geometryOf(sub));

  // This flag is what lets the close through; without it the window would refuse again.
  frameState().gClosing = true;
  EXPECT_TRUE(sub->close());
}

// A window closed while minimised stores its normal place, never the bar it was shown as.
TEST_F(GridWindow, AMinimisedWindowStoresItsNormalPlace) {
  QDir().mkpath(folder.file(QStringLiteral("\\config")));
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  libraryState().gLibraryEmpty = false;
  libraryState().gSongs = {gridSong(QStringLiteral("Only"))};
  auto* window = new frmSongGrid;
  QMdiSubWindow* sub = area.addSubWindow(window);
  sub->show();
  window->InitGrid();
  sub->setGeometry(30, 20, 640, 480);
  // Taken before minimising, as the sub-window's own geometry then becomes that of the bar.
  const WindowGeometry normal = geometryOf(sub);
  sub->showMinimized();
  ASSERT_TRUE(sub->isMinimized());
  // Guards the test itself: if the bar had the same geometry, the last comparison would prove
  // nothing.
  ASSERT_NE(geometryOf(sub), normal);

  EXPECT_FALSE(sub->close());
  GridSettings written;
  ASSERT_TRUE(LoadGridData_1_2(frameState().gGridFile, &written));
  EXPECT_EQ(written.geometry(), normal);
  frameState().gClosing = true;
  EXPECT_TRUE(sub->close());
}

TEST_F(GridWindow, AnOldGridCfgIsUpgradedWhenTheGridIsBuilt) {
  GridSettings stored = GridSettings::builtIn();
  stored.columnWidths[1] = 2250;
  QDir().mkpath(folder.file(QStringLiteral("\\config")));
  // The file has to be in the old format before open() builds the grid, because the upgrade
  // happens while the settings are read.
  ASSERT_TRUE(SaveGridData_1_0(frameState().gGridFile, stored));
  open({gridSong(QStringLiteral("A")), gridSong(QStringLiteral("B"))});
  // 2250 twips are 150 pixels. The width array counts from 0 while the title is column 1, so slot
  // 1 belongs to the column after the title.
  EXPECT_EQ(grid->Grid->columnWidth(kColLabel), 150);
  // The old file is kept under a name with its version, and grid.cfg is rewritten in the new
  // format.
  EXPECT_TRUE(folder.exists(QStringLiteral("\\config\\grid.1-0")));
  EXPECT_EQ(gridFileVersion(folder.read(QStringLiteral("\\config\\grid.cfg"))), QStringLiteral("v.1.2"));
  EXPECT_EQ(gridVisibleRows(), (QList<QStringList>{
                                   {"A", "", "", "SC", "", "", "", "", ""},
                                   {"B", "", "", "SC", "", "", "", "", ""}}));
}

TEST_F(GridWindow, AGridCfgThatCannotBeWrittenIsReported) {
  open(loadLibrary());
  // Redirected after opening, so the grid is built normally and the write at closing is what
  // fails: the folder does not exist.
  frameState().gGridFile = folder.file(QStringLiteral("\\missing\\folder\\grid.cfg"));
  grid->close();
  // The program's own words, then the system's reason and the file.
  EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Couldn't write to Grid File!\r\n"
                                                     "Path/File access error: No such file or directory: ") +
                                      frameState().gGridFile});
  EXPECT_EQ(msgs.shown()[0].icon, MsgIcon::Exclamation);
}

TEST_F(GridWindow, StartUpLoadsTheWindowIntoTheMainAreaAndTheLibraryReachesIt) {
  libraryState().gLibraryEmpty = false;
  libraryState().gSongs = {gridSong(QStringLiteral("Only"))};
  QMdiArea area;
  area.show();
  SongGridServices& services = songGridServices();
  // Loading creates the window hidden inside the area; it is filled by InitGrid and then shown, in
  // that order.
  services.load(&area);
  ASSERT_NE(songGridWindow(), nullptr);
  ASSERT_EQ(area.subWindowList().size(), 1);
  EXPECT_EQ(area.subWindowList()[0]->widget(), songGridWindow());
  EXPECT_FALSE(area.subWindowList()[0]->isVisible());
  services.InitGrid();
  services.show();
  EXPECT_TRUE(songGridWindow()->isVisible());
  EXPECT_EQ(services.currentIndexText(), QStringLiteral("0"));

  // The grid refills from the song store's notices; other rooms reach it through the free
  // functions.
  songStore().addSong(gridSong(QStringLiteral("Added")));
  // Adding to the store does not by itself refill the grid in this test; the notice is sent as a
  // separate step.
  songStore().tellAdded();
  EXPECT_EQ(songGridWindow()->rowCount(), 2);
  // The argument is the song's index in the library, the result its grid row counted from 1: the
  // song added at index 1 stands in row 1.
  EXPECT_EQ(FindGridRow(1), 1);  // "Added" sorts first
  EXPECT_EQ(libraryView().shownCount(), 2);
  // The player shows a measured BPM without storing it; a refill shows the record again.
  playerNeighbours().showGridBpm(1, QStringLiteral("126"));
  EXPECT_EQ(songGridWindow()->model()->data(songGridWindow()->model()->index(0, kColBPM)).toString(),
            QStringLiteral("126"));
  // The record keeps its 0, so the refill below wipes the 126, and a BPM of 0 is shown as an empty
  // cell.
  EXPECT_EQ(libraryState().gSongs[1].BPM, 0);
  songStore().tellChanged();
  EXPECT_EQ(songGridWindow()->model()->data(songGridWindow()->model()->index(0, kColBPM)).toString(),
            QString());
  // Deleting the sub-window deletes the grid inside it. The free functions must cope with that:
  // the window pointer turns null and FindGridRow answers 0, which stands for no row.
  delete area.subWindowList()[0];
  EXPECT_EQ(songGridWindow(), nullptr);
  EXPECT_EQ(FindGridRow(1), 0);
}

}  // namespace
}  // namespace brv::test
