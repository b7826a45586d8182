#include "cue_sheets/sheet_printing.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace brv {
namespace {

class DialogPrinting final : public SheetPrinting {
 public:
  Choice choosePrinter(QWidget* parent, QPrinter* printer, QString* error) override {
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
      if (error) *error = kNoPrinter;
      return Choice::Failed;
    }
    QPrintDialog dialog(printer, parent);
    // The whole sheet prints: no page range, no selection, no file.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted ? Choice::Print : Choice::Cancelled;
  }
};

SheetPrinting* gInstalled = nullptr;

}  // namespace

SheetPrinting& sheetPrinting() {
  static DialogPrinting dialog;
  return gInstalled ? *gInstalled : dialog;
}

void setSheetPrinting(SheetPrinting* printing) { gInstalled = printing; }

}  // namespace brv
