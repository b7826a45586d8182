#include "playlists/break_timer.h"

#include "frame/caption_room.h"
#include "playlists/frm_break_timer.h"

#include "playlist_test_support.h"
#include "support/fake_audio_player.h"
#include "support/fixed_clock.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace brv::test {
namespace {

class BreakTimerTest : public PlaylistFixture {
 protected:
  BreakTimerTest() {
    minutes.setEditable(true);
    timer.fillList();
    timer.afterBreak = [this] { ++ended; };
  }
  // Presses Start; steps run inside the break's wait, one a second, each after a tick.
  void runBreak(const QString& text, std::vector<std::function<void()>> steps) {
    minutes.setEditText(text);
    QTimer::singleShot(0, [this, steps] {
      for (const auto& step : steps) {
        timer.tick();
        step();
        clock.advanceMs(1000);
      }
      // A break that is still running here would never end: end it, and say so.
      if (playlistState().gBreakRunning) {
        ADD_FAILURE() << "the break did not end";
        timer.End();
      }
    });
    button.click();
  }

  FixedClock clock;
  QComboBox minutes;
  QPushButton button{QStringLiteral("Start Break Timer")};
  QLabel display{QStringLiteral("0:00")};
  BreakTimer timer{&minutes, &button, &display, nullptr};
  int ended = 0;
};

TEST_F(BreakTimerTest, TheMinutesListTakesNumbersOnly) {
  EXPECT_EQ(minutes.count(), 20);
  EXPECT_EQ(minutes.itemText(19), QStringLiteral("20"));
  struct Case {
    const char* text;
    qint32 minutes;
    bool refused;
  } cases[] = {{"7", 7, false}, {"2.5", 2, false}, {"3.5", 4, false}, {"  ", 4, false}, {"", 4, false}, {"ab", 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    boxes.clear();
    minutes.setEditText(QString::fromLatin1(c.text));
    EXPECT_EQ(playlistState().gBreakMinutes, c.minutes);
    EXPECT_EQ(boxes.count(), c.refused ? 1 : 0);
    if (c.refused) {
      EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("This field must contain a numeric value"));
      EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Invalid Break Timer Value"));
      EXPECT_TRUE(minutes.currentText().isEmpty());
    }
  }
}

TEST_F(BreakTimerTest, ABreakCountsDownAndRunsOut) {
  QStringList seen;
  auto look = [&] { seen << button.text() + QLatin1Char('|') + display.text(); };
  runBreak(QStringLiteral("0.05"), {look, look, look, look, look});  // three seconds
  EXPECT_EQ(seen, (QStringList{"Start Break Timer|0:00", "End Break Timer|0:02", "End Break Timer|0:01",
                               "End Break Timer|0:00", "Start Break Timer|00:00"}));
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(playlistState().gBreakRunning);
  EXPECT_FALSE(timer.timer()->isActive());
}

TEST_F(BreakTimerTest, AHalfMinuteTextGivesHalfAMinuteAndEndStopsIt) {
  QString shown;
  runBreak(QStringLiteral("2.5"), {[] {}, [&] { shown = display.text(); }, [&] { button.click(); }});
  EXPECT_EQ(shown, QStringLiteral("2:29"));
  EXPECT_EQ(playlistState().gBreakMinutes, 2);
  EXPECT_EQ(display.text(), QStringLiteral("0:00"));
  EXPECT_EQ(button.text(), QStringLiteral("Start Break Timer"));
  EXPECT_EQ(ended, 1);
}

TEST_F(BreakTimerTest, AnEmptyBreakEndsAtTheSecondTick) {
  int ticks = 0;
  runBreak(QStringLiteral("0"), {[&] { ++ticks; }, [&] { ++ticks; }});
  EXPECT_EQ(display.text(), QStringLiteral("00:00"));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(breakTimeText(75 * 60), QStringLiteral("75:00"));
  EXPECT_EQ(breakTimeText(245), QStringLiteral("4:05"));
}

TEST_F(BreakTimerTest, TheStandAloneTimerSoundsAtTheEnd) {
  FakeAudioPlayers players;
  frmBreakTimer window;
  FakeAudioPlayer* audio = players.last(AudioUse::Player);
  ASSERT_NE(audio, nullptr);
  window.cmbBreakTimer->setEditText(QStringLiteral("5"));
  QTimer::singleShot(0, [&] {
    window.breakTimer()->tick();
    clock.advanceMs(1000);
    window.breakTimer()->tick();
    ASSERT_EQ(window.cmdBreak->text(), QStringLiteral("End Break Timer"));
    window.cmdBreak->click();
  });
  window.cmdBreak->click();
  EXPECT_TRUE(audio->calls.contains(QStringLiteral("LoadSound(%1)").arg(folder.file(QStringLiteral("\\tada.wav")))));
  EXPECT_EQ(audio->calls.last(), QStringLiteral("PlaySound()"));
}

TEST_F(BreakTimerTest, TheStandAloneTimerIsADialogWideEnoughForItsTitle) {
  QWidget owner;
  frmBreakTimer window(&owner);
  // A dialog of its owner stays in front of it; a plain window could open behind it.
  EXPECT_EQ(window.windowType(), Qt::Dialog);
  EXPECT_GE(window.width(), titleBarNeed(&window));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

}  // namespace
}  // namespace brv::test
