#include "interfaces/outside_library.h"

#include <cmath>

#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(OutsideLibraryTest, AMissingLibraryIsToldByNameAndEveryLaterAskGetsTheSameAnswer) {
  OutsideLibrary missing("Nothing", {"libm.so.6", "/nowhere/libbrv-nothing.so.7"});
  QString why;
  EXPECT_FALSE(missing.open(&why));
  EXPECT_TRUE(why.contains(QStringLiteral("Nothing"))) << why.toStdString();
  EXPECT_TRUE(why.contains(QStringLiteral("libbrv-nothing.so.7"))) << why.toStdString();
  QString again;
  EXPECT_FALSE(missing.open(&again));
  EXPECT_EQ(again, why);
}

TEST(OutsideLibraryTest, ALibraryOpensOnItsFirstUseAndGivesItsFunctions) {
  // The build's path may be gone; the run-time name alone is tried next.
  OutsideLibrary maths("the maths library", {"/nowhere/libm.so.6"});
  QString why;
  ASSERT_TRUE(maths.open(&why)) << why.toStdString();
  EXPECT_TRUE(why.isEmpty());
  const auto cosine = reinterpret_cast<double (*)(double)>(maths.function("cos"));
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

}  // namespace
}  // namespace brv
