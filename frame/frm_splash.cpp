#include "frame/frm_splash.h"

#include "interfaces/clock.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace brv {

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSplash"));
  setWindowTitle(QStringLiteral("Brevanto"));
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Raised);
  auto* title = new QLabel(QStringLiteral("Brevanto"), frame);
  QFont titleFont = title->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 2.2);
  titleFont.setBold(true);
  title->setFont(titleFont);
  title->setAlignment(Qt::AlignCenter);
  lblWait = new QLabel(QStringLiteral("BRV Initializing, Please Wait..."), frame);
  lblWait->setObjectName(QStringLiteral("lblWait"));
  lblWait->setAlignment(Qt::AlignCenter);
  lblNotice = new QLabel(noticeText(clock().now().date().year()), frame);
  lblNotice->setObjectName(QStringLiteral("lblNotice"));
  lblNotice->setAlignment(Qt::AlignCenter);
  lblNotice->setWordWrap(true);
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(24, 24, 24, 24);
  inner->addWidget(title);
  inner->addSpacing(12);
  inner->addWidget(lblWait);
  inner->addSpacing(12);
  inner->addWidget(lblNotice);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  resize(420, 220);
  // Without a primary screen there is nothing to centre on, and the window is not moved.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // An empty origin with the window's size is moved to the middle of the area left free by
    // panels. For a free area of 1920 by 1080 starting at 0,0, the 420 by 220 window lands at
    // 750,430.
    QRect placed(QPoint(), size());
    placed.moveCenter(screen->availableGeometry().center());
    move(placed.topLeft());
  }
}

QString frmSplash::noticeText(int year) {
  // The year is padded with zeros to four digits, so 987 would show as "0987".
  return QStringLiteral("Copyright %1 the Brevanto developers. All rights reserved.")
      .arg(year, 4, 10, QLatin1Char('0'));
}

}  // namespace brv
