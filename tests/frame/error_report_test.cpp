/*
 * Follows an error from its report text through the log, the dialog and the end of the program.
 * errorReportText builds the lines, AppendErrorLog puts a dated header before them, and
 * PromptToSend also shows them and then ends the program, while ReportFatalError returns when the
 * program is already closing. The ending is replaced by a recorder, so that the tests outlive it.
 * Each test works in its own temporary program folder and reads the log files back from there, and
 * clicks on the dialog are queued before the blocking call.
 */
#include "frame/error_context.h"
#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/session_end.h"
#include "interfaces/date_text.h"

#include "frame_test_util.h"
#include "support/fixed_clock.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

namespace brv {
namespace {

// The rule that stands above and below the date in each log entry.
const QByteArray kDashes(52, '-');

// Installs an ender that records the exit code instead of ending the test program.
class WatchedEnd {
 public:
  // The ender keeps a pointer to this object, so the destructor has to replace it before the list
  // of codes is gone.
  WatchedEnd() {
    setProgramEnder([this](int code) { codes.append(code); });
  }
  ~WatchedEnd() { setProgramEnder({}); }
  QList<int> codes;
};

// The dialog is created inside the code under test, which hands out no pointer, so it is looked up
// among the top-level windows. Gives nullptr if none is visible.
frmErrorDialog* shownErrorDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<frmErrorDialog*>(w); dialog && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

TEST(ErrorLog, EachReportAppendsItsDashedHeaderDateAndFiveLines) {
  test::TempProgramFolder folder;
  test::FixedClock clock;
  // The clock stands still until it is advanced, so the date formatted here equals the one written
  // to the log later.
  const QByteArray first = formatDateTime(clock.now()).toLatin1();
  const QString report1 = errorReportText(BrvError(61, QStringLiteral("Disk full"), QStringLiteral("Brevanto")),
                                          QStringLiteral("DataOperations.SaveDate_1_5"),
                                          QStringLiteral("Error Saving Data\r\nsecond line"));
  EXPECT_EQ(report1, QStringLiteral("Error #61\r\nDescription: Disk full\r\nSource: Brevanto\r\n"
                                    "Originator: DataOperations.SaveDate_1_5\r\n"
                                    "Other Info: Error Saving Data\r\nsecond line\r\n"));
  ASSERT_FALSE(folder.exists(QStringLiteral("errors.log")));
  ASSERT_TRUE(AppendErrorLog(report1));

  // One minute on, so the second entry must carry a date of its own and not repeat the first.
  clock.advanceMs(60000);
  const QByteArray second = formatDateTime(clock.now()).toLatin1();
  // The source and the other info are empty here; their lines are still written, with nothing
  // after the colon.
  const QString report2 = errorReportText(BrvError(9, QStringLiteral("Subscript out of range"), QString()),
                                          QStringLiteral("DataOperations.SongTrans"), QString());
  ASSERT_TRUE(AppendErrorLog(report2));

  const QByteArray expected = kDashes + "\r\n" + first + "\r\n" + kDashes + "\r\n" +
                              "Error #61\r\nDescription: Disk full\r\nSource: Brevanto\r\n"
                              "Originator: DataOperations.SaveDate_1_5\r\n"
                              "Other Info: Error Saving Data\r\nsecond line\r\n" +
                              kDashes + "\r\n" + second + "\r\n" + kDashes + "\r\n" +
                              "Error #9\r\nDescription: Subscript out of range\r\nSource: \r\n"
                              "Originator: DataOperations.SongTrans\r\nOther Info: \r\n";
  EXPECT_EQ(folder.read(QStringLiteral("errors.log")), expected);
}

TEST(PromptToSend, ShowsTheReportLogsItAndEndsTheProgramWhicheverWayItCloses) {
  enum class Close { Send, DontSend, TitleBar };
  // Folder, clock, playlists and recorder are made anew in each round, so the log and the counts
  // below belong to one way of closing.
  for (Close how : {Close::Send, Close::DontSend, Close::TitleBar}) {
    SCOPED_TRACE(static_cast<int>(how));
    test::TempProgramFolder folder;
    test::FixedClock clock;
    test::FakePlaylists playlists;
    playlists.visible = true;
    WatchedEnd end;
    QString shownText, caption, label1;
    // Runs inside the dialog's event loop. It copies the texts into locals before closing, so that
    // they can be checked after PromptToSend has left and its dialog is out of reach.
    QTimer::singleShot(0, [&] {
      frmErrorDialog* dialog = shownErrorDialog();
      ASSERT_NE(dialog, nullptr);
      shownText = dialog->Text1->toPlainText();
      caption = dialog->windowTitle();
      label1 = dialog->Label1->text();
      if (how == Close::Send) dialog->cmdSend->click();
      if (how == Close::DontSend) dialog->cmdDont->click();
      if (how == Close::TitleBar) dialog->close();
    });
    const BrvError error(6, QStringLiteral("Overflow"), QStringLiteral("Brevanto"));
    // The recording ender returns instead of ending the process, and PromptToSend then leaves by
    // throwing ProgramEnded, so no code after it runs as if nothing had happened.
    EXPECT_THROW(PromptToSend(error, QStringLiteral("DataOperations.SongTrans"), QStringLiteral("song 3")),
                 ProgramEnded);

    const QString report = errorReportText(error, QStringLiteral("DataOperations.SongTrans"),
                                           QStringLiteral("song 3"));
    // The text box gives its lines back with a bare line feed, so the report's line breaks are
    // converted before comparing.
    EXPECT_EQ(shownText, QString(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(caption, QStringLiteral("ERROR ENCOUNTERED"));
    EXPECT_EQ(label1, QStringLiteral("BRV has encountered an error.  If you are connected to the internet you "
                                     "can send  a description of this error. Otherwise, you can click "
                                     "\"DON'T SEND\""));
    EXPECT_EQ(playlists.minimized, 1);
    EXPECT_EQ(folder.read(QStringLiteral("errors.log")), errorLogEntry(report));
    // One entry means that the ender was called exactly once, with exit code 1, whichever button
    // was used.
    EXPECT_EQ(end.codes, QList<int>{1});
  }
}

TEST(ErrorDialog, CarriesItsFixedTexts) {
  frmErrorDialog dialog;
  EXPECT_EQ(dialog.Label2->text(), QStringLiteral("Please note that if you are running a personal firewall, you may "
                                                  "need to allow BRV to communicate with the internet to send this "
                                                  "report."));
  EXPECT_EQ(dialog.Check1->text(), QStringLiteral("Check to Always Send Error Reports"));
  EXPECT_EQ(dialog.cmdSend->text(), QStringLiteral("SEND REPORT"));
  EXPECT_EQ(dialog.cmdDont->text(), QStringLiteral("DON'T SEND"));
  EXPECT_TRUE(dialog.Text1->isReadOnly());
}

TEST(PromptToSend, EndsEvenWhenTheErrorLogCannotBeWritten) {
  test::TempProgramFolder folder;
  // A folder that already has the log's name makes opening the file for writing fail.
  QDir(folder.path()).mkdir(QStringLiteral("errors.log"));
  WatchedEnd end;
  QTimer::singleShot(0, [] {
    if (frmErrorDialog* dialog = shownErrorDialog()) dialog->cmdDont->click();
  });
  EXPECT_THROW(PromptToSend(BrvError(61, QStringLiteral("Disk full")), QStringLiteral("X.Y"), QString()),
               ProgramEnded);
  EXPECT_EQ(end.codes.size(), 1);
  const QStringList trace = test::traceMessages(folder);
  // The report is not lost: it goes to trace.log instead, its lines joined by " | ". The size is
  // asserted first because trace[0] needs an entry.
  ASSERT_EQ(trace.size(), 1);
  EXPECT_TRUE(trace[0].startsWith(QStringLiteral("errors.log could not be written: Error #61 | ")));
}

TEST(StepRunner, KeepsTheContextOfTheFailingStepAndSkipsTheRest) {
  StepRunner steps;
  QStringList ran;
  EXPECT_TRUE(steps.step(QStringLiteral("Could not open| A_b|"), [&] { ran << QStringLiteral("open"); }));
  // The step notes "read" before it raises, so the list shows that it did start. The runner
  // catches the error, keeps it with this step's text and returns false.
  EXPECT_FALSE(steps.step(QStringLiteral("Could not read| A_b|"), [&] {
    ran << QStringLiteral("read");
    raiseError(BrvError::InputPastEnd);
  }));
  // After a failure a step's function is not called at all, so "apply" must not appear in the
  // list.
  EXPECT_FALSE(steps.step(QStringLiteral("Could not apply| A_b|"), [&] { ran << QStringLiteral("apply"); }));
  EXPECT_EQ(ran, (QStringList{QStringLiteral("open"), QStringLiteral("read")}));
  ASSERT_TRUE(steps.failed());
  // The context is the failing step's text followed by the description, with the number in
  // brackets: "Could not read| A_b|" and error 62 give "...Input past end of file(62)".
  EXPECT_EQ(steps.failure().withNumber(), QStringLiteral("Could not read| A_b|Input past end of file(62)"));
  EXPECT_EQ(steps.failure().withDescription(), QStringLiteral("Could not read| A_b|Input past end of file"));
}

TEST(ReportFailure, ShowsHeadingAndTextAndTracesErrorLine) {
  test::TempProgramFolder folder;
  test::ScriptedMessageBoxes boxes;
  test::FakePlaylists playlists;
  playlists.visible = true;
  reportFailure(QStringLiteral("An error has occurred while loading Brevanto"),
                QStringLiteral("Could Not Read Data File| frmSplash_load|Disk full(61)"));
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("An error has occurred while loading Brevanto\r\n"
                                                  "Could Not Read Data File| frmSplash_load|Disk full(61)"));
  EXPECT_EQ(playlists.minimized, 1);
  // The heading appears in the box only; the trace gets the second text behind "ERROR:".
  EXPECT_EQ(test::traceMessages(folder),
            QStringList{QStringLiteral("ERROR:Could Not Read Data File| frmSplash_load|Disk full(61)")});
}

// A save that fails while the program closes: the report is logged and traced at once and
// the shut-down goes on, shown only while someone is there to read it.
TEST(ReportFatalError, AtTheShutDownItLogsAndReturnsShowingTheReportOnlyToAUserWhoIsThere) {
  for (const bool sessionEnds : {false, true}) {
    SCOPED_TRACE(sessionEnds ? "at the session's end" : "closed by the user");
    test::TempProgramFolder folder;
    WatchedEnd end;
    SessionEndWatcher watcher;
    // The watcher has to exist before this line, since the default action of SIGTERM would end the
    // test program.
    if (sessionEnds) ::raise(SIGTERM);
    // Set in both rounds, so the signal alone decides whether the dialog is shown.
    frameState().gClosing = true;
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
      if (frmErrorDialog* dialog = shownErrorDialog()) {
        shown = true;
        dialog->cmdDont->click();
      }
    });
    // Returns normally here, unlike PromptToSend, so that the shut-down can go on. An exception
    // would fail the test.
    ReportFatalError(BrvError(75, QStringLiteral("Path/File access error: No space left on device: /x/library.kel")),
                     QStringLiteral("DataOperations.SaveDate_1_5"), QStringLiteral("sc = 3"));
    EXPECT_EQ(shown, !sessionEnds);
    EXPECT_TRUE(end.codes.isEmpty());
    EXPECT_TRUE(folder.read(QStringLiteral("errors.log")).contains("No space left on device: /x/library.kel"));
    const QStringList trace = test::traceMessages(folder);
    ASSERT_FALSE(trace.isEmpty());
    EXPECT_TRUE(trace[0].startsWith(QStringLiteral("ERROR: at the shut-down, which goes on: Error #75 | "
                                                   "Description: Path/File access error: No space left")));
    // Without a dialog no event loop has run, so the timer is still pending. It is let run here,
    // while the variable it refers to still exists.
    QCoreApplication::processEvents();
  }
}

}  // namespace
}  // namespace brv
