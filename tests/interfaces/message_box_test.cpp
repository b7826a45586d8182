/*
 * Each case blocks in msgBox while a WhenABoxIsUp callback, set beforehand, ends the session from
 * inside the box's wait. closeBoxesForSessionEnd gives back the texts of the boxes it closed, and
 * msgBox then answers without showing anything until reopenBoxesAfterSessionEnd is called. That
 * state is shared by the whole process, so both tests reopen the boxes when they are done.
 */
#include "interfaces/message_box.h"

#include "support/scripted_message_box.h"

#include <gtest/gtest.h>

namespace brv {
namespace {

using test::WhenABoxIsUp;

TEST(MessageBoxes, TheSessionsEndClosesAnOpenBoxWithItsSafeAnswerAndLaterBoxesAnswerAtOnce) {
  struct Case {
    MsgButtons buttons;
    // When set, this wins over the answer that follows from the buttons: YesNo alone ends as No,
    // but with Yes given here it ends as Yes.
    std::optional<MsgResult> ownAnswer;
    MsgResult expected;
  } cases[] = {
      {MsgButtons::Ok, std::nullopt, MsgResult::Ok},
      {MsgButtons::OkCancel, std::nullopt, MsgResult::Cancel},
      {MsgButtons::YesNo, std::nullopt, MsgResult::No},
      {MsgButtons::YesNoCancel, std::nullopt, MsgResult::Cancel},
      {MsgButtons::RetryCancel, std::nullopt, MsgResult::Cancel},
      {MsgButtons::AbortRetryIgnore, std::nullopt, MsgResult::Abort},
      {MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    const MsgRequest request{QStringLiteral("First line\r\nsecond line"), QString(), c.buttons,
                             MsgIcon::Question, c.ownAnswer};
    QStringList closed;
    WhenABoxIsUp end([&] { closed = closeBoxesForSessionEnd(); });
    EXPECT_EQ(msgBox(request), c.expected);
    EXPECT_TRUE(end.ran());
    EXPECT_EQ(closed, QStringList{request.text});
    EXPECT_EQ(openBoxCount(), 0);

    // A box asked for afterwards is never shown.
    WhenABoxIsUp shown([] {});
    EXPECT_EQ(msgBox(request), c.expected);
    EXPECT_FALSE(shown.ran());
    reopenBoxesAfterSessionEnd();
  }
}

TEST(MessageBoxes, ABoxOpenedOverAnotherClosesWithItInnermostFirst) {
  QStringList closed;
  MsgResult inner = MsgResult::Yes;
  WhenABoxIsUp second([&] { inner = msgBox(QStringLiteral("inner"), MsgButtons::YesNo); });
  // The 2 holds this callback back until the inner box is up as well, so one call closes both.
  WhenABoxIsUp end([&] { closed = closeBoxesForSessionEnd(); }, 2);
  EXPECT_EQ(msgBox(QStringLiteral("outer"), MsgButtons::OkCancel), MsgResult::Cancel);
  EXPECT_EQ(inner, MsgResult::No);
  EXPECT_EQ(closed, (QStringList{QStringLiteral("inner"), QStringLiteral("outer")}));
  reopenBoxesAfterSessionEnd();
}

}  // namespace
}  // namespace brv
