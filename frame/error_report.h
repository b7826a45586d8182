#pragma once

#include "interfaces/brv_error.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QCheckBox;
class QPushButton;

namespace brv {

// Runs before most message boxes: a visible playlist window is minimised so that it does not
// hide the box. The playlists are above this room: the program installs the step (empty: no
// step, as in tests without the playlists).
void PrepareMsgBox();
void setMessageBoxPreparer(std::function<void()> prepare);

// The report text the error-report window shows and logs: five lines, each ending CR LF.
QString errorReportText(const BrvError& error, const QString& originator, const QString& otherInfo);

// What one report adds to errors.log: a dashed line, the date and time, a dashed line, then
// the report text.
QByteArray errorLogEntry(const QString& reportText);

// Appends one report to errors.log in the program folder; false when the log cannot be
// written.
bool AppendErrorLog(const QString& reportText);

// Ending the program goes through one replaceable step, so that tests can watch a fatal
// report without the test program ending. The real step ends the process at once: no window
// handler runs and nothing is saved.
using ProgramEnder = std::function<void(int exitCode)>;
void setProgramEnder(ProgramEnder ender);  // an empty function puts the real step back

// Thrown by endProgram when a test's ender returned, so that no caller code runs on past
// the point where the program would have ended.
struct ProgramEnded {
  int exitCode;
};
[[noreturn]] void endProgram(int exitCode);

// The error-report window: shows a fatal report; either button closes it.
class frmErrorDialog : public QDialog {
  Q_OBJECT
 public:
  explicit frmErrorDialog(QWidget* parent = nullptr);

  void setReportText(const QString& text);
  const QString& reportText() const { return mReportText; }

  QLabel* Label1;
  QPlainTextEdit* Text1;
  QLabel* Label2;
  QCheckBox* Check1;  // stored nowhere, changes nothing
  QPushButton* cmdSend;
  QPushButton* cmdDont;

 private:
  QString mReportText;
};

// Reports a fatal error: shows the report modally, appends it to errors.log and ends the
// program whichever button is pressed. It does not return.
[[noreturn]] void PromptToSend(const BrvError& errorObject, const QString& originator,
                               const QString& otherInfo);

// A fatal error while the program closes (a library save that failed at the shut-down): the
// report is traced and appended to errors.log at once, shown only while someone is there to
// read it (not at the session's end), and the shut-down goes on with its next step.
void ReportAtShutDown(const BrvError& errorObject, const QString& originator, const QString& otherInfo);

// PromptToSend while the program runs, ReportAtShutDown once it closes.
void ReportFatalError(const BrvError& errorObject, const QString& originator, const QString& otherInfo);

}  // namespace brv
