#include "cue_sheet_test_support.h"

#include "cue_sheets/cue_sheet_state.h"
#include "cue_sheets/cue_sheets.h"
#include "frame/startup_state.h"
#include "library/library_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QPrinter>

namespace brv::test {

void startSheetTest() {
  resetCueSheetState();
  resetStartupState();
  startupState().gWordVersion = QStringLiteral("0");
  libraryState() = LibraryState();
}

void endSheetTest() {
  cueSheets().unloadAll();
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
  printer->setOutputFileName(QDir(m_folder).filePath(QStringLiteral("printing.pdf")));
  printer->setCopyCount(copies);
  return Choice::Print;
}

void PdfPrinting::jobDone(QPrinter* printer) {
  const QString job = QDir(m_folder).filePath(QStringLiteral("job%1.pdf").arg(jobs.size() + 1));
  QFile::rename(printer->outputFileName(), job);
  jobs << job;
}

void writePdf(const QString& path, const QStringList& pageTexts) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QPdfWriter writer(path);
  QPainter painter(&writer);
  QFont font = painter.font();
  font.setPointSize(24);
  painter.setFont(font);
  for (int i = 0; i < pageTexts.size(); ++i) {
    if (i > 0) writer.newPage();
    painter.drawText(QPointF(500, 1500), pageTexts[i]);
  }
}

QString pdfText(const QString& path) {
  QPdfDocument doc;
  if (doc.load(path) != QPdfDocument::Error::None) return QString();
  QString text;
  for (int p = 0; p < doc.pageCount(); ++p) text += doc.getAllText(p).text();
  return text;
}

}  // namespace brv::test
