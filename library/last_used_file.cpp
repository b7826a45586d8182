/*
 * Looks at what stands under the last-used dates path and speaks up when it is neither missing nor
 * an ordinary file. The start-up check and the check before a save share one flag in the library
 * state, so whichever finds it first shows the message.
 */
#include "library/last_used_file.h"

#include "frame/error_report.h"
#include "frame/trace_log.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "library/data_operations.h"
#include "library/library_state.h"

namespace brv {
namespace {

// What stands under the name, when it is neither missing nor an ordinary file.
bool oddKind(PathKind* kind) {
  *kind = pathKind(lastUsedPath());
  return *kind != PathKind::Missing && *kind != PathKind::File;
}

void tellOnce(PathKind kind) {
  const QString path = lastUsedPath();
  WriteTrace(QStringLiteral("lastused.kel left as it is, not an ordinary file but ") + pathKindName(kind) +
             QStringLiteral(": ") + path);
  LibraryState& st = libraryState();
  // The trace line above is written on every call; the flag holds back only the message box.
  if (st.oddLastUsedFileTold) return;
  // Set before the box opens, so a call made while it is showing opens no second one.
  st.oddLastUsedFileTold = true;
  PrepareMsgBox();
  msgBox(QStringLiteral("The last-used dates file ") + path + QStringLiteral(" is not an ordinary file but ") +
             pathKindName(kind) +
             QStringLiteral(". Brevanto leaves it as it is: the LAST USED dates are not read from it, and "
                            "are not saved while it stands there."),
         MsgButtons::Ok, MsgIcon::Exclamation);
}

}  // namespace

void reportOddLastUsedFile() {
  PathKind kind = PathKind::Missing;
  if (oddKind(&kind)) tellOnce(kind);
}

bool lastUsedFileWritable() {
  PathKind kind = PathKind::Missing;
  if (!oddKind(&kind)) return true;
  tellOnce(kind);
  return false;
}

}  // namespace brv
