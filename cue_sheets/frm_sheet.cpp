#include "cue_sheets/frm_sheet.h"

#include "cue_sheets/cue_sheet_services.h"
#include "cue_sheets/sheet_printing.h"
#include "frame/error_report.h"
#include "frame/sheet_settings.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "interfaces/paths.h"
#include "interfaces/rtf_reader.h"

#include <QFrame>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>

namespace brv {
namespace {

// The sheet's text with its tab leaders, which the text layout does not draw.
class SheetText final : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QTextBrowser::paintEvent(event);
    QPainter painter(viewport());
    const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-scrolled);
    drawTabLeaders(painter, *document(), QRectF(event->rect()).translated(scrolled));
  }
};

}  // namespace

frmSheet::frmSheet(bool onTop, QWidget* parent)
    : ViewerWindow(onTop, onTop ? QStringLiteral("frmSheetTop") : QStringLiteral("frmSheetChild"), parent),
      rtbSheet(new SheetText(this)), shpWhite(new QFrame(this)) {
  setWindowTitle(QStringLiteral("Cue Sheet Viewer"));
  shpWhite->setObjectName(QStringLiteral("shpWhite"));
  shpWhite->setStyleSheet(QStringLiteral("background-color: white;"));
  shpWhite->setGeometry(0, 0, 17, 100);
  rtbSheet->setObjectName(QStringLiteral("rtbSheet"));
  rtbSheet->setOpenLinks(false);
  rtbSheet->setFrameShape(QFrame::NoFrame);
  rtbSheet->move(16, 0);
  rtbSheet->raise();
  resize(600, 700);
}

frmSheet::~frmSheet() = default;

void frmSheet::load() {
  m_layout = true;
  applySheetGeometry(frameWindow(), sheetSettings());
  m_layout = false;
  layoutControls();
}

bool frmSheet::LoadFile(const QString& file, int format) {
  QByteArray bytes;
  if (!readWholeFile(localPath(file), &bytes)) return false;
  // A sheet saved as plain text under an .rtf name still shows as text.
  if (format == 0 && looksLikeRtf(bytes))
    readRtf(bytes, rtbSheet->document());
  else
    rtbSheet->setPlainText(fromSheetText(bytes));
  return true;
}

void frmSheet::resizeEvent(QResizeEvent* event) {
  ViewerWindow::resizeEvent(event);
  layoutControls();
}

void frmSheet::activated() { rtbSheet->viewport()->update(); }

QAbstractScrollArea* frmSheet::sheetView() const { return rtbSheet; }

void frmSheet::layoutControls() {
  if (m_layout) return;
  // A window too small for the text keeps the text box's last size.
  if (width() > 24) rtbSheet->resize(width() - 24, rtbSheet->height());
  if (height() > kPrintHeight) rtbSheet->resize(rtbSheet->width(), height() - kPrintHeight);
  shpWhite->resize(shpWhite->width(), rtbSheet->height());
  cmdPrint->move(8, rtbSheet->y() + rtbSheet->height());
  storeGeometry();  // on every resize, so the next viewer opens where this one was
}

void frmSheet::PrintSheet() {
  QPrinter printer(QPrinter::HighResolution);  // text placed as finely as the printer can
  QString error;
  if (sheetPrinting().choosePrinter(this, &printer, &error) != SheetPrinting::Choice::Print) {
    PrepareMsgBox();
    msgBox(QStringLiteral("Printing error. Please contact Kellford's."), MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  // One print job per copy, each with the whole text.
  const int copies = printer.copyCount();
  printer.setCopyCount(1);
  for (int copy = 1; copy <= copies; ++copy) {
    rtbSheet->setTextCursor(QTextCursor(rtbSheet->document()));
    if (!printSheetDocument(*rtbSheet->document(), &printer)) {
      PrepareMsgBox();
      msgBox(QStringLiteral("Printing error. Please contact Kellford's."), MsgButtons::Ok, MsgIcon::Exclamation);
      return;
    }
    sheetPrinting().jobDone(&printer);
  }
}

}  // namespace brv
