/*
 * Stamps a message with the clock's current time and appends it to the trace log as one ANSI line.
 */
#include "frame/trace_log.h"

#include "frame/frame_state.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/clock.h"
#include "interfaces/date_text.h"
#include "interfaces/file_store.h"

namespace brv {

// The time is taken at each call, not passed in.
QByteArray traceLine(const QString& message) {
  return toAnsi(QLatin1Char('(') + formatDateTime(clock().now()) + QStringLiteral(") ") + message +
                QStringLiteral("\r\n"));
}

bool WriteTrace(const QString& message) {
  return appendToFile(frameState().path(QStringLiteral("\\trace.log")), traceLine(message));
}

}  // namespace brv
