#include "player/loop_points.h"
#include "player/sound_math.h"

#include <gtest/gtest.h>

namespace brv {
namespace {

PlayerState loaded(qint32 lengthMs, qint32 start, qint32 end) {
  PlayerState s;
  s.gMaxLoopEnd = lengthMs;
  loadLoopPoints(s, start, end);
  return s;
}

void expectInvariant(const PlayerState& s) {
  EXPECT_LT(s.gLoopPts[0], s.gLoopPts[1]);
  EXPECT_GE(s.gLoopPts[0], 0);
  EXPECT_EQ(s.gMaxLoopStart, s.gLoopPts[1] - 1);
  EXPECT_EQ(s.gMinLoopEnd, s.gLoopPts[0] + 1);
}

TEST(LoopPoints, LoadTakesStoredPointsOrTheDefaultSevenths) {
  auto s = loaded(180000, 0, 0);
  EXPECT_EQ(s.gLoopPts[0], 25714);
  EXPECT_EQ(s.gLoopPts[1], 154285);
  expectInvariant(s);
  s = loaded(180000, 5000, 0);  // not both 0: no defaults, end raised above the start
  EXPECT_EQ(s.gLoopPts[0], 5000);
  EXPECT_EQ(s.gLoopPts[1], 5001);
  expectInvariant(s);
  s = loaded(180000, 10000, 20000);
  EXPECT_EQ(s.gLoopPts[1], 20000);
  expectInvariant(s);
}

TEST(LoopPoints, TypedPointsStayOnTheirSide) {
  auto s = loaded(180000, 10000, 20000);
  EXPECT_EQ(typeLoopPoint(s, 0, 30000), 19999);
  expectInvariant(s);
  EXPECT_EQ(typeLoopPoint(s, 1, 100), 20000);  // start + 1
  expectInvariant(s);
  // The end has no upper bound when typed: 99:59.999 on a three-minute track is kept.
  EXPECT_EQ(typeLoopPoint(s, 1, 5999999), 5999999);
  expectInvariant(s);
}

TEST(LoopPoints, DraggedPointsRoundHalfEvenAndClamp) {
  auto s = loaded(180000, 10000, 20000);
  EXPECT_EQ(dragLoopPoint(s, 0, 12000.5), 12000);
  EXPECT_EQ(dragLoopPoint(s, 0, 12001.5), 12002);
  EXPECT_EQ(dragLoopPoint(s, 0, 25000), 19999);
  EXPECT_EQ(dragLoopPoint(s, 1, 100), 20000);
  expectInvariant(s);
}

TEST(LoopPoints, NudgesStayWithinBounds) {
  auto s = loaded(180000, 19999, 20000);
  EXPECT_EQ(nudgeLoopPoint(s, 0, +1), 19999);  // start = end - 1 stays
  EXPECT_EQ(nudgeLoopPoint(s, 0, -1), 19998);
  EXPECT_EQ(s.gMinLoopEnd, 19999);  // the lowest end follows the start
  EXPECT_EQ(nudgeLoopPoint(s, 1, -1), 19999);
  EXPECT_EQ(nudgeLoopPoint(s, 1, -1), 19999);
  expectInvariant(s);
  s = loaded(180000, 0, 180000);
  EXPECT_EQ(nudgeLoopPoint(s, 0, -1), 0);
  EXPECT_EQ(nudgeLoopPoint(s, 1, +1), 180000);  // the track's length
  // A start typed beyond the length still nudges without breaking the order.
  typeLoopPoint(s, 1, 400000);
  typeLoopPoint(s, 0, 300000);
  EXPECT_EQ(nudgeLoopPoint(s, 1, +1), 300001);
  expectInvariant(s);
}

TEST(LoopPoints, FromPositionKeepsStartBelowEnd) {
  auto s = loaded(180000, 10000, 20000);
  EXPECT_EQ(loopPointFromPosition(s, 0, 25000), 19999);  // F8 after the end
  EXPECT_EQ(loopPointFromPosition(s, 1, 5000), 20000);   // F9 before the start
  EXPECT_EQ(loopPointFromPosition(s, 0, 3000), 3000);
  EXPECT_EQ(loopPointFromPosition(s, 1, 50000), 50000);
  expectInvariant(s);
}

TEST(PlayerSoundMath, LengthsBpmAndFadeSteps) {
  EXPECT_EQ(songSecsFromMs(2500), 2);
  EXPECT_EQ(songSecsFromMs(3500), 4);
  EXPECT_EQ(songSecsFromMs(300), 0);
  EXPECT_EQ(roundedBpm(126.0f), 126);
  EXPECT_EQ(roundedBpm(127.95f), 128);  // a 128 track, as the detector reads it
  EXPECT_EQ(roundedBpm(128.0f), 128);
  EXPECT_EQ(roundedBpm(127.2f), 127);
  EXPECT_EQ(roundedBpm(127.5f), 128);  // a half goes to the even neighbour
  EXPECT_EQ(roundedBpm(128.5f), 128);
  EXPECT_EQ(targetBpmPercent(126, 120), 5);
  EXPECT_EQ(targetBpmPercent(160, 120), 25);
  EXPECT_EQ(targetBpmPercent(80, 120), -25);
  EXPECT_EQ(targetBpmPercent(1e30f, 120), 25);
  EXPECT_EQ(targetBpmPercent(126, 0), 0);
  EXPECT_EQ(fadeStep(100), 10);
  EXPECT_EQ(fadeStep(95), 10);  // 9.5 rounds to 10
  EXPECT_EQ(fadeStep(3), 1);    // a quiet track still fades out
  float v = 0;
  EXPECT_TRUE(parseTargetBpm(" 126 ", &v));
  EXPECT_EQ(v, 126.0f);
  EXPECT_FALSE(parseTargetBpm("fast", &v));
}

}  // namespace
}  // namespace brv
