/*
 * Drives a break's countdown through its button, its minutes box and a clock moved by hand, first
 * on bare widgets and then in the stand-alone window with its end sound. The click that starts a
 * break returns only when the break is over, so a test queues its ticks and its End click on the
 * event loop before it clicks Start. Ticks are called directly with the clock advanced between
 * them, so no test waits for real minutes to pass. The last tests check the window itself: its
 * size, its type and its return from being minimised.
 */
#include "playlists/break_timer.h"

#include "audio/audio_players.h"
#include "frame/caption_room.h"
#include "playlists/frm_break_timer.h"

#include "playlist_test_support.h"
#include "audio/audio_engine.h"
#include "interfaces/byte_io.h"
#include "support/fake_audio_player.h"
#include "support/fixed_clock.h"
#include "support/shipped_files.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <mutex>

namespace brv::test {
namespace {

class BreakTimerTest : public PlaylistFixture {
 protected:
  BreakTimerTest() {
    // setEditText does nothing on a combo box without a line edit, so this must come before a test
    // types minutes.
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
  // Takes the widgets by address, so it is declared after them: they are built before it and
  // destroyed after it.
  BreakTimer timer{&minutes, &button, &display, nullptr};
  int ended = 0;
};

TEST_F(BreakTimerTest, TheMinutesListTakesNumbersOnly) {
  EXPECT_EQ(minutes.count(), 20);
  EXPECT_EQ(minutes.itemText(19), QStringLiteral("20"));
  // The cases share one timer and their order matters, since blank or refused text keeps the
  // minutes set before it: 3.5 leaves 4, and the three cases after it still expect 4. A half goes
  // to the even neighbour, so 2.5 gives 2 but 3.5 gives 4.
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
      // The refusal empties the box, and empty text raises no message, so the count above stays at
      // one.
      EXPECT_TRUE(minutes.currentText().isEmpty());
    }
  }
}

TEST_F(BreakTimerTest, ABreakCountsDownAndRunsOut) {
  QStringList seen;
  auto look = [&] { seen << button.text() + QLatin1Char('|') + display.text(); };
  runBreak(QStringLiteral("0.05"), {look, look, look, look, look});  // three seconds
  // The first tick comes before any second has passed and changes nothing on show. After 1, 2 and
  // 3 seconds, 0.05 * 60 = 3 seconds leave 2, 1 and 0; the break ends only at the tick after zero,
  // at 4 seconds.
  EXPECT_EQ(seen, (QStringList{"Start Break Timer|0:00", "End Break Timer|0:02", "End Break Timer|0:01",
                               "End Break Timer|0:00", "Start Break Timer|00:00"}));
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(playlistState().gBreakRunning);
  EXPECT_FALSE(timer.timer()->isActive());
}

TEST_F(BreakTimerTest, AHalfMinuteTextGivesHalfAMinuteAndEndStopsIt) {
  QString shown;
  runBreak(QStringLiteral("2.5"), {[] {}, [&] { shown = display.text(); }, [&] { button.click(); }});
  // The countdown uses the typed 2.5 minutes, 150 seconds, less the one second passed: 149 is
  // 2:29. The stored whole minutes, 2, would have given 1:59.
  EXPECT_EQ(shown, QStringLiteral("2:29"));
  EXPECT_EQ(playlistState().gBreakMinutes, 2);
  EXPECT_EQ(display.text(), QStringLiteral("0:00"));
  EXPECT_EQ(button.text(), QStringLiteral("Start Break Timer"));
  EXPECT_EQ(ended, 1);
}

TEST_F(BreakTimerTest, AnEmptyBreakEndsAtTheSecondTick) {
  int ticks = 0;
  runBreak(QStringLiteral("0"), {[&] { ++ticks; }, [&] { ++ticks; }});
  EXPECT_EQ(display.text(), QStringLiteral("00:00"));  // ran out, not ended by hand
  EXPECT_EQ(ended, 1);
  // Minutes do not roll over into hours and are not padded; seconds take two digits, so 245 = 4 *
  // 60 + 5 reads 4:05.
  EXPECT_EQ(breakTimeText(75 * 60), QStringLiteral("75:00"));
  EXPECT_EQ(breakTimeText(245), QStringLiteral("4:05"));
}

TEST_F(BreakTimerTest, TheStandAloneTimerSoundsAtTheEnd) {
  FakeAudioPlayers players;
  frmBreakTimer window;
  // The window makes its player while it is constructed, so the fakes must exist before the window
  // does.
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

// The shipped "tada.wav" is a short, audible PCM sound that the engine plays to its end.
TEST_F(BreakTimerTest, TheShippedEndSoundIsAShortChimeThatTheEnginePlays) {
  QFile wav(shippedFile(QStringLiteral("tada.wav")));
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly)) << "the build ships no tada.wav";
  const QByteArray bytes = wav.readAll();
  // Each read moves the reader on, so the reads must keep the header's order. They add up to 4 + 4
  // + 8 + 4 + 16 + 4 + 4 = 44 bytes, the amount taken off the file size for the sample data below.
  ByteReader r(bytes);
  ASSERT_EQ(r.bytes(4), QByteArray("RIFF"));
  EXPECT_EQ(r.i32(), bytes.size() - 8);
  ASSERT_EQ(r.bytes(8), QByteArray("WAVEfmt "));
  ASSERT_EQ(r.i32(), 16);
  EXPECT_EQ(r.i16(), 1);  // PCM
  const int channels = r.i16();
  const int rate = r.i32();
  const int byteRate = r.i32();
  const int blockAlign = r.i16();
  EXPECT_EQ(r.i16(), 16);
  EXPECT_EQ(blockAlign, channels * 2);
  EXPECT_EQ(byteRate, rate * blockAlign);
  ASSERT_EQ(r.bytes(4), QByteArray("data"));
  const int data = r.i32();
  EXPECT_EQ(data, bytes.size() - 44);
  const double seconds = double(data) / byteRate;
  EXPECT_GT(seconds, 0.5);
  EXPECT_LT(seconds, 2.0);

  // The window's own player is the real engine; what it plays is caught from its output.
  std::mutex mutex;
  size_t heard = 0;
  float peak = 0;
  setAudioPlayerFactory([&](AudioUse use) -> std::unique_ptr<AudioPlayer> {
    audio::AudioEngineOptions options;
    options.silentOnly = true;
    options.capture = [&](const float* s, int frames) {
      std::lock_guard lock(mutex);
      // Samples are interleaved in pairs, two floats to a frame.
      for (int i = 0; i < frames * 2; ++i) peak = std::max(peak, std::abs(s[i]));
      heard += size_t(frames);
    };
    return std::make_unique<audio::AudioEngine>(use, options);
  });
  ASSERT_TRUE(QFile::copy(wav.fileName(), folder.file(QStringLiteral("\\tada.wav"))));
  {
    frmBreakTimer window;
    window.cmbBreakTimer->setEditText(QStringLiteral("5"));
    QTimer::singleShot(0, [&] {  // End, once the break counts
      window.breakTimer()->tick();
      clock.advanceMs(1000);
      window.breakTimer()->tick();
      window.cmdBreak->click();
    });
    window.cmdBreak->click();
    const auto frames = size_t(seconds * rate);
    // The temporary lock lives until the whole comma expression is done, so heard is read under
    // the mutex, which is free again between polls for the capture to add frames.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::lock_guard(mutex), heard >= frames; }, 60000));
    // Declared after the window, so it is released before the window and its engine are destroyed.
    std::lock_guard lock(mutex);
    EXPECT_GT(peak, 0.3f);
  }
  // The factory refers to this test's local variables and must not outlive them.
  setAudioPlayerFactory(nullptr);
}

TEST_F(BreakTimerTest, TheStandAloneTimerIsAWindowOfItsOwnWideEnoughForItsTitle) {
  QWidget owner;
  frmBreakTimer window(&owner);
  // Not a dialog of its owner: a window manager that minimises a dialog minimises its owner
  // with it, and the main window would be gone with the timer.
  EXPECT_EQ(window.windowType(), Qt::Window);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_GE(window.width(), titleBarNeed(&window));
  // Equal limits fix the size, so the user cannot resize the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

// The window manager may minimise the timer; the menu that opens it brings it back.
TEST_F(BreakTimerTest, TheMenuBringsBackAMinimisedTimer) {
  QPointer<frmBreakTimer> window = showBreakTimerWindow();
  ASSERT_TRUE(window);
  window->showMinimized();
  ASSERT_TRUE(window->isMinimized());
  EXPECT_EQ(showBreakTimerWindow(), window.data());
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->isVisible());
  // The QPointer turns null if the window is already gone, and deleting null does nothing.
  delete window.data();
}

}  // namespace
}  // namespace brv::test
