/*
 * Keeps the installed window view, fatal-error reporter and volume source as shared values, and
 * answers with a fallback for whichever of them is unset.
 */
#include "library/library_hooks.h"

#include "frame/trace_log.h"
#include "interfaces/message_box.h"

namespace brv {
namespace {

LibraryView* gView = nullptr;
FatalReporter gReporter;
std::function<qint16()> gDefaultVolume;

}  // namespace

LibraryView& libraryView() {
  static LibraryViewStandIn none;
  return gView ? *gView : none;
}

// The pointer is not owned: a view has to be taken out with nullptr before it is destroyed, or
// libraryView() returns a dangling reference.
void setLibraryView(LibraryView* view) { gView = view; }

void setFatalReporter(FatalReporter reporter) { gReporter = std::move(reporter); }

void setDefaultVolumeSource(std::function<qint16()> source) { gDefaultVolume = std::move(source); }

qint16 defaultTrackVolume() { return gDefaultVolume ? gDefaultVolume() : 0; }

void reportFatal(int number, const QString& description, const QString& source,
                 const QString& originator, const QString& otherInfo) {
  // An installed reporter handles the error alone; the trace line and message box below are then
  // skipped.
  if (gReporter) {
    gReporter(number, description, source, originator, otherInfo);
    return;
  }
  const QString crlf = QStringLiteral("\r\n");
  const QString report = QStringLiteral("Error #") + QString::number(number) + crlf +
                         QStringLiteral("Description: ") + description + crlf +
                         QStringLiteral("Source: ") + source + crlf +
                         QStringLiteral("Originator: ") + originator + crlf +
                         QStringLiteral("Other Info: ") + otherInfo + crlf;
  // Traced first, so the record does not depend on the box being answered.
  WriteTrace(QStringLiteral("ERROR: ") + report);
  msgBox(report, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("ERROR ENCOUNTERED"));
}

}  // namespace brv
