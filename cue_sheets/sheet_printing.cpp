#include "cue_sheets/sheet_printing.h"

#include "interfaces/rtf_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace brv {
namespace {

// Takes the text of the sheet's header or footer out of the document into one of its own.
std::unique_ptr<QTextDocument> takePart(QTextDocument* document, SheetPart part) {
  for (QTextFrame* frame : document->rootFrame()->childFrames()) {
    if (frame->frameFormat().intProperty(kSheetPartProperty) != static_cast<int>(part)) continue;
    QTextCursor range(document);
    range.setPosition(frame->firstPosition());
    range.setPosition(frame->lastPosition(), QTextCursor::KeepAnchor);
    auto text = std::make_unique<QTextDocument>();
    text->setDefaultFont(document->defaultFont());
    text->setDefaultTextOption(document->defaultTextOption());
    QTextCursor(text.get()).insertFragment(range.selection());
    // The fragment's first paragraph goes into the document's empty one, which keeps its own
    // format: the part's alignment and indents are set again.
    QTextCursor(text.get()).setBlockFormat(document->findBlock(frame->firstPosition()).blockFormat());
    range.setPosition(frame->firstPosition() - 1);
    range.setPosition(frame->lastPosition() + 1, QTextCursor::KeepAnchor);
    range.removeSelectedText();
    return text;
  }
  return nullptr;
}

// The page's number and the number of pages where the part shows them.
void fillPageFields(QTextDocument* part, int page, int pages) {
  struct Field {
    int position, length, kind;
    QTextCharFormat format;
  };
  std::vector<Field> fields;
  for (QTextBlock block = part->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const int kind = fragment.charFormat().intProperty(kPageFieldProperty);
      if (kind == 0) continue;
      // A field's runs side by side are one number.
      if (!fields.empty() && fields.back().kind == kind &&
          fields.back().position + fields.back().length == fragment.position())
        fields.back().length += fragment.length();
      else
        fields.push_back({fragment.position(), fragment.length(), kind, fragment.charFormat()});
    }
  }
  QTextCursor edit(part);
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    edit.setPosition(it->position);
    edit.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
    edit.insertText(QString::number(it->kind == 1 ? page : pages), it->format);
  }
}

// The layout takes a paragraph's side margins and first-line indent in the printer's dots,
// unlike every other length of the sheet (tab stops, spacing, tables, frames), which it scales
// from the screen's 96 dots an inch.
void scaleIndents(QTextDocument* document, qreal scale) {
  QTextCursor edit(document);
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat f = block.blockFormat();
    if (f.leftMargin() == 0 && f.rightMargin() == 0 && f.textIndent() == 0) continue;
    f.setLeftMargin(f.leftMargin() * scale);
    f.setRightMargin(f.rightMargin() * scale);
    f.setTextIndent(f.textIndent() * scale);
    edit.setPosition(block.position());
    edit.setBlockFormat(f);
  }
}

void layOut(QTextDocument* document, QPrinter* printer, qreal width, qreal height) {
  document->documentLayout()->setPaintDevice(printer);
  document->setDocumentMargin(0);
  document->setPageSize(QSizeF(width, height));
}

void drawPart(QPainter& painter, QTextDocument* part, QPointF at, QRectF clip) {
  painter.save();
  // On whole device pixels: text placed between them comes out of PDF files letter by letter.
  painter.translate(QPointF(qRound(at.x()), qRound(at.y())));
  painter.setClipRect(clip);
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = clip;
  context.palette.setColor(QPalette::Text, Qt::black);
  part->documentLayout()->draw(&painter, context);
  drawTabLeaders(painter, *part, clip);
  painter.restore();
}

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

void drawTabLeaders(QPainter& painter, const QTextDocument& document, const QRectF& clip) {
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  // The layout places the stops in its device's dots; the format holds them in the screen's.
  const QPaintDevice* device = layout->paintDevice();
  const qreal scale = device ? device->logicalDpiX() / 96.0 : 1.0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const auto leaders = block.blockFormat().property(kTabLeaderProperty).value<QList<QPointF>>();
    if (leaders.isEmpty() || !block.text().contains(QLatin1Char('\t'))) continue;
    const QRectF bounds = layout->blockBoundingRect(block);
    if (!bounds.intersects(clip)) continue;
    const QTextLayout* lines = block.layout();
    const QList<QTextOption::Tab> stops = block.blockFormat().tabPositions();
    const QString text = block.text();
    for (int i = 0; i < text.size(); ++i) {
      if (text.at(i) != QLatin1Char('\t')) continue;
      const QTextLine line = lines->lineForTextPosition(i);
      if (!line.isValid()) continue;
      const qreal from = line.cursorToX(i), to = line.cursorToX(i + 1);
      // The stop the tab went to: the first past where it starts, measured as the layout
      // measures the stops, from the line's start.
      const auto stop = std::find_if(stops.begin(), stops.end(),
                                     [&](const QTextOption::Tab& t) { return line.x() + t.position * scale > from + 0.5; });
      if (stop == stops.end()) continue;
      const auto leader = std::find_if(leaders.begin(), leaders.end(),
                                       [&](const QPointF& l) { return qAbs(l.x() - stop->position) < 0.01; });
      if (leader == leaders.end()) continue;
      QTextCursor at(block);
      at.setPosition(block.position() + i + 1);
      const QFont font = at.charFormat().font();
      const QFontMetricsF metrics(font, painter.device());
      const QChar fill(static_cast<char16_t>(leader->y()));
      const qreal width = metrics.horizontalAdvance(fill);
      if (width <= 0 || to - from < 2 * width) continue;
      const QString dots(static_cast<qsizetype>((to - from) / width) - 1, fill);
      painter.save();
      painter.setFont(font);
      const QBrush ink = at.charFormat().foreground();
      painter.setPen(ink.style() == Qt::NoBrush ? QColor(Qt::black) : ink.color());
      const QPointF origin = bounds.topLeft();
      painter.drawText(QPointF(origin.x() + to - metrics.horizontalAdvance(dots) - width / 2,
                               origin.y() + line.y() + line.ascent()),
                       dots);
      painter.restore();
    }
  }
}

bool printSheetDocument(const QTextDocument& document, QPrinter* printer) {
  std::unique_ptr<QTextDocument> body(document.clone());
  body->setDefaultTextOption(document.defaultTextOption());
  const std::unique_ptr<QTextDocument> header = takePart(body.get(), SheetPart::Header);
  const std::unique_ptr<QTextDocument> footer = takePart(body.get(), SheetPart::Footer);
  QPainter painter;
  if (!painter.begin(printer)) return false;

  // The sheet's margins from the paper's edges (2 cm where it gives none), inside what the
  // printer can reach.
  const qreal dpiX = printer->logicalDpiX(), dpiY = printer->logicalDpiY();
  const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
  const QRectF printable = printer->pageRect(QPrinter::DevicePixel);
  const QList<int> given = document.rootFrame()->frameFormat().property(kPageMarginProperty).value<QList<int>>();
  const auto margin = [&](int side, qreal dpi) {
    const int twips = side < given.size() && given[side] >= 0 ? given[side] : 1134;
    return twips / 1440.0 * dpi;
  };
  const qreal left = std::max<qreal>(0, margin(0, dpiX) - (printable.left() - paper.left()));
  const qreal top = std::max<qreal>(0, margin(1, dpiY) - (printable.top() - paper.top()));
  const qreal right = std::max<qreal>(0, margin(2, dpiX) - (paper.right() - printable.right()));
  const qreal bottom = std::max<qreal>(0, margin(3, dpiY) - (paper.bottom() - printable.bottom()));
  const qreal width = std::floor(std::max<qreal>(printable.width() / 4, printable.width() - left - right));
  const qreal height = printable.height() - top - bottom;
  const qreal gap = dpiY / 6;  // between the header or footer and the page's text
  for (QTextDocument* part : {body.get(), header.get(), footer.get()}) {
    if (part) scaleIndents(part, dpiX / 96);
  }

  const auto partHeight = [&](QTextDocument* part) {
    if (!part) return qreal(0);
    layOut(part, printer, width, -1);
    return part->size().height() + gap;
  };
  const qreal headerHeight = partHeight(header.get());
  const qreal footerHeight = partHeight(footer.get());
  const qreal bodyHeight = std::max(height / 4, height - headerHeight - footerHeight);
  layOut(body.get(), printer, width, bodyHeight);

  const int pages = body->pageCount();
  for (int page = 0; page < pages; ++page) {
    if (page > 0) printer->newPage();
    const auto drawEdge = [&](QTextDocument* part) {
      if (!part) return;
      std::unique_ptr<QTextDocument> numbered(part->clone());
      fillPageFields(numbered.get(), page + 1, pages);
      layOut(numbered.get(), printer, width, -1);
      const qreal y = part == header.get() ? top : top + height - numbered->size().height();
      drawPart(painter, numbered.get(), QPointF(left, y), QRectF(QPointF(0, 0), numbered->size()));
    };
    // In reading order, so that a reader of the printed file meets the footer last.
    drawEdge(header.get());
    // The page's lines only: a line that touches the page's edge belongs to the page beside.
    drawPart(painter, body.get(), QPointF(left, top + headerHeight - page * bodyHeight),
             QRectF(0, page * bodyHeight + 0.5, width, bodyHeight - 1));
    drawEdge(footer.get());
  }
  painter.end();
  return true;
}

}  // namespace brv
