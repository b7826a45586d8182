#include "cue_sheets/frm_sheet_doc.h"

#include "cue_sheets/cue_sheet_services.h"
#include "frame/error_report.h"
#include "frame/sheet_settings.h"
#include "frame/windows_services.h"
#include "interfaces/message_box.h"
#include "interfaces/paths.h"

namespace brv {

frmSheetDoc::frmSheetDoc(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmSheetDoc"));
  setWindowTitle(QStringLiteral("Cue Sheet"));
  setAttribute(Qt::WA_DontShowOnScreen, true);
}

frmSheetDoc::~frmSheetDoc() = default;

void frmSheetDoc::load() {
  // A geometry that does not fit is given way by the built-in one; the window is never seen.
  applySheetGeometry(this, sheetSettings());
}

bool frmSheetDoc::openDocument(const QString& file) {
  // The path goes as one argument: no shell ever reads it.
  if (!programLauncher().startDetached(QStringLiteral("xdg-open"), {localPath(file)})) {
    PrepareMsgBox();
    msgBox(QStringLiteral("No program was found to open ") + file + QStringLiteral("."), MsgButtons::Ok,
           MsgIcon::Exclamation);
    return false;
  }
  m_file = file;
  return true;
}

}  // namespace brv
