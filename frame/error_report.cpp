/*
 * Turns an error into a report, shows it, logs it and, unless the program is already closing, ends
 * the process. ReportFatalError() picks the path by gClosing: PromptToSend() shows the window,
 * logs and ends through endProgram(), while ReportAtShutDown() traces and logs before showing
 * anything and then returns. Both use the same report text and log entry. The message-box step and
 * the program's ending are replaceable functions kept in function-local statics.
 */
#include "frame/error_report.h"

#include "frame/frame_state.h"
#include "frame/session_end.h"
#include "frame/trace_log.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/clock.h"
#include "interfaces/date_text.h"
#include "interfaces/file_store.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdlib>

namespace brv {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDashes = QString(52, QLatin1Char('-'));

std::function<void()>& installedPreparer() {
  // A local static is built on first use, so installing a step works however early in the
  // program's start it happens.
  static std::function<void()> prepare;
  return prepare;
}

ProgramEnder& installedEnder() {
  static ProgramEnder ender;
  return ender;
}

}  // namespace

void setMessageBoxPreparer(std::function<void()> prepare) { installedPreparer() = std::move(prepare); }

void PrepareMsgBox() {
  // With no step installed the call does nothing.
  if (installedPreparer()) installedPreparer()();
}

QString errorReportText(const BrvError& error, const QString& originator, const QString& otherInfo) {
  return QStringLiteral("Error #") + QString::number(error.number) + kCrLf +
         QStringLiteral("Description: ") + error.description + kCrLf + QStringLiteral("Source: ") +
         error.source + kCrLf + QStringLiteral("Originator: ") + originator + kCrLf +
         QStringLiteral("Other Info: ") + otherInfo + kCrLf;
}

QByteArray errorLogEntry(const QString& reportText) {
  // The report text already ends in CR LF, so the next entry's dashes start on a line of their
  // own.
  return toAnsi(kDashes + kCrLf + formatDateTime(clock().now()) + kCrLf + kDashes + kCrLf +
                reportText);
}

bool AppendErrorLog(const QString& reportText) {
  return appendToFile(frameState().path(QStringLiteral("\\errors.log")), errorLogEntry(reportText));
}

void setProgramEnder(ProgramEnder ender) { installedEnder() = std::move(ender); }

void endProgram(int exitCode) {
  if (installedEnder()) {
    installedEnder()(exitCode);
    // Callers rely on endProgram() not returning, so an ender that does return is followed by this
    // exception.
    throw ProgramEnded{exitCode};
  }
  // Runs no destructors or exit handlers, so whatever must survive, such as the log entry, has to
  // be written before this call.
  std::_Exit(exitCode);
}

frmErrorDialog::frmErrorDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmErrorDialog"));
  setWindowTitle(QStringLiteral("ERROR ENCOUNTERED"));
  setModal(true);

  Label1 = new QLabel(
      QStringLiteral("BRV has encountered an error.  If you are connected to the internet you can "
                     "send  a description of this error. Otherwise, you can click \"DON'T SEND\""),
      this);
  Label1->setWordWrap(true);
  Text1 = new QPlainTextEdit(this);
  Text1->setReadOnly(true);
  Label2 = new QLabel(QStringLiteral("Please note that if you are running a personal firewall, you "
                                     "may need to allow BRV to communicate with the internet to "
                                     "send this report."),
                      this);
  Label2->setWordWrap(true);
  Check1 = new QCheckBox(QStringLiteral("Check to Always Send Error Reports"), this);
  cmdSend = new QPushButton(QStringLiteral("SEND REPORT"), this);
  cmdDont = new QPushButton(QStringLiteral("DON'T SEND"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Text1->setObjectName(QStringLiteral("Text1"));
  Label2->setObjectName(QStringLiteral("Label2"));
  Check1->setObjectName(QStringLiteral("Check1"));
  cmdSend->setObjectName(QStringLiteral("cmdSend"));
  cmdDont->setObjectName(QStringLiteral("cmdDont"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Check1);
  buttons->addStretch();
  buttons->addWidget(cmdSend);
  buttons->addWidget(cmdDont);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Text1, 1);
  layout->addWidget(Label2);
  layout->addLayout(buttons);
  resize(480, 340);

  // Nothing is sent anywhere: both buttons only close the window.
  connect(cmdSend, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdDont, &QPushButton::clicked, this, &QDialog::reject);
}

void frmErrorDialog::setReportText(const QString& text) {
  // Kept beside the text box because the box hands its text back with plain line feeds, while the
  // log needs the original CR LF.
  mReportText = text;
  Text1->setPlainText(text);
}

namespace {

void centreOnScreen(QWidget* window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // The dialog's size must already be set. On a 1920 by 1080 screen at the origin, the 480 by
    // 340 report window goes to 720, 370.
    window->move(area.x() + area.width() / 2 - window->width() / 2,
                 area.y() + area.height() / 2 - window->height() / 2);
  }
}

}  // namespace

void PromptToSend(const BrvError& errorObject, const QString& originator, const QString& otherInfo) {
  {
    // The inner block destroys the dialog before endProgram(), which would not unwind it when the
    // process ends.
    frmErrorDialog dialog;
    dialog.setReportText(errorReportText(errorObject, originator, otherInfo));
    centreOnScreen(&dialog);
    PrepareMsgBox();
    dialog.exec();
    // The program ends even when the log cannot be written: after a fatal data error there
    // is nothing safe to go back to, and the user has seen the report.
    if (!AppendErrorLog(dialog.reportText())) {
      // The line breaks become " | " so that the report stays on one trace line; replace() changes
      // its string in place, hence the copy.
      WriteTrace(QStringLiteral("errors.log could not be written: ") +
                 QString(dialog.reportText()).replace(kCrLf, QStringLiteral(" | ")));
    }
  }
  endProgram(1);
}

void ReportAtShutDown(const BrvError& errorObject, const QString& originator, const QString& otherInfo) {
  const QString report = errorReportText(errorObject, originator, otherInfo);
  // Trace and log come before the window, the reverse of PromptToSend(), so the record exists even
  // if the process is ended while the window is open.
  WriteTrace(QStringLiteral("ERROR: at the shut-down, which goes on: ") +
             QString(report).replace(kCrLf, QStringLiteral(" | ")));
  if (!AppendErrorLog(report)) WriteTrace(QStringLiteral("errors.log could not be written"));
  // A modal window here would hold up the session's end waiting for a click.
  if (sessionEndRequested()) return;
  frmErrorDialog dialog;
  dialog.setReportText(report);
  centreOnScreen(&dialog);
  dialog.exec();
}

void ReportFatalError(const BrvError& errorObject, const QString& originator, const QString& otherInfo) {
  // This is the case in which the function returns, so a caller in the shut-down must be able to
  // carry on after it.
  if (frameState().gClosing) {
    ReportAtShutDown(errorObject, originator, otherInfo);
    return;
  }
  PromptToSend(errorObject, originator, otherInfo);
}

}  // namespace brv
