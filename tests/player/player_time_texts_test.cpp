#include "player/time_display.h"
#include "player/time_texts.h"

#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(PlayerTimeTexts, FormatsBothForms) {
  struct Case {
    qint32 ms;
    const char* withMs;
    const char* without;
  };
  const Case cases[] = {
      {0, "00:00.000", "0:00 "},
      {5000, "00:05.000", "0:05 "},
      {83456, "01:23.456", "1:23 "},
      {12 * 60000 + 34000, "12:34.000", "12:34 "},
      {99 * 60000 + 59999, "99:59.999", "99:59 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTime(c.ms, true), QString::fromLatin1(c.withMs)) << c.ms;
    EXPECT_EQ(FormatTime(c.ms, false), QString::fromLatin1(c.without)) << c.ms;
  }
}

TEST(PlayerTimeTexts, ParsesBoxTextWithNonDigitsAsZero) {
  struct Case {
    const char* text;
    qint32 ms;
  };
  const Case cases[] = {
      {"01:23.456", 83456},
      {"99:59.999", 99 * 60000 + 59999},
      {"0_:__.5__", 500},  // a half-typed mask: blanks read as 0
      {"ab:cd.efg", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTime(QString::fromLatin1(c.text)), c.ms) << c.text;
  for (qint32 ms : {0, 1, 999, 60000, 83456, 5999999})
    EXPECT_EQ(ParseTime(FormatTime(ms, true)), ms);
}

TEST(PlayerTimeDisplay, RemainingModeIsRedAndNeverBelowZero) {
  TipFlash flash;
  auto d = timeDisplayFor(60000, 180, true, 0, 1000, 3, 0, 60000, flash);
  EXPECT_EQ(d.caption, "2:00 ");
  EXPECT_EQ(d.colour, kTimeRed);
  // Up to 999 ms past the rounded length still reads 0:00.
  d = timeDisplayFor(180999, 180, true, 0, 1000, 0, 0, 0, flash);
  EXPECT_EQ(d.caption, "0:00 ");
  EXPECT_FALSE(flash.on);
}

TEST(PlayerTimeDisplay, ElapsedCountsLoopRepeatsAndBackspaceJumps) {
  TipFlash flash;
  // Two repeats of a 20 s loop add 40 s; an offset of -1500.5 rounds half to even.
  auto d = timeDisplayFor(30000, 180, false, 10000, 30000, 2, 0, 0, flash);
  EXPECT_EQ(d.caption, "1:10 ");
  d = timeDisplayFor(30000, 180, false, 10000, 30000, 0, -1500.5, 0, flash);
  EXPECT_EQ(d.caption, "0:28 ");
}

TEST(PlayerTimeDisplay, TipFlashAlternatesEvery400MsAfterTheTipTime) {
  TipFlash flash;
  const qint32 tip = 120000;
  struct Step {
    qint32 pos;
    bool changed;
    QColor colour;
  };
  const Step steps[] = {
      {119990, true, kTimeRed},    // before the tip time
      {120010, true, kTimeRed},    // first pass after: the phase flips to red
      {120300, false, kTimeRed},   // within 400 ms: unchanged
      {120420, true, kTimeWhite},  // more than 400 ms later: white
      {120830, true, kTimeRed},
      {119000, true, kTimeRed},    // a seek back resets the flash
  };
  for (const auto& s : steps) {
    const auto d = timeDisplayFor(s.pos, 300, false, 0, 1000, 0, 0, tip, flash);
    EXPECT_EQ(d.colourChanged, s.changed) << s.pos;
    if (s.changed) {
      EXPECT_EQ(d.colour, s.colour) << s.pos;
    }
  }
  EXPECT_EQ(flash.lastFlash, 0.0f);
  // With no tip time the display stays red.
  EXPECT_EQ(timeDisplayFor(500000, 600, false, 0, 1000, 0, 0, 0, flash).colour, kTimeRed);
}

TEST(PlayerTimeBar, UnitsAndSeeks) {
  EXPECT_EQ(timeBarUnits(50999, 180), 100);
  EXPECT_EQ(timeBarUnits(181500, 180), 360);  // never past the length
  EXPECT_EQ(timeBarSeekMs(101), 50000);       // 50.5 s: ties to the even second
  EXPECT_EQ(timeBarSeekMs(103), 52000);       // 51.5 s
  EXPECT_EQ(timeBarSeekMs(100.8), 50000);
}

TEST(PlayerTipTimer, ReadsTheBoxText) {
  struct Case {
    const char* text;
    bool keep;
    bool ok;
    qint32 ms;
  };
  const Case cases[] = {
      {"", true, true, 0},      {"  ", true, true, 0},   {"abc", false, false, 0},
      {"2", false, true, 120000}, {"2.5", false, true, 120000}, {"3.5", false, true, 240000},
      {" 1 ", false, true, 60000}, {"99999", false, true, 60000},
  };
  for (const auto& c : cases) {
    const auto v = tipTimerValue(QString::fromLatin1(c.text));
    EXPECT_EQ(v.keep, c.keep) << c.text;
    EXPECT_EQ(v.ok, c.ok) << c.text;
    if (!c.keep && c.ok) {
      EXPECT_EQ(v.ms, c.ms) << c.text;
    }
  }
}

}  // namespace
}  // namespace brv
