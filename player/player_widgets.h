#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <array>

namespace brv {

// The pictures of the transport buttons, by their number in the button picture list:
// 1/2 play, 3/4 pause, 5/6 stop, 7 play with nothing to play, 8 fade, 10/11 fast-forward,
// 12/13 rewind (the even ones and 11, 13 pressed).
void drawTransportPicture(class QPainter& painter, const QRect& area, int image);

// A transport button: shows one of the pictures and reports the mouse.
class TransportButton : public QWidget {
  Q_OBJECT
 public:
  explicit TransportButton(QWidget* parent = nullptr);
  void drawImage(int image);  // draws a picture into the box, as the picture list does
  int image() const { return m_image; }

 signals:
  void mouseDown();
  void mouseUp();
  void clicked();
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(class QMouseEvent* e) override;
  void mouseReleaseEvent(class QMouseEvent* e) override;
  void mouseDoubleClickEvent(class QMouseEvent* e) override;

 private:
  int m_image = 1;
};

// A label that answers a click (the zero marks, the time display and its captions).
class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();

 protected:
  void mousePressEvent(class QMouseEvent* e) override;
};

// One part of the seven-part time bar, in the bar's scale (half-seconds).
struct TimeBarPart {
  QString text;
  QColor colour;
  bool yellow = false;
  double x1 = 0;
  double x2 = 0;
};
std::array<TimeBarPart, 7> timeBarParts(double scaleWidth);

// The time bar: a band along the top with the three yellow parts and the played part in
// blue, the part marks and the seven texts. What the playback loop draws stays until the
// next clear.
class TimeBar : public QWidget {
  Q_OBJECT
 public:
  explicit TimeBar(QWidget* parent = nullptr);

  void setScaleWidth(double w);
  double scaleWidth() const { return m_scaleWidth; }
  void clear();
  void drawColorBoxes();
  void drawPlayed(double x);
  void drawLabels();
  // One pass of the playback loop: cleared, boxes, the played part, labels. The bar is drawn
  // again only when that differs from what it shows.
  void drawPass(double x);

  bool boxesDrawn() const { return m_boxes; }
  bool labelsDrawn() const { return m_labels; }
  double played() const { return m_played; }

 signals:
  void mouseDownAt(double scaleX);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(class QMouseEvent* e) override;

 private:
  double m_scaleWidth = 1;
  bool m_boxes = false;
  bool m_labels = false;
  double m_played = 0;
};

// The loop strip above the time bar: its background picture and the two thumbs, placed in
// strip twips. It reports the mouse in strip twips.
class LoopStrip : public QWidget {
  Q_OBJECT
 public:
  explicit LoopStrip(QWidget* parent = nullptr);
  void drawThumbs(qint32 startLeftTwips, qint32 endLeftTwips);

 signals:
  void mouseDownAt(double xTwips);
  void mouseMovedTo(double xTwips);
  void mouseUp();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(class QMouseEvent* e) override;
  void mouseMoveEvent(class QMouseEvent* e) override;
  void mouseReleaseEvent(class QMouseEvent* e) override;

 private:
  std::array<qint32, 2> m_left{0, 0};
};

// The equalizer panel's picture: a frame with the bands' frequencies and the gain scale.
class EqPanelPicture : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // The centres of the ten slider columns, in the panel's pixels, and the sliders' span.
  void setColumns(const std::array<int, 10>& centres, int top, int bottom);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::array<int, 10> m_centres{};
  std::array<QLabel*, 10> m_bands{};
  std::array<QLabel*, 2> m_scale{};
  int m_top = 0;
  int m_bottom = 0;
};

}  // namespace brv
