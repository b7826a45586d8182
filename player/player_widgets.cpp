/*
 * Paints the player's custom controls and turns mouse positions into the units their users work
 * in. The setters store what to show and ask for a repaint, and the paint handlers draw from that
 * stored state, so a widget can be redrawn at any moment. The time bar works in its own scale and
 * the loop strip in twips; both convert to pixels when painting and back again when reporting the
 * mouse. None of the widgets changes the playback itself: they emit signals and leave the reaction
 * to whoever is connected.
 */
#include "player/player_widgets.h"

#include "player/sound_math.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace brv {
namespace {

constexpr double kTwipsPerPixel = 15.0;
const QColor kPartBrown(192, 64, 0);

// The band of the time bar that the boxes fill, in pixels from the top.
constexpr int kBandHeight = 4;

QPolygonF triangle(QPointF a, QPointF b, QPointF c) { return QPolygonF({a, b, c}); }

}  // namespace

void drawTransportPicture(QPainter& p, const QRect& area, int image) {
  const bool pressed = image == 2 || image == 4 || image == 6 || image == 11 || image == 13;
  const bool disabled = image == 7;
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient face(area.topLeft(), area.bottomLeft());
  face.setColorAt(0, pressed ? QColor(60, 60, 70) : QColor(235, 235, 240));
  face.setColorAt(1, pressed ? QColor(100, 100, 110) : QColor(170, 170, 180));
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(face);
  // The half-pixel inset keeps the one-pixel outline inside the area, where it is not clipped.
  p.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

  const QColor ink = disabled ? QColor(150, 150, 150) : pressed ? QColor(120, 255, 120) : QColor(20, 110, 20);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  // A pressed picture moves one pixel down and right, so the button seems to sink.
  const QPointF c = QRectF(area).center() + (pressed ? QPointF(1, 1) : QPointF());
  // Symbols are sized from the height alone. A button 40 high gives h = 10, so the pause bars are
  // 20 tall and 6 wide, from -9 to -3 and from 3 to 9 around the centre.
  const double h = area.height() * 0.25;
  switch (image) {
    case 1: case 2: case 7:  // play
      p.drawPolygon(triangle(c + QPointF(-h * 0.8, -h), c + QPointF(-h * 0.8, h), c + QPointF(h, 0)));
      break;
    case 3: case 4:  // pause
      p.drawRect(QRectF(c.x() - h * 0.9, c.y() - h, h * 0.6, 2 * h));
      p.drawRect(QRectF(c.x() + h * 0.3, c.y() - h, h * 0.6, 2 * h));
      break;
    case 5: case 6:  // stop
      p.setBrush(pressed ? QColor(255, 120, 120) : QColor(170, 20, 20));
      p.drawRect(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h));
      break;
    case 8: {  // fade: a wedge that thins out to the right
      QPainterPath wedge;
      wedge.moveTo(c + QPointF(-1.6 * h, -h));
      wedge.lineTo(c + QPointF(1.6 * h, h * 0.7));
      wedge.lineTo(c + QPointF(1.6 * h, h));
      wedge.lineTo(c + QPointF(-1.6 * h, h));
      wedge.closeSubpath();
      p.setBrush(QColor(30, 60, 160));
      p.drawPath(wedge);
      break;
    }
    case 10: case 11:  // fast-forward
      p.drawPolygon(triangle(c + QPointF(-1.4 * h, -h), c + QPointF(-1.4 * h, h), c + QPointF(0, 0)));
      p.drawPolygon(triangle(c + QPointF(0, -h), c + QPointF(0, h), c + QPointF(1.4 * h, 0)));
      break;
    case 12: case 13:  // rewind
      p.drawPolygon(triangle(c + QPointF(1.4 * h, -h), c + QPointF(1.4 * h, h), c + QPointF(0, 0)));
      p.drawPolygon(triangle(c + QPointF(0, -h), c + QPointF(0, h), c + QPointF(-1.4 * h, 0)));
      break;
    // A number without a symbol leaves the plain button face.
    default:
      break;
  }
}

TransportButton::TransportButton(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
}

void TransportButton::drawImage(int image) {
  m_image = image;
  update();
}

void TransportButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  drawTransportPicture(p, rect(), m_image);
}

void TransportButton::mousePressEvent(QMouseEvent* e) {
  e->accept();
  emit mouseDown();
}

// Qt keeps sending the mouse to the pressed widget, so a release outside still emits mouseUp and a
// held action can end. A click counts only when the release is inside, and it follows mouseUp.
void TransportButton::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  emit mouseUp();
  if (rect().contains(e->position().toPoint())) emit clicked();
}

// Qt sends this in place of the second press, so mouseDown is not emitted again, yet the release
// that follows still emits mouseUp and clicked.
void TransportButton::mouseDoubleClickEvent(QMouseEvent* e) {
  e->accept();
  emit doubleClicked();
}

// Answers on the press, not the release. Qt's default double-click handler calls this too, so a
// double click emits clicked twice.
void ClickLabel::mousePressEvent(QMouseEvent* e) {
  e->accept();
  emit clicked();
}

std::array<TimeBarPart, 7> timeBarParts(double w) {
  static const char* texts[7] = {"Open", "1st", "2nd", "Break", "3rd", "4th", "Close"};
  std::array<TimeBarPart, 7> parts;
  for (int i = 0; i < 7; ++i) {
    TimeBarPart& part = parts[size_t(i)];
    part.text = QString::fromLatin1(texts[i]);
    part.yellow = i == 0 || i == 3 || i == 6;
    part.colour = part.yellow ? kPartBrown : QColor(Qt::black);
    // Seven equal parts: a scale of 420 gives 60 each, so the fourth part runs from 180 to 240.
    part.x1 = i * (w / 7);
    part.x2 = (i + 1) * (w / 7);
  }
  return parts;
}

TimeBar::TimeBar(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  QFont f = font();
  f.setPointSize(7);
  f.setBold(true);
  setFont(f);
}

void TimeBar::setScaleWidth(double w) {
  // The paint handler divides by this width, so 0, as from a track of 0 whole seconds, becomes 1.
  m_scaleWidth = w > 0 ? w : 1;
  update();
}

// The scale width is kept; it belongs to the loaded track, not to what is drawn.
void TimeBar::clear() {
  m_boxes = m_labels = false;
  m_played = 0;
  update();
}

void TimeBar::drawColorBoxes() {
  m_boxes = true;
  update();
}

void TimeBar::drawPlayed(double x) {
  m_played = x;
  update();
}

void TimeBar::drawLabels() {
  m_labels = true;
  update();
}

void TimeBar::drawPass(double x) {
  if (m_boxes && m_labels && m_played == x) return;
  m_boxes = m_labels = true;
  m_played = x;
  update();
}

void TimeBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Pixels per scale unit: a 210-second track has a scale of 420, so on a bar 840 pixels wide this
  // is 2 and position 60 lands at pixel 120.
  const double sx = width() / m_scaleWidth;
  const auto parts = timeBarParts(m_scaleWidth);
  if (m_boxes) {
    for (const auto& part : parts) {
      if (part.yellow) p.fillRect(QRectF(part.x1 * sx, 0, (part.x2 - part.x1) * sx, kBandHeight), QColor(255, 255, 0));
    }
  }
  // Painted after the yellow boxes so that it covers them, and before the labels so that the part
  // marks stay visible on it.
  if (m_played > 0) p.fillRect(QRectF(0, 0, m_played * sx, kBandHeight), QColor(0, 0, 255));
  if (m_labels) {
    const QFontMetrics fm(font());
    for (const auto& part : parts) {
      p.setPen(Qt::black);
      p.drawLine(QPointF(part.x1 * sx, 0), QPointF(part.x1 * sx, kBandHeight));
      p.setPen(part.colour);
      const double tw = fm.horizontalAdvance(part.text);
      const double x = part.x1 * sx + ((part.x2 - part.x1) * sx - tw) / 2;
      // drawText takes the baseline. This centres the text in the space below the band: in a bar
      // 24 high the middle is at 14, halfway between 4 and 24.
      const double y = height() / 2.0 - fm.height() / 2.0 + fm.ascent() + kBandHeight / 2.0;
      p.drawText(QPointF(x, y), part.text);
    }
  }
}

void TimeBar::mousePressEvent(QMouseEvent* e) {
  e->accept();
  // The reverse of the painting scale: pixel 120 of 840 with a scale of 420 reports 60. The lower
  // bound of 1 avoids dividing by a zero width.
  emit mouseDownAt(e->position().x() * m_scaleWidth / std::max(1, width()));
}

LoopStrip::LoopStrip(QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt sends moves only while a button is held, so mouseMovedTo means a drag.
  setMouseTracking(false);
}

// These are the thumbs' left edges. The tip sits 75 twips, or 5 pixels, further right, so a left
// edge of 0 points at the groove's start.
void LoopStrip::drawThumbs(qint32 startLeft, qint32 endLeft) {
  m_left = {startLeft, endLeft};
  update();
}

void LoopStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The strip's picture: a groove with a tick for every seventh of the bar below it.
  p.fillRect(rect(), QColor(212, 208, 200));
  const int groove = height() - 5;
  p.setPen(QColor(128, 128, 128));
  p.drawLine(5, groove, width() - 6, groove);
  p.setPen(QColor(255, 255, 255));
  p.drawLine(5, groove + 1, width() - 6, groove + 1);
  p.setPen(QColor(90, 90, 90));
  for (int i = 0; i <= 7; ++i) {
    // The 5 pixels at each end leave room for half a thumb. A strip 710 wide has its eight ticks
    // at 5, 105 and so on up to 705.
    const int x = 5 + (width() - 10) * i / 7;
    p.drawLine(x, groove - 3, x, groove);
  }
  // The thumbs: 150 twips wide, pointing down at their time, start green and end red.
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colours[2] = {QColor(0, 150, 0), QColor(200, 0, 0)};
  // The end thumb is drawn second, so it lies on top where the two overlap.
  for (int i = 0; i < 2; ++i) {
    const double x = m_left[size_t(i)] / kTwipsPerPixel;
    const double w = 150 / kTwipsPerPixel;
    QPainterPath thumb;
    thumb.moveTo(x, 1);
    thumb.lineTo(x + w, 1);
    thumb.lineTo(x + w, height() * 0.55);
    thumb.lineTo(x + w / 2, height() - 1);
    thumb.lineTo(x, height() * 0.55);
    thumb.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colours[i]);
    p.drawPath(thumb);
  }
}

void LoopStrip::mousePressEvent(QMouseEvent* e) {
  e->accept();
  // Pixel 100 is reported as 1500 twips, the unit drawThumbs takes.
  emit mouseDownAt(e->position().x() * kTwipsPerPixel);
}

void LoopStrip::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  emit mouseMovedTo(e->position().x() * kTwipsPerPixel);
}

void LoopStrip::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  emit mouseUp();
}

void EqPanelPicture::setColumns(const std::array<int, 10>& centres, int top, int bottom) {
  m_centres = centres;
  m_top = top;
  m_bottom = bottom;
  // The frequencies and the gain scale are labels, so they read like every other caption.
  QFont f = font();
  f.setPointSize(6);
  const QFontMetrics fm(f);
  auto place = [&](QLabel*& label, const QString& text, int centre, int y, bool left) {
    // Labels are made on the first call, as children that the panel deletes; later calls just move
    // them.
    if (!label) {
      label = new QLabel(text, this);
      label->setFont(f);
      QPalette p = label->palette();
      p.setColor(QPalette::WindowText, QColor(200, 200, 210));
      label->setPalette(p);
    }
    const QSize size = label->sizeHint();
    // With left set, centre is used as the left edge itself; otherwise a label 20 wide at centre
    // 50 starts at 40.
    label->setGeometry(left ? centre : centre - size.width() / 2, y, size.width(), size.height());
  };
  place(m_scale[0], QStringLiteral("+12"), 3, m_top, true);
  place(m_scale[1], QStringLiteral("-12"), 3, m_bottom - fm.ascent(), true);
  for (size_t i = 0; i < m_centres.size(); ++i) {
    const qint32 hz = EQBands[i];
    // 600 reads as 600 and 12000 as 12k; the division loses nothing, since the bands from 1000 up
    // are whole thousands.
    const QString t = hz >= 1000 ? QStringLiteral("%1k").arg(hz / 1000) : QString::number(hz);
    place(m_bands[i], t, m_centres[i], height() - 4 - fm.ascent(), false);
  }
  update();
}

void EqPanelPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient bg(0, 0, 0, height());
  bg.setColorAt(0, QColor(40, 40, 48));
  bg.setColorAt(1, QColor(20, 20, 24));
  p.fillRect(rect(), bg);
  p.setPen(QColor(90, 90, 100));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // The gain scale's zero line.
  const int mid = (m_top + m_bottom) / 2;
  p.setPen(QColor(120, 120, 130));
  p.drawLine(4, mid, width() - 4, mid);
}

}  // namespace brv
