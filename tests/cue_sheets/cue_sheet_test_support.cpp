/*
 * Support for tests that show and print cue sheets: it resets the shared state around a test,
 * answers the print dialog so that jobs become PDF files, and checks the page images of such a
 * file. A test works between startSheetTest and endSheetTest and keeps a PdfPrinting alive while
 * it prints.
 */
#include "cue_sheet_test_support.h"

#include "cue_sheets/cue_sheet_state.h"
#include "cue_sheets/cue_sheets.h"
#include "frame/startup_state.h"
#include "library/library_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <gtest/gtest.h>

namespace brv::test {

void startSheetTest() {
  resetCueSheetState();
  resetStartupState();
  startupState().gWordVersion = QStringLiteral("0");
  libraryState() = LibraryState();
}

void endSheetTest() {
  cueSheets().unloadAll();
  // Objects waiting in deleteLater are destroyed here, while the sheet state is still in place,
  // and do not linger into the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  resetCueSheetState();
}

PdfPrinting::PdfPrinting(const QString& folder) : m_folder(folder) {
  QDir().mkpath(folder);
  setSheetPrinting(this);
}

PdfPrinting::~PdfPrinting() { setSheetPrinting(nullptr); }

SheetPrinting::Choice PdfPrinting::choosePrinter(QWidget*, QPrinter* printer, QString* error) {
  ++dialogs;
  if (answer == Choice::Failed && error) *error = kNoPrinter;
  if (answer != Choice::Print) return answer;
  printer->setOutputFormat(QPrinter::PdfFormat);
  // The jobs share this one output name; jobDone moves each finished file away before the next
  // would overwrite it.
  printer->setOutputFileName(QDir(m_folder).filePath(QStringLiteral("printing.pdf")));
  printer->setCopyCount(copies);
  return Choice::Print;
}

void PdfPrinting::jobDone(QPrinter* printer) {
  const QString job = QDir(m_folder).filePath(QStringLiteral("job%1.pdf").arg(jobs.size() + 1));
  QFile::rename(printer->outputFileName(), job);
  jobs << job;
}

void expectSharpPrint(const QString& job, int pages) {
  const PdfImages images = pdfImages(job);
  ASSERT_EQ(images.pixels.size(), pages);
  ASSERT_GT(images.pagePoints.width(), 0);
  for (int i = 0; i < pages; ++i) {
    // The image covers the printable area, a little less than the page: its dots per inch
    // over the whole page width are a floor for its real resolution.
    const double dpi = images.pixels[i].width() / (images.pagePoints.width() / 72.0);
    // PDF counts 72 points to the inch: a page 612 points wide is 8.5 inches, so it needs 3825
    // pixels across to pass.
    EXPECT_GE(dpi, 450) << "page " << i + 1 << ": " << images.pixels[i].width() << " pixels across "
                        << images.pagePoints.width() << " points";
    EXPECT_EQ(images.filters[i], QStringLiteral("/FlateDecode")) << "page " << i + 1;
  }
}

}  // namespace brv::test
