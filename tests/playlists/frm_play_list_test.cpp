#include "playlists/frm_play_list.h"

#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/sheet_settings.h"
#include "interfaces/twips.h"
#include "library/library_hooks.h"
#include "library/record_operations.h"
#include "library/song_store.h"
#include "playlists/playlist_files.h"
#include "playlists/playlists.h"
#include "playlists/break_timer.h"

#include "playlist_test_support.h"
#include "support/fixed_clock.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace brv::test {
namespace {

class PlaylistWindowTest : public PlaylistFixture {
 protected:
  PlaylistWindowTest() {
    makeLibrary({1, 1, 1});
    libraryState().gSongs[2].Tracks[0].Description = QStringLiteral("Called");
    window.load();
    colPlayList& list = gPlayList();
    list.PLNew();
    for (int k = 0; k < 3; ++k) list.Add(k, 0);
    playlistState().gPLName = QStringLiteral("Dance");
    list.FillPlayListForm();
    window.showWindow();
  }
  QString cell(int row, int col) const { return window.Grid->item(row, col)->text(); }
  QPoint rowPoint(int row) const {
    return QPoint(20, window.Grid->rowViewportPosition(row) + window.Grid->rowHeight(row) / 2);
  }

  frmPlayList window{frmPlayList::Kind::Child, nullptr};
};

TEST_F(PlaylistWindowTest, ShowsTheListAndForgetsItsNameWhenClosed) {
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Playlist - Dance"));
  ASSERT_EQ(window.Grid->rowCount(), 3);
  EXPECT_EQ(cell(2, 0), QStringLiteral("3"));
  EXPECT_EQ(cell(2, 1), QStringLiteral("Song 2"));
  EXPECT_EQ(cell(2, 2), QStringLiteral("SC"));
  EXPECT_EQ(cell(2, 3), QStringLiteral("LBL-2"));
  EXPECT_TRUE(window.cmdSave->isEnabled());
  EXPECT_TRUE(window.cmdPLCont->isEnabled());

  // A click makes the row the next entry; it is loaded at once while the player is silent.
  QTest::mouseClick(window.Grid->viewport(), Qt::LeftButton, {}, rowPoint(1));
  EXPECT_EQ(gPlayList().NextIndex(), 2);
  EXPECT_EQ(window.Grid->item(1, 1)->background().color(), QColor(255, 255, 127));
  EXPECT_EQ(links.loads.size(), 1);

  boxes.answer(MsgResult::No);
  window.close();
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Save changes to this playlist?")});
  EXPECT_FALSE(window.isShown());
  EXPECT_TRUE(playlistState().gPLName.isEmpty());
  EXPECT_FALSE(gPlayList().NeedsSave);
  EXPECT_EQ(gPlayList().count(), 3);
  EXPECT_TRUE(folder.exists(QStringLiteral("\\config\\pl.cfg")));
}

// A song edited in the library reads anew in the open list, its highlight kept; a change
// the list does not show (a track's tempo, the last-used date) fills nothing again.
TEST_F(PlaylistWindowTest, ASongChangedInTheLibraryIsShownAgainWithItsHighlight) {
  Playlists services;
  setPlaylistServices(&services);
  QTest::mouseClick(window.Grid->viewport(), Qt::LeftButton, {}, rowPoint(1));
  ASSERT_EQ(window.Grid->item(1, 1)->background().color(), QColor(255, 255, 127));
  QTableWidgetItem* before = window.Grid->item(0, 1);
  songStore().changeTrack(0, 0, [](TrackRecord& t) { t.Tempo = 4; });
  songStore().changeSong(0, [](SongRecord& s) { s.LastUsed = 46000; });
  EXPECT_EQ(window.Grid->item(0, 1), before);
  songStore().changeSong(1, [](SongRecord& s) {
    s.Title = QStringLiteral("Renamed");
    s.PartNo = QStringLiteral("NEW-1");
  });
  EXPECT_EQ(cell(1, 1), QStringLiteral("Renamed"));
  EXPECT_EQ(cell(1, 3), QStringLiteral("NEW-1"));
  EXPECT_EQ(cell(0, 1), QStringLiteral("Song 0"));
  EXPECT_EQ(window.Grid->item(1, 1)->background().color(), QColor(255, 255, 127));
  setPlaylistServices(nullptr);
}

// Many songs changed at once read anew in the open list from the one notice.
TEST_F(PlaylistWindowTest, ManySongsChangedInTheLibraryAreShownAgain) {
  Playlists services;
  setPlaylistServices(&services);
  QTest::mouseClick(window.Grid->viewport(), Qt::LeftButton, {}, rowPoint(1));
  QTableWidgetItem* before = window.Grid->item(0, 1);
  songStore().changeAll([](std::vector<SongRecord>& songs) {
    for (SongRecord& s : songs) s.LastUsed = 46000;
  });
  EXPECT_EQ(window.Grid->item(0, 1), before);
  songStore().changeAll([](std::vector<SongRecord>& songs) {
    songs[0].Title = QStringLiteral("First Renamed");
    songs[1].Title = QStringLiteral("Second Renamed");
  });
  EXPECT_EQ(cell(0, 1), QStringLiteral("First Renamed"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("Second Renamed"));
  EXPECT_EQ(window.Grid->item(1, 1)->background().color(), QColor(255, 255, 127));
  setPlaylistServices(nullptr);
}

TEST_F(PlaylistWindowTest, HoldingARowAndMovingDownMovesTheEntry) {
  gPlayList().NeedsSave = false;
  // A short press starts no drag.
  window.gridPress(Qt::LeftButton, rowPoint(0));
  window.gridRelease();
  EXPECT_FALSE(gPlayList().Arranging);

  window.gridPress(Qt::LeftButton, rowPoint(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.holdPending(); }, 30000));
  EXPECT_TRUE(gPlayList().Arranging);
  EXPECT_EQ(window.Grid->item(1, 1)->background().color(), QColor(25, 25, 113));
  window.gridMove(rowPoint(1) + QPoint(0, 10));  // 150 twips: not yet
  EXPECT_EQ(cell(1, 1), QStringLiteral("Song 1"));
  window.gridMove(rowPoint(1) + QPoint(0, 14));  // 210 twips
  EXPECT_EQ(cell(2, 1), QStringLiteral("Song 1"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("Song 2"));
  window.gridMove(rowPoint(1) + QPoint(0, 30));  // past the last entry: nothing more
  EXPECT_EQ(cell(2, 1), QStringLiteral("Song 1"));
  window.gridRelease();
  EXPECT_FALSE(gPlayList().Arranging);
  EXPECT_TRUE(gPlayList().NeedsSave);
  EXPECT_EQ(pairsOf(gPlayList()), (Pairs{{0, 0}, {2, 0}, {1, 0}}));
}

TEST_F(PlaylistWindowTest, WhileThePlaylistRunsPressesStartNoDragNorMenu) {
  gPlayList().PLStart();
  EXPECT_FALSE(window.cmdRemove->isEnabled());
  window.gridPress(Qt::RightButton, rowPoint(2));
  EXPECT_EQ(window.trackInfoMenu(), nullptr);
  window.gridPress(Qt::LeftButton, rowPoint(2));
  EXPECT_FALSE(window.holdPending());
  gPlayList().PLStop();
  window.gridPress(Qt::RightButton, rowPoint(2));
  ASSERT_NE(window.trackInfoMenu(), nullptr);
  EXPECT_EQ(window.trackInfoMenu()->actions().first()->text(), QStringLiteral("Song 2 - Called"));
  window.trackInfoMenu()->close();
  window.gridRelease();
}

TEST_F(PlaylistWindowTest, KeepsItsWidthAndTheHeightItsPanelNeeds) {
  const int width = window.width();
  const int least = window.minimumHeight();
  window.resize(width + 200, 100);
  EXPECT_EQ(window.width(), width);
  EXPECT_EQ(window.height(), least);
  const int gridHeight = window.Grid->height();
  window.resize(width, least + 100);
  // The panel keeps its place at the bottom; the grid takes the height it leaves.
  EXPECT_EQ(window.Grid->height(), gridHeight + 100);
  EXPECT_LT(window.Grid->y() + window.Grid->height(), window.Frame1->y());
  EXPECT_LE(window.Frame1->y() + window.Frame1->height(), window.height());
  EXPECT_GT(window.Frame1->y() + window.Frame1->height(), window.height() - 20);
  // Every control of the panel lies inside it.
  for (QWidget* w : window.Frame1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(window.Frame1->rect().contains(w->geometry())) << w->metaObject()->className();
}

TEST_F(PlaylistWindowTest, RemoveTakesTheNextEntryAndTheAutoPlayBoxMarksTheListChanged) {
  gPlayList().setNextIndex(3);
  window.cmdRemove->click();
  EXPECT_EQ(pairsOf(gPlayList()), (Pairs{{0, 0}, {1, 0}}));
  EXPECT_EQ(gPlayList().NextIndex(), 2);
  gPlayList().NeedsSave = false;
  window.chkAutoPlay->click();
  EXPECT_TRUE(gPlayList().AutoPlay());
  EXPECT_TRUE(gPlayList().NeedsSave);
}

// The library grid's current row names song 1.
class SecondSongRow final : public LibraryViewStandIn {
 public:
  SecondSongRow() { setLibraryView(this); }
  ~SecondSongRow() override { setLibraryView(nullptr); }
  int currentRow() const override { return 2; }
  QString songIndexText(int) const override { return QStringLiteral("1"); }
};

TEST_F(PlaylistWindowTest, TheOpenPlaylistFollowsASongRemovedFromTheLibrary) {
  struct Case {
    const char* what;
    QString name;  // empty: untitled
  } cases[] = {{"saved", QStringLiteral("Dance")}, {"untitled", QString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeLibrary({1, 1, 1});
    writePlaylist(QStringLiteral("Dance"), v12Bytes(0, {{0, 0}, {1, 0}, {2, 0}}));
    FillPLMenu();
    colPlayList& list = gPlayList();
    list.PLNew();
    for (int k = 0; k < 3; ++k) list.Add(k, 0);
    playlistState().gPLName = c.name;
    list.NeedsSave = c.name.isEmpty();
    list.FillPlayListForm();
    // The third entry is the next one.
    QTest::mouseClick(window.Grid->viewport(), Qt::LeftButton, {}, rowPoint(2));
    ASSERT_EQ(list.NextIndex(), 3);

    Playlists services;
    setPlaylistServices(&services);
    SecondSongRow grid;
    boxes.answer(MsgResult::Yes);
    RemoveSong();
    setPlaylistServices(nullptr);

    ASSERT_EQ(libraryState().gSongs.size(), 3u - 1);
    EXPECT_EQ(readPlaylist(QStringLiteral("Dance")), v12Bytes(0, {{0, 0}, {1, 0}}));
    // The window shows what the list now plays: the removed song's row is gone, the entry
    // behind it names the song at its new index and is still the next one.
    EXPECT_EQ(pairsOf(list), (Pairs{{0, 0}, {1, 0}}));
    ASSERT_EQ(window.Grid->rowCount(), 2);
    EXPECT_EQ(cell(0, 1), QStringLiteral("Song 0"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("2"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("Song 2"));
    EXPECT_EQ(list.NextIndex(), 2);
    EXPECT_EQ(window.Grid->item(1, 1)->background().color(), QColor(255, 255, 127));
    EXPECT_EQ(list.NeedsSave, c.name.isEmpty());

    // A later Save writes what the window shows.
    links.saveAsPath = folder.file(plFile(QStringLiteral("Later")));
    window.cmdSave->click();
    const QString saved = c.name.isEmpty() ? QStringLiteral("Later") : c.name;
    EXPECT_EQ(readPlaylist(saved), v12Bytes(0, {{0, 0}, {1, 0}}));
    colPlayList readBack;
    ASSERT_TRUE(readBack.BackDoorLoad(folder.file(plFile(saved))));
    EXPECT_EQ(pairsOf(readBack), (Pairs{{0, 0}, {1, 0}}));
  }
}

TEST_F(PlaylistWindowTest, TheGridKeepsThePlayingAndTheNextRowInSight) {
  makeLibrary(std::vector<int>(30, 1));
  colPlayList& list = gPlayList();
  list.PLNew();
  for (int k = 0; k < 30; ++k) list.Add(k, 0);
  list.FillPlayListForm();
  QTableWidget* grid = window.Grid;
  auto inSight = [grid](int row) {
    const QRect cell = grid->visualItemRect(grid->item(row, 1));
    return grid->viewport()->rect().contains(cell);
  };
  ASSERT_FALSE(inSight(15)) << "the window shows every row; the test needs a longer list";
  EXPECT_EQ(grid->verticalScrollBar()->value(), 0);

  // Entry 15 starts: it plays (green) and entry 16 is next (yellow).
  list.setNextIndex(15);
  list.PLStart();
  ASSERT_EQ(list.CurrIndex(), 15);
  ASSERT_EQ(list.NextIndex(), 16);
  EXPECT_TRUE(inSight(14));
  EXPECT_TRUE(inSight(15));
  EXPECT_EQ(grid->item(14, 1)->background().color(), QColor(127, 255, 127));

  // The user may look elsewhere meanwhile; the next entry brings the rows back.
  grid->verticalScrollBar()->setValue(0);
  list.PLQueueNext();
  list.PLCont();
  EXPECT_EQ(list.CurrIndex(), 16);
  EXPECT_TRUE(inSight(15));
  EXPECT_TRUE(inSight(16));
  // The last entry plays with none next.
  list.setNextIndex(30);
  list.PLQueueNext();
  list.PLCont();
  EXPECT_TRUE(inSight(29));
}

// A break started by its button and ended by it after two ticks, with the caller's action
// in between; the Start's click returns once the break has ended.
void runBreak(frmPlayList& window, FixedClock& clock, const std::function<void()>& during = {}) {
  QTimer::singleShot(0, [&] {
    window.breakTimer()->tick();
    clock.advanceMs(1000);
    window.breakTimer()->tick();
    if (during) during();
    window.cmdBreak->click();  // End
  });
  window.cmdBreak->click();
}

TEST_F(PlaylistWindowTest, TheEndOfABreakPlaysTheQueuedEntry) {
  FixedClock clock;
  gPlayList().PLStart();
  links.StopTrack(true);  // entry 2 is queued
  ASSERT_TRUE(gPlayList().FileQueued);
  window.cmbBreakTimer->setEditText(QStringLiteral("5"));
  runBreak(window, clock);
  EXPECT_EQ(gPlayList().CurrIndex(), 2);
  EXPECT_EQ(links.log.count("play"), 2);
}

TEST_F(PlaylistWindowTest, ABreakEndingWhileTheNextEntryPlaysLeavesItPlaying) {
  FixedClock clock;
  gPlayList().PLStart();
  links.StopTrack(true);  // entry 2 is queued
  window.cmbBreakTimer->setEditText(QStringLiteral("5"));
  // The caller plays entry 2 before the break is over.
  runBreak(window, clock, [&] { window.cmdPLCont->click(); });
  // Entry 2 plays on, once; entry 3 is still the next one.
  EXPECT_TRUE(playerState().gPlaying);
  EXPECT_EQ(gPlayList().CurrIndex(), 2);
  EXPECT_EQ(gPlayList().NextIndex(), 3);
  EXPECT_EQ(links.log.count("play"), 2);

  // A queued entry wound on from the stop (the player runs, paused) still plays at the end.
  links.StopTrack(true);  // entry 3 is queued
  playerState().gPlaying = true;
  playerState().gPaused = true;
  runBreak(window, clock);
  EXPECT_EQ(gPlayList().CurrIndex(), 3);
  EXPECT_EQ(links.log.count("play"), 3);
}

}  // namespace
}  // namespace brv::test

namespace brv::test {
namespace {

TEST_F(PlaylistWindowTest, SpaceAndDeleteActOnThePlaylistFromTheWindowsKeys) {
  QApplication::setActiveWindow(&window);
  window.Text1->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), window.Text1);
  QTest::keyClick(window.Text1, Qt::Key_Space);  // starts the playlist
  EXPECT_TRUE(playlistState().gPLStarted);
  EXPECT_EQ(gPlayList().CurrIndex(), 1);
  QTest::keyClick(window.Text1, Qt::Key_Space);  // stops the entry, queues the next
  EXPECT_TRUE(gPlayList().FileQueued);
  EXPECT_EQ(links.log.count("play"), 1);
  QTest::keyClick(window.Text1, Qt::Key_Space);  // plays it
  EXPECT_EQ(links.log.count("play"), 2);
  EXPECT_EQ(gPlayList().CurrIndex(), 2);
  // Delete leaves a running list whole.
  QTest::keyClick(window.Text1, Qt::Key_Delete);
  EXPECT_EQ(gPlayList().count(), 3);

  gPlayList().PLStop();
  gPlayList().setNextIndex(2);
  QTest::keyClick(window.Text1, Qt::Key_Delete);
  EXPECT_EQ(pairsOf(gPlayList()), (Pairs{{0, 0}, {2, 0}}));
  EXPECT_EQ(window.Grid->rowCount(), 2);

  // Keys typed into the minutes box are text.
  window.cmbBreakTimer->setFocus();
  window.cmbBreakTimer->setEditText(QString());
  QTest::keyClicks(window.cmbBreakTimer, QStringLiteral("1 "));
  EXPECT_EQ(window.cmbBreakTimer->currentText(), QStringLiteral("1 "));
  EXPECT_FALSE(playlistState().gPLStarted);
}

}  // namespace
}  // namespace brv::test

#include "playlists/playlist_files.h"
#include "playlists/playlists.h"

namespace brv::test {
namespace {

TEST_F(PlaylistFixture, TheWindowSlotTakesEitherKindAndTheServicesReachIt) {
  Playlists playlists;
  setPlaylistServices(&playlists);
  makeLibrary({1});
  for (bool onTop : {true, false}) {
    SCOPED_TRACE(onTop ? "top" : "child");
    playlistServices().setPlaylistWindowKind(onTop);
    playlistServices().loadPlaylistWindow();
    frmPlayList* window = playlistWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->kind(), onTop ? frmPlayList::Kind::Top : frmPlayList::Kind::Child);
    EXPECT_EQ(window->cmbBreakTimer->count(), 20);
    playlistServices().PLNew();
    playlistServices().Add(0, 0);
    playlistServices().FillPlayListForm();
    playlistServices().showPlaylistWindow();
    EXPECT_TRUE(playlistServices().playlistWindowVisible());
    EXPECT_EQ(window->Grid->rowCount(), 1);
    QFont f(QStringLiteral("Serif"), 14);
    playlistServices().setPlaylistFont(f);
    EXPECT_EQ(playlistServices().playlistFont().pointSize(), 14);
    boxes.answer(MsgResult::No);
    playlistServices().closePlaylistWindow();
    EXPECT_FALSE(playlistServices().playlistWindowVisible());
  }
  unloadPlaylistWindow();
  setPlaylistServices(nullptr);
}

}  // namespace
}  // namespace brv::test

namespace brv::test {
namespace {

using Kind = frmPlayList::Kind;

// Windows of either kind as start-up makes them: the child kind in a main window's area.
class PlaylistKindsTest : public PlaylistFixture {
 protected:
  PlaylistKindsTest() {
    setPlaylistServices(&playlists);
    makeLibrary({1, 1});
    area.resize(1000, 700);
    area.show();
  }
  ~PlaylistKindsTest() override {
    delete window;
    setPlaylistServices(nullptr);
  }
  // A new window of the kind, loaded; shown with two entries when asked.
  frmPlayList* open(Kind kind, bool show = true) {
    delete window;
    window = new frmPlayList(kind, &area);
    window->load();
    if (show) {
      colPlayList& list = gPlayList();
      list.PLNew();
      list.Add(0, 0);
      list.Add(1, 0);
      list.FillPlayListForm();
      window->showWindow();
    }
    return window;
  }
  QWidget* frame() const { return window->frameWindow(); }
  void writeSettings(const WindowGeometry& g, qint32 breakMinutes = 7) {
    PlaylistWindowSettings s = PlaylistWindowSettings::builtIn();
    s.geometry = g;
    s.breakMinutes = breakMinutes;
    folder.write(QStringLiteral("\\config\\pl.cfg"), encodePLData(s));
  }

  Playlists playlists;
  QMdiArea area;
  frmPlayList* window = nullptr;
};

TEST_F(PlaylistKindsTest, TheChildsFrameFitsItAndItsCloseBoxRunsTheCloseSteps) {
  open(Kind::Child);
  auto* sub = qobject_cast<QMdiSubWindow*>(frame());
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(sub->windowFlags().testFlag(Qt::WindowSystemMenuHint));
  // No part of the frame stands empty, now or after the user drags it wider or shorter.
  const QMargins m = sub->contentsMargins();
  for (const QSize& asked : {QSize(), QSize(900, 100), QSize(200, 650)}) {
    if (asked.isValid()) sub->resize(asked);
    EXPECT_EQ(sub->width(), window->width() + m.left() + m.right()) << asked.width();
    EXPECT_EQ(sub->height(), window->height() + m.top() + m.bottom()) << asked.width();
  }

  boxes.answer(MsgResult::No);
  EXPECT_FALSE(sub->close());
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Save changes to this playlist?")});
  EXPECT_FALSE(sub->isVisible());
  EXPECT_TRUE(folder.exists(QStringLiteral("\\config\\pl.cfg")));
  EXPECT_EQ(gPlayList().count(), 2);
  window->showWindow();
  EXPECT_TRUE(sub->isVisible());
}

TEST_F(PlaylistKindsTest, NeitherKindMinimisesItselfForMessageBoxesOrTheStop) {
  for (Kind kind : {Kind::Top, Kind::Child}) {
    SCOPED_TRACE(kind == Kind::Top ? "top" : "child");
    open(kind);
    PrepareMsgBox();
    EXPECT_FALSE(frame()->isMinimized());
    EXPECT_TRUE(window->isShown());
    gPlayList().PLStart();
    window->cmdPLStop->click();
    EXPECT_FALSE(frame()->isMinimized());
    // Its own close question finds it as it was.
    gPlayList().NeedsSave = true;
    bool minimisedDuringQuestion = true;
    boxes.onShow = [&] { minimisedDuringQuestion = frame()->isMinimized(); };
    boxes.answer(MsgResult::No);
    window->closeRequest();
    boxes.onShow = nullptr;
    EXPECT_FALSE(minimisedDuringQuestion);
  }
}

// A minimised window hides no message box: it stays minimised, and the box is not its own
// (a box of a minimised window would be minimised with it).
TEST_F(PlaylistKindsTest, AMinimisedWindowStaysMinimisedForAMessageBox) {
  for (Kind kind : {Kind::Top, Kind::Child}) {
    SCOPED_TRACE(kind == Kind::Top ? "top" : "child");
    open(kind);
    frame()->showMinimized();
    ASSERT_TRUE(frame()->isMinimized());
    PrepareMsgBox();
    EXPECT_TRUE(frame()->isMinimized());
    EXPECT_NE(QApplication::activeWindow(), frame());
  }
}

TEST_F(PlaylistKindsTest, AMinimisedWindowComesBackAtItsNormalPlaceAfterARestart) {
  for (Kind kind : {Kind::Top, Kind::Child}) {
    SCOPED_TRACE(kind == Kind::Top ? "top" : "child");
    open(kind);
    frame()->move(120, 90);
    frame()->resize(frame()->width(), frame()->height() + 60);
    const QRect normal(frame()->pos(), frame()->size());
    frame()->showMinimized();
    boxes.answer(MsgResult::No);
    window->closeRequest();

    open(kind, false);
    EXPECT_EQ(QRect(frame()->pos(), frame()->size()), normal);
    EXPECT_FALSE(frame()->isMinimized());
    window->showWindow();
    EXPECT_FALSE(frame()->isMinimized());
  }
}

TEST_F(PlaylistKindsTest, AStoredPlaceThatCannotBeShownGivesTheBuiltInPlace) {
  const QPoint builtIn(twipsToPixels(PlaylistWindowSettings::builtIn().geometry.left),
                       twipsToPixels(PlaylistWindowSettings::builtIn().geometry.top));
  struct Case {
    const char* what;
    WindowGeometry stored;
    QPoint expected;
  } cases[] = {
      {"a usable place", {3000, 2250, 5400, 6000}, {200, 150}},
      {"a minimised bar", {3000, 2250, 2400, 270}, builtIn},
      {"off every screen", {600000, 600000, 5400, 6000}, builtIn},
      {"no size", {3000, 2250, 0, 0}, builtIn},
  };
  for (Kind kind : {Kind::Top, Kind::Child}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind == Kind::Top ? "top, " : "child, ") + c.what);
      writeSettings(c.stored);
      open(kind, false);
      EXPECT_EQ(frame()->pos(), c.expected);
      EXPECT_GE(window->height(), window->minimumHeight());
    }
    // Closed without ever being shown (a switch of the kind), it keeps the place it loaded.
    writeSettings(cases[0].stored);
    open(kind, false);
    window->closeRequest();
    PlaylistWindowSettings back;
    ASSERT_TRUE(ReadPLData(folder.file(QStringLiteral("\\config\\pl.cfg")), &back));
    EXPECT_EQ(pixelRect(back.geometry).topLeft(), cases[0].expected);
  }
}

TEST_F(PlaylistKindsTest, ADamagedSettingsFileGivesTheShippedBreakLength) {
  for (Kind kind : {Kind::Top, Kind::Child}) {
    SCOPED_TRACE(kind == Kind::Top ? "top" : "child");
    playlistState().gBreakMinutes = 0;
    folder.write(QStringLiteral("\\config\\pl.cfg"), QByteArray("v.1.0\x10\x00", 7));
    open(kind, false);
    EXPECT_EQ(playlistState().gBreakMinutes, 5);
    EXPECT_EQ(window->cmbBreakTimer->currentText(), QStringLiteral("5"));
    EXPECT_EQ(frame()->pos(), QPoint(twipsToPixels(PlaylistWindowSettings::builtIn().geometry.left),
                                     twipsToPixels(PlaylistWindowSettings::builtIn().geometry.top)));
  }
}

}  // namespace
}  // namespace brv::test
