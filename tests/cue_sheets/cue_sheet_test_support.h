#pragma once

#include "cue_sheets/sheet_printing.h"
#include "support/pdf_files.h"

#include <QString>
#include <QStringList>

namespace brv::test {

// Prints to PDF files in a folder, one file per job, with the answer and copy count a test
// chooses. Installed for its lifetime.
class PdfPrinting final : public SheetPrinting {
 public:
  explicit PdfPrinting(const QString& folder);
  ~PdfPrinting() override;

  Choice answer = Choice::Print;
  int copies = 1;
  QStringList jobs;  // the printed files, in order
  int dialogs = 0;

  Choice choosePrinter(QWidget* parent, QPrinter* printer, QString* error) override;
  void jobDone(QPrinter* printer) override;

 private:
  QString m_folder;
};

// A printed PDF cue sheet holds one page image per page, as fine as the printer prints (not
// the screen's 96 dots an inch) and stored without loss, so that letters keep their edges.
void expectSharpPrint(const QString& job, int pages);

// A viewer test's start: no sheet state, no Word, an empty library; and its end: every
// viewer unloaded and gone.
void startSheetTest();
void endSheetTest();


}  // namespace brv::test
