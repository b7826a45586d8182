/*
 * Formats a failed step's text and reports it to the user and the trace.
 */
#include "frame/error_context.h"

#include "frame/error_report.h"
#include "frame/trace_log.h"
#include "interfaces/message_box.h"

namespace brv {

QString StepFailure::withNumber() const {
  // Context "Load|", description "Disk full" and number 61 give "Load|Disk full(61)".
  return context + error.description + QLatin1Char('(') + QString::number(error.number) +
         QLatin1Char(')');
}

QString StepFailure::withDescription() const { return context + error.description; }

void reportFailure(const QString& heading, const QString& text, const QString& title) {
  PrepareMsgBox();
  msgBox(heading + QStringLiteral("\r\n") + text, MsgButtons::Ok, MsgIcon::None, title);
  // Written after the box is closed, and without the heading.
  WriteTrace(QStringLiteral("ERROR:") + text);
}

}  // namespace brv
