// The first start on a caller's screen: the shipped places are worked out for the main window
// there, so that the library, the player, the playlist window and a cue-sheet viewer lie whole
// inside it, side by side, with every control in view. CTest runs the layout test on screens
// of 1366 x 768, 1600 x 900, 1920 x 1080 and 2560 x 1440 (BRV_TEST_SCREEN names the one).

#include "app/startup.h"
#include "cue_sheets/cue_sheets.h"
#include "cue_sheets/frm_sheet.h"
#include "frame/error_report.h"
#include "frame/settings_files.h"
#include "frame/sheet_settings.h"
#include "frame/shipped_defaults.h"
#include "frame/startup_state.h"
#include "frame/window_geometry.h"
#include "library/library_file.h"
#include "library/library_state.h"
#include "library_window/frm_shell.h"
#include "library_window/frm_song_grid.h"
#include "library_window/shell_state.h"
#include "library_window/song_grid.h"
#include "library_window/song_grid_state.h"
#include "online/online_state.h"
#include "player/frm_player.h"
#include "player/player_state.h"
#include "playlists/frm_play_list.h"
#include "playlists/playlist_state.h"
#include "playlists/playlists.h"

#include "support/fake_audio_player.h"
#include "support/first_start_folder.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace brv {
namespace {

// The program as a caller first starts it: the shipped settings in a fresh program folder,
// one song with its cue sheet.
class FirstStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetProgramState();
    setProgramEnder([](int) {});
    test::writeFirstStartFolder(folder);
    installPlaylistServices();
  }

  void start() {
    shell.reset(runStartup());
    ASSERT_TRUE(shell);
    QCoreApplication::processEvents();
  }

  void TearDown() override {
    test::closeProgram(shell);
  }

  // The four windows a caller works with, shown as a caller opens them.
 public:
  struct Shown {
    QWidget* grid;
    QWidget* player;
    QWidget* playlist;
    QWidget* viewer;
  };
  Shown showAll() {
    playerWindow()->frameWindow()->show();
    playlistWindow()->showWindow();
    cueSheets().ShowSheet(folder.file(QStringLiteral("\\sheet.txt")));
    QCoreApplication::processEvents();
    return {songGridWindow()->parentWidget(), playerWindow()->frameWindow(), playlistWindow()->frameWindow(),
            cueSheets().loadedSheetForm()->parentWidget()};
  }

 protected:
  test::TempProgramFolder folder;
  test::FakeAudioPlayers players;
  test::ScriptedMessageBoxes boxes;
  std::unique_ptr<frmShell> shell;
};

QString describe(const QWidget* w) {
  const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  return name + QStringLiteral(" at %1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
}

// Every control the window shows lies whole inside it: the window's edge never cuts a slice
// off one (a panel the window hides by its height, a focus holder placed out of sight, lie
// wholly outside). Scrolled content is cut by design.
void controlsInside(QWidget* window, QWidget* parent, QStringList* faults) {
  for (QObject* o : parent->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    if (!c || c->isWindow() || !c->isVisibleTo(window) || c->width() <= 0 || c->height() <= 0) continue;
    const QRect inWindow(c->mapTo(window, QPoint()), c->size());
    const QRect seen = inWindow.intersected(window->rect());
    if (!seen.isEmpty() && seen != inWindow)
      faults->append(window->windowTitle() + QStringLiteral(": ") + describe(c) + QStringLiteral(" is cut"));
    if (!qobject_cast<QAbstractScrollArea*>(c)) controlsInside(window, c, faults);
  }
}

// The screen a layout test runs on, as CTest names it; the default offscreen screen (800 x
// 800) is none a caller has, and the windows overflow it.
QString callersScreen() { return qEnvironmentVariable("BRV_TEST_SCREEN"); }

// The visible controls of a window that have no controls inside, in the area's pixels.
QList<QRect> leafControls(const QWidget* window) {
  QList<QRect> rects;
  for (const QWidget* c : window->findChildren<QWidget*>()) {
    if (c->isWindow() || !c->isVisibleTo(window) || c->width() <= 0 || c->height() <= 0) continue;
    const QList<QWidget*> inner = c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (std::any_of(inner.begin(), inner.end(), [&](const QWidget* i) { return !i->isWindow() && i->isVisibleTo(window); }))
      continue;
    const QRect inWindow(c->mapTo(window, QPoint()), c->size());
    if (window->rect().contains(inWindow)) rects.append(inWindow.translated(window->pos()));
  }
  return rects;
}

// The four windows lie whole in the area without scroll bars; where two meet, neither has a
// control there (a short area lays the playlist window over the player's bottom margin); and
// the playlist window shows four entries whole.
void expectWholeSideBySide(QMdiArea* area, const FirstStartTest::Shown& shown) {
  const QRect room = area->viewport()->rect();
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(area->verticalScrollBar()->isVisible());

  const QWidget* windows[] = {shown.grid, shown.player, shown.playlist, shown.viewer};
  QStringList faults;
  for (const QWidget* w : windows) {
    ASSERT_TRUE(qobject_cast<const QMdiSubWindow*>(w)) << describe(w).toStdString() << " is not in the main window";
    if (!room.contains(w->geometry()))
      faults.append(describe(w) + QStringLiteral(" reaches out of %1 x %2").arg(room.width()).arg(room.height()));
    for (const QWidget* other : windows) {
      const QRect both = other->geometry().intersected(w->geometry());
      if (other >= w || both.isEmpty()) continue;
      for (const QWidget* one : {w, other})
        for (const QRect& c : leafControls(one))
          if (c.intersects(both))
            faults.append(describe(w) + QStringLiteral(" and ") + describe(other) +
                          QStringLiteral(" meet over a control of ") + describe(one));
    }
    controlsInside(const_cast<QWidget*>(w), const_cast<QWidget*>(w), &faults);
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

  QTableWidget* entries = playlistWindow()->Grid;
  EXPECT_GE(entries->viewport()->height(), 4 * entries->verticalHeader()->defaultSectionSize());
}

TEST_F(FirstStartTest, EveryWindowLiesWholeInTheMainWindowBesideTheOthers) {
  const QString screenName = callersScreen();
  if (screenName.isEmpty()) GTEST_SKIP() << "run by CTest on the four screens";
  ASSERT_EQ(QStringLiteral("%1x%2")
                .arg(QGuiApplication::primaryScreen()->size().width())
                .arg(QGuiApplication::primaryScreen()->size().height()),
            screenName);
  // A run made for one font family must really lay out in it.
  const QString family = qEnvironmentVariable("BRV_EXPECT_FONT");
  if (!family.isEmpty()) {
    ASSERT_EQ(QFontInfo(QApplication::font()).family(), family);
  }
  start();
  ASSERT_TRUE(shell->isMaximized());
  const Shown shown = showAll();
  // On a real display the window manager maximises the main window after it shows, and the
  // windows follow; the offscreen screen has it at once.
  const QScreen* screen = QGuiApplication::primaryScreen();
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->frameGeometry().size() == screen->availableGeometry().size(); }, 10000));
  QCoreApplication::processEvents();
  expectWholeSideBySide(shell->mdiArea(), shown);
}

TEST_F(FirstStartTest, AShortMainAreaStillShowsEveryWindowWhole) {
  if (callersScreen().isEmpty()) GTEST_SKIP() << "run by CTest on the four screens";
  start();
  const Shown shown = showAll();
  shell->showNormal();
  QMdiArea* area = shell->mdiArea();
  // What a 1366 x 768 desktop leaves under a window manager's title bar and the menu bar: too
  // short for the player above the playlist window as drawn.
  const int height = 725;
  shell->resize(1366, shell->height() + height - area->viewport()->height());
  EXPECT_TRUE(QTest::qWaitFor([&] { return area->viewport()->height() == height; }, 10000));
  QCoreApplication::processEvents();
  expectWholeSideBySide(area, shown);
}

TEST_F(FirstStartTest, TheShippedPlacesFollowTheMainWindowUntilTheCallerMovesAWindow) {
  if (callersScreen().isEmpty()) GTEST_SKIP() << "run by CTest on the four screens";
  start();
  const Shown shown = showAll();
  shell->showNormal();
  shell->resize(1500, 900);
  QCoreApplication::processEvents();
  const QRect room = shell->mdiArea()->viewport()->rect();
  EXPECT_EQ(shown.player->geometry().right(), room.right());
  EXPECT_EQ(shown.playlist->geometry().top(), shown.player->geometry().bottom() + 1);
  EXPECT_EQ(shown.playlist->geometry().bottom(), room.bottom());
  // The open sheet follows too, beside the playlist window and down to the bottom.
  EXPECT_EQ(shown.viewer->geometry().right() + 1, shown.playlist->geometry().left());
  EXPECT_EQ(shown.viewer->geometry().bottom(), room.bottom());

  shown.player->move(40, 30);  // the caller's own place
  shell->resize(1400, 850);
  QCoreApplication::processEvents();
  EXPECT_EQ(shown.player->pos(), QPoint(40, 30));
  EXPECT_EQ(shown.playlist->geometry().right(), shell->mdiArea()->viewport()->rect().right());
}

TEST_F(FirstStartTest, ThePlayersNoSoundLineMovesThePlaylistWindowDown) {
  if (callersScreen().isEmpty()) GTEST_SKIP() << "run by CTest on the four screens";
  start();
  const Shown shown = showAll();
  const int before = shown.player->height();
  test::FakeAudioPlayer* sound = players.last(AudioUse::Player);
  ASSERT_NE(sound, nullptr);
  sound->setOutputInUse(-1, true);
  QCoreApplication::processEvents();
  auto* notice = playerWindow()->findChild<QWidget*>(QStringLiteral("lblOutputNotice"));
  ASSERT_TRUE(notice && notice->isVisible());
  EXPECT_GT(shown.player->height(), before);
  EXPECT_EQ(shown.playlist->geometry().top(), shown.player->geometry().bottom() + 1);
}

TEST_F(FirstStartTest, ACallersOwnPlaceWins) {
  PlaylistWindowSettings own = shippedPlaylistWindowSettings();
  own.geometry.left = 3000;
  own.geometry.top = 1500;
  folder.write(QStringLiteral("\\config\\pl.cfg"), encodePLData(own));
  start();
  const Shown shown = showAll();
  EXPECT_EQ(shown.playlist->pos(), QPoint(200, 100));
  EXPECT_NE(geometryOf(shown.grid), shippedGridSettings().geometry()) << "the shipped grid still fits the screen";
}

}  // namespace
}  // namespace brv
