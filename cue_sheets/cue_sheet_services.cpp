/*
 * Sends callers to an installed double or else to the program's viewers, and keeps one shared set
 * of sheet geometry.
 */
#include "cue_sheets/cue_sheet_services.h"

#include "cue_sheets/cue_sheets.h"

namespace brv {
namespace {

CueSheetServices* gInstalled = nullptr;

}  // namespace

CueSheetServices& cueSheetServices() { return gInstalled ? *gInstalled : cueSheets(); }

void setCueSheetServices(CueSheetServices* services) { gInstalled = services; }

SheetSettings& sheetSettings() {
  static SheetSettings settings;
  return settings;
}

}  // namespace brv
