#include "cue_sheets/frm_sheet_ref.h"

#include "cue_sheets/cue_sheet_state.h"
#include "cue_sheets/sheet_browser.h"
#include "cue_sheets/sheet_key_relay.h"
#include "cue_sheets/viewer_window.h"
#include "frame/frame_state.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace brv {
namespace {

// Shows a page of a call list whole, within a main window of the usual size.
const QSize kBuiltInSize(640, 700);

}  // namespace

frmSheetRef::frmSheetRef(QWidget* parent)
    : QWidget(parent), brwSheet(new SheetBrowser(this)), cmdPrint(new QPushButton(QStringLiteral("Print"), this)) {
  setObjectName(QStringLiteral("frmSheetRef"));
  brwSheet->allowNavigation = [] { return cueSheetState().gAllowRefNav; };
  cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  cmdPrint->setStyleSheet(QStringLiteral("background-color: rgb(192, 192, 192);"));
  cmdPrint->resize(ViewerWindow::kPrintWidth, ViewerWindow::kPrintHeight);
  connect(cmdPrint, &QPushButton::clicked, this, &frmSheetRef::PrintSheet);
  resize(kBuiltInSize);
  // No focus box: the sheet keeps the keyboard, and the relay takes the player's keys first.
  m_keys = new SheetKeyRelay(this, nullptr);
  m_keys->sheet = [this] { return qobject_cast<QAbstractScrollArea*>(brwSheet->currentWidget()); };
  m_keys->bringToFront = [this] {
    frameWindow()->raise();
    frameWindow()->activateWindow();
    brwSheet->currentWidget()->setFocus();
  };
}

frmSheetRef::~frmSheetRef() = default;

void frmSheetRef::installIn(QMdiArea* area) {
  if (!area) return;
  QMdiSubWindow* sub = area->addSubWindow(this);
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->hide();
  m_frame = sub;
  // The frame takes the window's size: the subwindow would otherwise open as a bare title bar.
  const QMargins m = sub->contentsMargins();
  sub->resize(width() + m.left() + m.right(), height() + m.top() + m.bottom());
}

QWidget* frmSheetRef::frameWindow() { return m_frame ? m_frame : this; }

void frmSheetRef::load() { brwSheet->Navigate2(frameState().gPatienceFile); }

void frmSheetRef::showViewer() {
  QWidget* frame = frameWindow();
  // The first showing, or a frame that has shrunk to its title bar, opens at the built-in
  // size within the main window's area; afterwards the window keeps the place it was given.
  if (!m_placed || (!frame->isMaximized() && !frame->isMinimized() && height() < ViewerWindow::kPrintHeight)) {
    placeAtBuiltIn();
    m_placed = true;
  }
  if (frame->isMinimized()) frame->showNormal();
  frame->show();
  frame->raise();
  frame->activateWindow();
}

void frmSheetRef::placeAtBuiltIn() {
  QWidget* frame = frameWindow();
  auto* sub = qobject_cast<QMdiSubWindow*>(frame);
  const QMargins m = sub ? sub->contentsMargins() : QMargins();
  QSize size = kBuiltInSize.grownBy(m);
  QPoint place = frame->pos();
  if (sub && sub->mdiArea()) {
    const QSize area = sub->mdiArea()->viewport()->size();
    if (!area.isEmpty()) size = size.boundedTo(area);
    place = QPoint(0, 0);
  }
  frame->setGeometry(QRect(place, size));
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
