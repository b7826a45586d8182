#include "library/import_dialogs.h"

namespace brv {
namespace {

// The windows' own dialogs, installed by the program; a test's double goes before them.
ImportDialogs* gProgram = nullptr;
ImportDialogs* gInstalled = nullptr;

}  // namespace

ImportDialogs& importDialogs() {
  static QuietImportDialogs quiet;
  if (gInstalled) return *gInstalled;
  return gProgram ? *gProgram : quiet;
}

void setImportDialogs(ImportDialogs* dialogs) { gInstalled = dialogs; }

void setProgramImportDialogs(ImportDialogs* dialogs) { gProgram = dialogs; }

}  // namespace brv
