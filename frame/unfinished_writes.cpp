/*
 * Visits each of the program's folders once and deletes the temporary files that interrupted saves
 * left there, passing over those whose target is the library file.
 */
#include "frame/unfinished_writes.h"

#include "frame/frame_state.h"
#include "frame/trace_log.h"
#include "interfaces/file_store.h"

#include <QFileInfo>
#include <QStringList>

namespace brv {

void removeUnfinishedWrites() {
  const FrameState& frame = frameState();
  const QString library = QFileInfo(frame.gDataFile).absoluteFilePath();
  const QString libraryFile = QFileInfo(frame.gDataFile).canonicalFilePath();  // through a link
  QStringList folders;
  for (const char* literal : {"", "\\config", "\\Playlists", "\\default", "\\cuesheets"}) {
    const QString folder = QFileInfo(frame.path(QLatin1String(literal))).absoluteFilePath();
    // Two literals may resolve to one folder, which is then scanned once.
    if (!folders.contains(folder)) folders.append(folder);
  }
  for (const QString& folder : folders) {
    for (const QString& temp : unfinishedWrites(folder)) {
      const QString target = QFileInfo(unfinishedWriteTarget(temp)).absoluteFilePath();
      // canonicalFilePath is empty while the library file does not exist, so then the absolute
      // path alone decides.
      if (target == library || (!libraryFile.isEmpty() && target == libraryFile)) continue;
      if (removeFile(temp)) WriteTrace(QStringLiteral("Removed the unfinished save ") + temp);
    }
  }
}

}  // namespace brv
