#include "interfaces/outside_library.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(OutsideLibraryTest, AMissingLibraryIsToldByNameAndEveryLaterAskGetsTheSameAnswer) {
  OutsideLibrary missing("Nothing", {"libm.so.6", "/nowhere/libbrv-nothing.so.7"});
  QString why;
  EXPECT_FALSE(missing.open(&why));
  EXPECT_TRUE(why.contains(QStringLiteral("Nothing"))) << why.toStdString();
  EXPECT_TRUE(why.contains(QStringLiteral("/nowhere/libbrv-nothing.so.7"))) << why.toStdString();
  QString again;
  EXPECT_FALSE(missing.open(&again));
  EXPECT_EQ(again, why);
}

TEST(OutsideLibraryTest, OurModuleMovedWithTheProgramIsFoundBesideIt) {
  // The test program's own folder stands in for the program's: a module copied there is
  // found though the path it was built for is gone.
  const QString beside = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() +
                         QStringLiteral("/brv-moved-module-test.so");
  QFile::remove(beside);
  Dl_info maths{};
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::sqrt)), &maths), 0);
  ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(maths.dli_fname), beside));
  OutsideLibrary moved("a moved module", {"/nowhere/brv-moved-module-test.so"});
  QString why;
  EXPECT_TRUE(moved.open(&why)) << why.toStdString();
  EXPECT_NE(moved.function("sqrt"), nullptr);
  QFile::remove(beside);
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
