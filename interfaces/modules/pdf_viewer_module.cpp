// The module that holds Qt's PDF view (interfaces/pdf_pane.h).
#include "interfaces/pdf_pane.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrinter>

namespace brv {
namespace {

class QtPdfPane final : public PdfPane {
 public:
  // The document is the view's sibling, made after it, so that the view goes first: a
  // document that closes while its view is being destroyed would tell the half-gone view.
  explicit QtPdfPane(QWidget* parent) : m_view(new QPdfView(parent)), m_document(new QPdfDocument(parent)) {
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  }

  QPdfView* view() override { return m_view; }
  QWidget* widget() override { return m_view; }
  QPdfDocument* document() override { return m_document; }
  bool load(const QString& path) override { return m_document->load(path) == QPdfDocument::Error::None; }
  void close() override { m_document->close(); }

  bool print(QPrinter* printer) override {
    // Each page becomes one image at the printer's resolution: QtPdf draws pages only as
    // images, and at print resolution the text is as sharp on paper as the document's own.
    QPainter painter;
    if (!painter.begin(printer)) return false;
    // No lossy compression: JPEG blurs the edges of letters.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const int pages = m_document->pageCount();
    for (int p = 0; p < pages; ++p) {
      if (p > 0) printer->newPage();
      const QRect area = painter.viewport();
      QSizeF size = m_document->pagePointSize(p);
      size.scale(area.size(), Qt::KeepAspectRatio);
      QImage image = m_document->render(p, size.toSize());
      {
        // The page is rendered on a transparent ground; paper is white, and an opaque image
        // keeps the job small (no mask beside it).
        QPainter ground(&image);
        ground.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        ground.fillRect(image.rect(), Qt::white);
      }
      painter.drawImage(QPointF(0, 0), image);
    }
    painter.end();
    return true;
  }

 private:
  QPdfView* m_view;  // both owned by the parent
  QPdfDocument* m_document;
};

}  // namespace
}  // namespace brv

extern "C" brv::PdfPane* brv_make_pdf_pane(QWidget* parent) {
  return new brv::QtPdfPane(parent);
}
