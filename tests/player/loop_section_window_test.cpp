#include "player_window_support.h"

#include "player/player_hot_keys.h"
#include "player/player_widgets.h"
#include "player/time_display.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

namespace brv::test {
namespace {

using PlayerLoop = PlayerWindowTest;

TEST_F(PlayerLoop, RepeatsWithItsCountUntilEnterLeavesIt) {
  loadLooped(true);
  QStringList shown;
  waits.hook = [&](qint64 ms) {
    const qint32 pos = audio->GetCurrentPos();
    if (player->playback().LoopNum == 2 && pos >= 15000 && pos < 15010 && shown.isEmpty()) {
      shown << player->lblTime->text();
      // Enter ends the looping for this play; the track then plays through its end.
      player->Text1->setFocus();
      QTest::keyClick(player->Text1, Qt::Key_Return);
    }
    if (ms > 200000) player->StopTrack(true);
  };
  play();
  // Two repeats of a 10 s loop: the elapsed display runs on past the loop end.
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown[0], "0:34 ");  // drawn on the pass before, at 14 990 ms
  // The engine made both jumps; the window only counted them.
  EXPECT_EQ(audio->loopJumps(), 2u);
  EXPECT_TRUE(audio->callsStartingWith(QStringLiteral("SeekSound")).isEmpty());
  EXPECT_FALSE(audio->loopOn());  // Enter told the engine at once
  EXPECT_TRUE(player->playback().StopLooping);
  EXPECT_FALSE(player->cmdExitLoop->isEnabled());
  EXPECT_FALSE(playerState().gPlaying);  // the song ended
}

TEST_F(PlayerLoop, AJumpWhileWindingStaysSilent) {
  loadLooped(true);
  waits.hook = [&](qint64 ms) {
    if (ms == 2100) {
      audio->SeekSound(18000);
      player->StartFF();
      audio->calls.clear();
    }
    if (ms == 2600) {
      EXPECT_GE(player->playback().LoopNum, 1);
      EXPECT_TRUE(audio->callsStartingWith(QStringLiteral("PlaySound")).isEmpty());
      EXPECT_TRUE(audio->paused());
      player->StopFF();  // the scrub began playing: it plays on
      EXPECT_FALSE(audio->paused());
      player->StopTrack(true);
    }
  };
  play();
}

TEST_F(PlayerLoop, RewindDoubleClickWhilePausedStaysSilent) {
  loadWindow();
  loadTrack(0, 0);
  waits.hook = [&](qint64 ms) {
    if (ms == 5000) {
      player->Pause();
      audio->calls.clear();
      QTest::mouseDClick(player->picRew, Qt::LeftButton);
      EXPECT_EQ(audio->GetCurrentPos(), 0);
      EXPECT_TRUE(audio->paused());
      player->StopTrack(true);
    }
  };
  play();
  EXPECT_FALSE(audio->calls.contains(QStringLiteral("PlaySound()")));
}

TEST_F(PlayerLoop, JumpsMadeWhileTheWindowIsBusyAreCountedAfterwards) {
  loadLooped(true);
  ASSERT_TRUE(audio->loopOn());
  EXPECT_EQ(audio->loopStart(), 10000);
  EXPECT_EQ(audio->loopEnd(), 20000);
  QString shownAfter;
  bool busy = false;
  waits.hook = [&](qint64) {
    if (!busy && audio->GetCurrentPos() >= 19990 && audio->GetCurrentPos() < 20000) {
      // The thread is held elsewhere (a long save) while the song plays 15 s on: the engine
      // goes round the loop twice by itself and the window learns of it at its next pass.
      busy = true;
      audio->advance(15000);
      return;
    }
    if (busy && shownAfter.isEmpty()) {
      shownAfter = player->lblTime->text();
      player->StopTrack(true);
    }
  };
  play();
  ASSERT_FALSE(shownAfter.isEmpty());
  EXPECT_EQ(audio->loopJumps(), 2u);
  // Elapsed time counts both repeats: 19.99 s + 15 s.
  EXPECT_EQ(shownAfter, "0:34 ");
  EXPECT_TRUE(audio->callsStartingWith(QStringLiteral("SeekSound")).isEmpty());
}

TEST_F(PlayerLoop, LoopChangesReachTheEngineAtOnce) {
  loadLooped(true);
  EXPECT_TRUE(audio->loopOn());
  // Moving a point, exiting, ticking Use Loop again and unticking it while playing.
  playerState().gPlaying = true;
  player->mebLoop[1]->setText(QStringLiteral("00:30.500"));
  EXPECT_EQ(audio->loopEnd(), 30500);
  player->fsbLoop[0]->setValue(1);
  EXPECT_EQ(audio->loopStart(), 10001);
  player->cmdExitLoop->setEnabled(true);
  player->cmdExitLoop->click();
  EXPECT_FALSE(audio->loopOn());
  player->chkUseLoop->setChecked(false);
  player->chkUseLoop->setChecked(true);  // before the loop end: looping again
  EXPECT_TRUE(audio->loopOn());
  audio->PlaySound();
  audio->advance(31000);  // past the end while looping
  EXPECT_EQ(audio->loopJumps(), 1u);
  audio->SeekSound(40000);
  player->chkUseLoop->setChecked(false);
  player->chkUseLoop->setChecked(true);  // past the loop end: this play runs to its end
  EXPECT_FALSE(audio->loopOn());
  player->StopTrack(true);
}

TEST_F(PlayerLoop, TypingDraggingAndNudgingKeepTheOrderAndStoreThePoints) {
  loadWindow();
  TrackRecord& t = libraryTrack(0, 0);
  t.LoopStart = 10000;
  t.LoopEnd = 20000;
  loadTrack(0, 0, 180000);
  player->mebLoop[0]->setText(QStringLiteral("00:30.000"));  // later than the end
  EXPECT_EQ(t.LoopStart, 19999);
  player->mebLoop[1]->setText(QStringLiteral("99:59.999"));  // beyond the track: accepted
  EXPECT_EQ(t.LoopEnd, 5999999);
  player->mebLoop[1]->setText(QStringLiteral("00:01.000"));
  EXPECT_EQ(t.LoopEnd, 20000);
  // A nudge on the start's right arrow at end - 1 leaves it there.
  player->fsbLoop[0]->setValue(1);
  EXPECT_EQ(t.LoopStart, 19999);
  EXPECT_EQ(player->fsbLoop[0]->value(), 0);
  player->fsbLoop[0]->setValue(-1);
  EXPECT_EQ(t.LoopStart, 19998);
  EXPECT_EQ(player->mebLoop[0]->text(), "00:19.998");
  // Dragging the end thumb to the bar's middle; overlapping thumbs take the end thumb.
  const QPoint endThumb(player->ThumbRect[1].left() / 15 + 5, 10);
  QTest::mousePress(player->picLpSldBox, Qt::LeftButton, {}, endThumb);
  EXPECT_TRUE(player->Dragging[1]);
  const double middle = 5 + player->pbarTime->width() / 2.0;  // the bar is as wide as the font makes it
  QMouseEvent move(QEvent::MouseMove, QPointF(middle, 10), player->picLpSldBox->mapToGlobal(QPointF(middle, 10)),
                   Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(player->picLpSldBox, &move);
  EXPECT_NEAR(t.LoopEnd, 90000, 400);
  QTest::mouseRelease(player->picLpSldBox, Qt::LeftButton, {}, QPoint(140, 10));
  EXPECT_FALSE(player->Dragging[1]);
  // A press exactly on a thumb's left edge misses it.
  QTest::mousePress(player->picLpSldBox, Qt::LeftButton, {}, QPoint(player->ThumbRect[0].left() / 15, 10));
  EXPECT_FALSE(player->Dragging[0]);
}

using PlayerTimeBarWindow = PlayerWindowTest;

TEST_F(PlayerTimeBarWindow, DrawsSevenPartsAndShowsRemainingTime) {
  loadWindow();
  loadTrack(0, 0, 180000);
  const auto parts = timeBarParts(player->pctbarTime->scaleWidth());
  const char* texts[7] = {"Open", "1st", "2nd", "Break", "3rd", "4th", "Close"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(parts[size_t(i)].text, QString::fromLatin1(texts[i]));
    EXPECT_EQ(parts[size_t(i)].yellow, i == 0 || i == 3 || i == 6);
    EXPECT_NEAR(parts[size_t(i)].x2 - parts[size_t(i)].x1, 360.0 / 7, 1e-9);
  }
  EXPECT_TRUE(player->pctbarTime->boxesDrawn());
  EXPECT_TRUE(player->pctbarTime->labelsDrawn());
  QString remaining;
  double played = 0;
  waits.hook = [&](qint64 ms) {
    if (ms == 2000 + 50010) {
      played = player->pctbarTime->played();
      QTest::mouseClick(player->optRemain, Qt::LeftButton);
    }
    if (ms == 2000 + 50030) {
      remaining = player->lblTime->text();
      // A click on the bar at unit 103 seeks to 52 s.
      QTest::mouseClick(player->pctbarTime, Qt::LeftButton, {}, QPoint(qRound(103.0 * player->pctbarTime->width() / 360), 5));
      EXPECT_NEAR(audio->GetCurrentPos(), 52000, 1000);
      player->StopTrack(true);
    }
  };
  play();
  EXPECT_EQ(played, 100.0);
  EXPECT_EQ(remaining, "2:09 ");
  EXPECT_TRUE(playerState().gShowRemaining);
  EXPECT_EQ(player->lblTime->palette().color(QPalette::WindowText), kTimeRed);
  // The caption "Loop Start:" switches back to elapsed.
  QTest::mouseClick(player->lblOtherTime[2], Qt::LeftButton);
  EXPECT_TRUE(player->optElapsed->isChecked());
}

TEST_F(PlayerTimeBarWindow, TipTimerFlashesAfterItsTime) {
  loadWindow();
  loadTrack(0, 0, 180000);
  player->cmbTipTimer->setEditText(QStringLiteral("1"));
  EXPECT_EQ(playerState().gTipMs, 60000);
  QList<QColor> colours;
  waits.hook = [&](qint64 ms) {
    if (ms > 2000 + 59000 && ms <= 2000 + 61500 && ms % 100 == 0) {
      colours << player->lblTime->palette().color(QPalette::WindowText);
    }
    if (ms > 2000 + 61500) player->StopTrack(true);
  };
  play();
  EXPECT_TRUE(colours.contains(kTimeWhite));
  // Red before the tip time, then alternating every 400 ms or so.
  EXPECT_EQ(colours.first(), kTimeRed);
  int changes = 0;
  for (int i = 1; i < colours.size(); ++i) changes += colours[i] != colours[i - 1];
  EXPECT_GE(changes, 3);
  // Letters are refused and switch the timer off.
  boxes.clear();
  player->cmbTipTimer->setEditText(QStringLiteral("x"));
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown()[0].text, "This field must contain a numeric value");
  EXPECT_EQ(boxes.shown()[0].title, "Invalid Tip Timer Value");
  EXPECT_EQ(player->cmbTipTimer->currentText(), "");
  EXPECT_EQ(playerState().gTipMs, 0);
}

}  // namespace
}  // namespace brv::test
