/*
 * Checks that WriteTrace appends each message to trace.log in the program folder behind a stamp in
 * parentheses, and returns false instead of failing hard when the log cannot be written. A
 * temporary folder and a clock moved by hand make the expected bytes exact.
 */
#include "frame/trace_log.h"
#include "interfaces/date_text.h"

#include "support/fixed_clock.h"
#include "support/temp_program_folder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(WriteTrace, AppendsOneDatedLinePerCall) {
  test::TempProgramFolder folder;
  test::FixedClock clock;
  const QString stamp = formatDateTime(clock.now());
  ASSERT_TRUE(WriteTrace(QStringLiteral("first")));
  clock.advanceMs(1000);
  const QString stamp2 = formatDateTime(clock.now());
  // The message's own line break stays and the log adds another, so an empty line follows.
  ASSERT_TRUE(WriteTrace(QStringLiteral("second\r\n")));
  ASSERT_TRUE(WriteTrace(QStringLiteral("a\r\nb")));
  const QByteArray expected = ("(" + stamp + ") first\r\n(" + stamp2 + ") second\r\n\r\n(" + stamp2 +
                               ") a\r\nb\r\n").toLatin1();
  EXPECT_EQ(folder.read(QStringLiteral("trace.log")), expected);
}

TEST(WriteTrace, AFolderThatCannotBeWrittenIsReportedNotFatal) {
  test::TempProgramFolder folder;
  QDir(folder.path()).mkdir(QStringLiteral("trace.log"));  // a folder in the file's place
  EXPECT_FALSE(WriteTrace(QStringLiteral("lost")));
}

}  // namespace
}  // namespace brv
