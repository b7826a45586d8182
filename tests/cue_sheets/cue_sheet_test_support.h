#pragma once

#include "cue_sheets/sheet_printing.h"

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

// A viewer test's start: no sheet state, no Word, an empty library; and its end: every
// viewer unloaded and gone.
void startSheetTest();
void endSheetTest();

// A PDF file of one page per text, made with the PDF writer.
void writePdf(const QString& path, const QStringList& pageTexts);
// The text of every page of a PDF file.
QString pdfText(const QString& path);

}  // namespace brv::test
