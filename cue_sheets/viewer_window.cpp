/*
 * Builds the common base of the cue-sheet viewers and steers the keyboard focus through it. The
 * constructor ties the off-screen box to a key relay, and showing, activating or clicking the
 * window puts the focus back into that box. Showing, hiding, unloading and storing the geometry
 * all go through frameWindow(), so the same calls serve a top-level viewer and one wrapped by
 * installIn().
 */
#include "cue_sheets/viewer_window.h"

#include "cue_sheets/cue_sheet_services.h"
#include "cue_sheets/sheet_key_relay.h"
#include "frame/windows_services.h"

#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace brv {

ViewerWindow::ViewerWindow(bool onTop, const QString& name, QWidget* parent)
    : QWidget(parent, onTop ? Qt::Window : Qt::Widget), m_onTop(onTop) {
  setObjectName(name);
  // Closing the window must leave the object alive so that showViewer() can show it again;
  // unload() is what deletes it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  if (onTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
  cmdPrint = new QPushButton(QStringLiteral("Print"), this);
  cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  cmdPrint->setStyleSheet(QStringLiteral("background-color: rgb(192, 192, 192);"));
  cmdPrint->resize(kPrintWidth, kPrintHeight);
  // Without this a click on Print would take the focus away from txtFocusGhost.
  cmdPrint->setFocusPolicy(Qt::NoFocus);
  connect(cmdPrint, &QPushButton::clicked, this, [this] { onPrint(); });
  // Out of sight, but it holds the focus so that keys reach the player's map.
  txtFocusGhost = new QLineEdit(this);
  txtFocusGhost->setObjectName(QStringLiteral("txtFocusGhost"));
  txtFocusGhost->setGeometry(-2000, -2000, 20, 20);
  m_keys = new SheetKeyRelay(this, txtFocusGhost);
  m_keys->sheet = [this] { return sheetView(); };
  m_keys->bringToFront = [this] {
    frameWindow()->raise();
    frameWindow()->activateWindow();
    txtFocusGhost->setFocus();
  };
}

ViewerWindow::~ViewerWindow() = default;

QWidget* ViewerWindow::frameWindow() { return m_frame ? m_frame : this; }

void ViewerWindow::installIn(QMdiArea* area) {
  if (m_onTop || !area) return;
  QMdiSubWindow* sub = area->addSubWindow(this);
  // addSubWindow() makes a frame that deletes itself on close, which would take this viewer with
  // it and leave m_frame dangling.
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->hide();
  m_frame = sub;
}

void ViewerWindow::showViewer() {
  QWidget* frame = frameWindow();
  frame->show();
  frame->raise();
  frame->activateWindow();
  if (m_onTop) setStayOnTop(this, true);
  txtFocusGhost->setFocus();
}

void ViewerWindow::hideViewer() { frameWindow()->hide(); }

void ViewerWindow::unload() {
  // Listeners are told while the viewer still exists. Deleting the frame also deletes a viewer
  // inside it, and deleteLater() puts that off until control is back in the event loop.
  emit closing();
  QWidget* frame = frameWindow();
  frame->hide();
  frame->deleteLater();
}

void ViewerWindow::storeGeometry() {
  const WindowGeometry g = geometryOf(frameWindow());
  SheetSettings& s = sheetSettings();
  s.gSheetHeight = g.height;
  s.gSheetLeft = g.left;
  s.gSheetTop = g.top;
  s.gSheetWidth = g.width;
}

void ViewerWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The event comes both on gaining and on losing activation; only the gain matters here.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  if (m_onTop) setStayOnTop(this, true);
  activated();
  txtFocusGhost->setFocus();
}

void ViewerWindow::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  txtFocusGhost->setFocus();
}

bool ViewerWindow::relayKeyDown(int keyCode, int shift) { return m_keys->relayKeyDown(keyCode, shift); }
bool ViewerWindow::PlayerKey(int keyCode, int shift) { return m_keys->PlayerKey(keyCode, shift); }
bool ViewerWindow::RelayReleaseKey(int keyCode) { return m_keys->RelayReleaseKey(keyCode); }

}  // namespace brv
