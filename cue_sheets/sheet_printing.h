#pragma once

#include <QString>

class QPainter;
class QPrinter;
class QRectF;
class QTextDocument;
class QWidget;

namespace brv {

// How the viewers reach a printer: the print dialog on the user's printers. Tests install a
// double that prints to a PDF file. Installed for the program's run.
class SheetPrinting {
 public:
  enum class Choice { Print, Cancelled, Failed };
  virtual ~SheetPrinting() = default;
  // Sets up the printer (and its copy count) from the user's choice. Failed, with the reason,
  // when there is no printer to print on.
  virtual Choice choosePrinter(QWidget* parent, QPrinter* printer, QString* error) = 0;
  // One print job has been sent to the printer.
  virtual void jobDone(QPrinter* printer) { (void)printer; }
};

SheetPrinting& sheetPrinting();
void setSheetPrinting(SheetPrinting* printing);  // nullptr puts the print dialog back

inline const QString kNoPrinter = QStringLiteral("No printer is installed.");

// Prints a sheet on the printer's pages as the sheet holds it and nothing more (no page
// numbers of the printing's own), within the sheet's page margins; its header and footer (the
// frames the RTF reader makes) on every page, with that page's number where they show one.
// False when the printer cannot be drawn on.
bool printSheetDocument(const QTextDocument& document, QPrinter* printer);

// Draws the tab leaders the RTF reader marked (kTabLeaderProperty), which the text layout
// leaves out, over the laid-out document's blocks that meet the clip (document coordinates).
void drawTabLeaders(QPainter& painter, const QTextDocument& document, const QRectF& clip);

}  // namespace brv
