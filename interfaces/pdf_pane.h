#pragma once

#include <QString>

#include <memory>

class QPdfDocument;
class QPdfView;
class QPrinter;
class QWidget;

namespace brv {

// The cue-sheet viewers' PDF view: Qt's PDF module with the network and Kerberos libraries it
// pulls in lives in a module of its own beside the program, opened when the first PDF is
// shown, so a start never maps it.
class PdfPane {
 public:
  virtual ~PdfPane() = default;
  // The view and its document, children of the parent the pane was made for (which deletes
  // them); the view also as a widget.
  virtual QPdfView* view() = 0;
  virtual QWidget* widget() = 0;
  virtual QPdfDocument* document() = 0;
  // Shows the file's pages, fitted to the view's width; false when it does not read.
  virtual bool load(const QString& path) = 0;
  virtual void close() = 0;
  // Prints every page, each fitted to the printable area at the printer's resolution; false
  // when the printer cannot be started.
  virtual bool print(QPrinter* printer) = 0;
};

// Null, with why, when the module cannot be opened.
std::unique_ptr<PdfPane> openPdfPane(QWidget* parent, QString* why = nullptr);

}  // namespace brv

// The module's one function.
extern "C" brv::PdfPane* brv_make_pdf_pane(QWidget* parent);
