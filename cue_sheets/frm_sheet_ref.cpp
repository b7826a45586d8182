#include "cue_sheets/frm_sheet_ref.h"

#include "cue_sheets/cue_sheet_state.h"
#include "cue_sheets/sheet_browser.h"
#include "cue_sheets/viewer_window.h"
#include "frame/frame_state.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace brv {

frmSheetRef::frmSheetRef(QWidget* parent)
    : QWidget(parent), brwSheet(new SheetBrowser(this)), cmdPrint(new QPushButton(QStringLiteral("Print"), this)) {
  setObjectName(QStringLiteral("frmSheetRef"));
  brwSheet->allowNavigation = [] { return cueSheetState().gAllowRefNav; };
  cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  cmdPrint->setStyleSheet(QStringLiteral("background-color: rgb(192, 192, 192);"));
  cmdPrint->resize(ViewerWindow::kPrintWidth, ViewerWindow::kPrintHeight);
  connect(cmdPrint, &QPushButton::clicked, this, &frmSheetRef::PrintSheet);
  resize(640, 700);
}

frmSheetRef::~frmSheetRef() = default;

void frmSheetRef::installIn(QMdiArea* area) {
  if (!area) return;
  QMdiSubWindow* sub = area->addSubWindow(this);
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->hide();
  m_frame = sub;
}

QWidget* frmSheetRef::frameWindow() { return m_frame ? m_frame : this; }

void frmSheetRef::load() { brwSheet->Navigate2(frameState().gPatienceFile); }

void frmSheetRef::showViewer() {
  QWidget* frame = frameWindow();
  frame->show();
  frame->raise();
  frame->activateWindow();
}

void frmSheetRef::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutControls();
}

void frmSheetRef::closeEvent(QCloseEvent* event) {
  if (!frameState().gClosing) {
    // Kept with its file and place for the next reference file.
    event->ignore();
    frameWindow()->hide();
    return;
  }
  event->accept();
}

void frmSheetRef::layoutControls() {
  if (m_layout) return;
  m_layout = true;
  layoutBrowserWindow(this, brwSheet, cmdPrint);
  m_layout = false;
}

void frmSheetRef::PrintSheet() { printBrowserSheet(brwSheet, this, true); }

}  // namespace brv
