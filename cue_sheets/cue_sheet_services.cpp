#include "cue_sheets/cue_sheet_services.h"

#include "frame/office_version.h"
#include "frame/trace_log.h"
#include "interfaces/message_box.h"

namespace brv {
namespace {

// Stands in until the viewers are built: the office suite's version is real, every viewer
// command says the viewers are not there yet, and the document viewer's bars keep the state
// they are given.
class NoCueSheets final : public CueSheetServices {
 public:
  QString WhatsTheWord() override {
    const QString version = officeVersionText();
    if (version.isEmpty()) {
      WriteTrace(QStringLiteral("LibreOffice (soffice) was not found|DataOperations_WhatsTheWord|"));
      WriteTrace(QStringLiteral("Word Not Found"));
    } else {
      WriteTrace(QStringLiteral("Word Found"));
    }
    return version;
  }
  void quitWord() override {}
  void ShowSheet(const QString&) override { msgBox(kCueSheetsNotAvailable); }
  void ShowReference(const QString&, int) override { msgBox(kCueSheetsNotAvailable); }
  void CloseSheets() override {}
  void setViewerKind(bool) override {}
  void loadViewers() override {}
  void placeViewers(const SheetSettings&) override {}
  bool createNewDocument() override {
    msgBox(kCueSheetsNotAvailable);
    return false;
  }
  bool setWordMenuBar(bool shown) override { return m_menuBar = shown; }
  bool setWordToolbars(bool shown) override { return m_toolbars = shown; }
  void showWordSettings() override { msgBox(kCueSheetsNotAvailable); }

 private:
  bool m_menuBar = true;
  bool m_toolbars = true;
};

CueSheetServices* gInstalled = nullptr;

}  // namespace

CueSheetServices& cueSheetServices() {
  static NoCueSheets none;
  return gInstalled ? *gInstalled : none;
}

void setCueSheetServices(CueSheetServices* services) { gInstalled = services; }

SheetSettings& sheetSettings() {
  static SheetSettings settings;
  return settings;
}

}  // namespace brv
