/*
 * Makes a PDF pane from a library opened on demand, asking open() first because the forwarder ends
 * the program when the library is missing.
 */
#include "interfaces/pdf_pane.h"

#include "interfaces/outside_library.h"

BRV_OUTSIDE_LIBRARY(pdfViewerLibrary, "The PDF viewer", BRV_LIB_PDF_VIEWER)

BRV_FORWARD(brv::pdfViewerLibrary(), brv::PdfPane*, brv_make_pdf_pane, (QWidget * parent), (parent))

namespace brv {

std::unique_ptr<PdfPane> openPdfPane(QWidget* parent, QString* why) {
  if (!pdfViewerLibrary().open(why)) return nullptr;
  return std::unique_ptr<PdfPane>(brv_make_pdf_pane(parent));
}

}  // namespace brv
