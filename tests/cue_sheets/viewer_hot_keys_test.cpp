/*
 * Checks that keys pressed in a shown cue sheet act on the player, and which of them stop short of
 * it. The fixture puts a text sheet on screen; the tests send key events to its focus box or call
 * the sheet's relay functions, then read the effect from the player's widgets, the track record
 * and the shared player state. Each test loads a player before the sheet, so that the keys have
 * something to act on.
 */
#include "player/player_window_support.h"

#include "cue_sheets/cue_sheet_state.h"
#include "cue_sheets/cue_sheets.h"
#include "cue_sheets/frm_sheet.h"
#include "cue_sheets/frm_sheet_web.h"

#include "player/player_hot_keys.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

namespace brv::test {
namespace {

class ViewerHotKeysTest : public PlayerWindowTest {
 protected:
  void TearDown() override {
    cueSheets().unloadAll();
    // The pending deleteLater calls must run here, so that the sheet forms are gone before their
    // shared state is reset and the player fixture is torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetCueSheetState();
    PlayerWindowTest::TearDown();
  }

  // A text cue sheet shown, its focus box holding the focus.
  frmSheet* showSheet() {
    folder.write(QStringLiteral("\\cuesheets\\a.txt"), "Allemande left");
    cueSheets().ShowSheet(folder.file(QStringLiteral("\\cuesheets\\a.txt")));
    frmSheet* sheet = cueSheets().loadedSheetForm();
    QApplication::setActiveWindow(sheet->frameWindow());
    sheet->txtFocusGhost->setFocus();
    return sheet;
  }
};

TEST_F(ViewerHotKeysTest, ViewerPassesThePlayersKeysButNotTheBreakTimer) {
  TrackRecord& t = loadLooped(false);
  frmSheet* sheet = showSheet();
  QLineEdit* ghost = sheet->txtFocusGhost;
  QTest::keyClick(ghost, Qt::Key_F4);
  EXPECT_EQ(player->sldTempo->value(), 1);
  EXPECT_EQ(t.Tempo, 1);
  QTest::keyClick(ghost, Qt::Key_F7);
  EXPECT_TRUE(player->chkUseLoop->isChecked());
  // F7 has just turned the loop on, so this has something to clear; without that step the next
  // check would pass on an untouched box.
  QTest::keyClick(ghost, Qt::Key_E, Qt::ShiftModifier);
  EXPECT_FALSE(player->chkUseLoop->isChecked());
  QTest::keyClick(ghost, Qt::Key_F12);
  QTest::keyClick(ghost, Qt::Key_B, Qt::ShiftModifier);
  // The keys above prove that the relay works, so a count of 0 means these two were held back.
  EXPECT_EQ(playlists.calls.count(QStringLiteral("showBreakTimer")), 0);
  // The focus box collects no text.
  QTest::keyClicks(ghost, QStringLiteral("abc"));
  EXPECT_TRUE(ghost->text().isEmpty());
}

TEST_F(ViewerHotKeysTest, FocusKeysNeverReachAHiddenPlayer) {
  loadLooped(false);
  frmSheet* sheet = showSheet();
  player->frameWindow()->hide();
  sheet->txtFocusGhost->setFocus();
  QWidget* before = player->focusWidget();
  for (Qt::Key key : {Qt::Key_T, Qt::Key_P, Qt::Key_V, Qt::Key_F, Qt::Key_R}) {
    QTest::keyClick(sheet->txtFocusGhost, key, Qt::ShiftModifier);
    EXPECT_EQ(player->focusWidget(), before) << key;
  }
  // With the window visible again the same Shift+T moves the focus, so it was the hidden window
  // that stopped it before.
  player->frameWindow()->show();
  QApplication::setActiveWindow(sheet->frameWindow());
  sheet->txtFocusGhost->setFocus();
  EXPECT_TRUE(sheet->relayKeyDown('T', vk::ShiftMask));
  EXPECT_EQ(player->focusWidget(), player->sldTempo);
}

TEST_F(ViewerHotKeysTest, ReleaseEndsFastForwardAndRewindStartedAnywhere) {
  loadLooped(false);
  frmSheet* sheet = showSheet();
  playerState().gFF = true;
  QTest::keyRelease(sheet->txtFocusGhost, Qt::Key_Right);
  EXPECT_FALSE(playerState().gFF);
  playerState().gRew = true;
  // A release of Right leaves rewind running and answers false; it takes Left to end it.
  EXPECT_FALSE(sheet->RelayReleaseKey(vk::Right));
  EXPECT_TRUE(playerState().gRew);
  QTest::keyRelease(sheet->txtFocusGhost, Qt::Key_Left);
  EXPECT_FALSE(playerState().gRew);
}

TEST_F(ViewerHotKeysTest, ShiftQBringsTheViewerToTheFront) {
  loadLooped(false);
  frmSheet* sheet = showSheet();
  EXPECT_TRUE(sheet->relayKeyDown('Q', vk::ShiftMask));
  EXPECT_EQ(QApplication::focusWidget(), sheet->txtFocusGhost);
  // Without a player nothing answers, and nothing fails.
  unloadPlayerWindow();
  EXPECT_FALSE(sheet->relayKeyDown(vk::Space, 0));
  EXPECT_FALSE(sheet->RelayReleaseKey(vk::Right));
}

}  // namespace
}  // namespace brv::test
