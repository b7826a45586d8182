/*
 * Measures captions in the font in use and enlarges a window's layout until they fit.
 * placedWidgets() gathers the controls to treat and captionNeed() gives the size each caption
 * takes. growCaptionsDown() first uses up free room below the controls, captionScale() then finds
 * the largest remaining shortage in each direction, and scaleLayout() applies those two factors to
 * every gathered widget. The window's own size is not changed, so the caller has to use the
 * returned factors for that.
 */
#include "frame/caption_room.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace brv {
namespace {

// "&&" is an ampersand, a single "&" marks the access key.
QString withoutMnemonics(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skips the marker and copies what follows it, so "Save && &Exit" becomes "Save & Exit"; a
    // lone "&" at the very end is kept.
    if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out.append(text.at(i));
  }
  return out;
}

QString captionOf(const QWidget* widget) {
  // A wrapping label has no single-line width to measure, so it counts as having no caption.
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->wordWrap() ? QString() : label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  return QString();
}

// The widgets the window itself placed: its children, and the children of the plain panels
// among them; the insides of compound widgets place themselves.
void placedWidgets(QWidget* parent, QList<QWidget*>* out) {
  for (QObject* object : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->isWindow()) continue;
    out->append(widget);
    const QMetaObject* kind = widget->metaObject();
    // Compares the exact class instead of casting, because a QLabel is also a QFrame and would
    // otherwise be searched as a panel.
    if (kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject ||
        kind == &QGroupBox::staticMetaObject)
      placedWidgets(widget, out);
  }
}

QList<QWidget*> placedWidgets(const QWidget* window) {
  QList<QWidget*> out;
  placedWidgets(const_cast<QWidget*>(window), &out);
  return out;
}

// Hidden by the window itself, not merely not shown yet.
bool hiddenOnPurpose(const QWidget* widget) {
  // A child that has not been shown yet also reports isHidden(); the attribute is set once show or
  // hide was called on it explicitly.
  return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

}  // namespace

QSize captionNeed(const QWidget* widget, const QString& text) {
  if (text.isEmpty()) return {};
  const QStyle* style = widget->style();
  if (auto* label = qobject_cast<const QLabel*>(widget)) {
    // A label treats "&" as an access-key mark only when it has a buddy, and not in plain-text
    // format; otherwise the character is drawn and must be measured.
    const QString shown = label->textFormat() == Qt::PlainText || !label->buddy() ? text : withoutMnemonics(text);
    const QSize need = QFontMetrics(label->font()).size(0, shown);
    const int frame = 2 * label->frameWidth() + 2 * label->margin();
    return need + QSize(frame, frame);
  }
  const QSize textSize = QFontMetrics(widget->font()).size(0, withoutMnemonics(text));
  if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) {
    const bool check = qobject_cast<const QCheckBox*>(widget) != nullptr;
    const int indicator =
        style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget);
    const int spacing = style->pixelMetric(
        check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, widget);
    return {indicator + spacing + textSize.width() + 2, textSize.height()};
  }
  if (qobject_cast<const QPushButton*>(widget)) {
    const int margins = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget) +
                        2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget) + 2;
    return textSize + QSize(margins, 4);
  }
  return {};
}

int LayoutScale::width(int pixels) const { return int(std::lround(pixels * x)); }
int LayoutScale::height(int pixels) const { return int(std::lround(pixels * y)); }

LayoutScale captionScale(const QWidget* window, const QList<QPair<const QWidget*, QString>>& otherTexts) {
  LayoutScale scale;
  auto take = [&](const QWidget* widget, const QString& text) {
    const QSize need = captionNeed(widget, text);
    // Widgets without a caption ask for nothing, and a zero width or height would divide by zero
    // below.
    if (need.isEmpty() || widget->width() <= 0 || widget->height() <= 0) return;
    // The worst shortage decides for the whole window: a caption needing 90 pixels in a 60-pixel
    // widget gives 1.5, which the surplus below turns into 1.54.
    scale.x = std::max(scale.x, double(need.width()) / widget->width());
    scale.y = std::max(scale.y, double(need.height()) / widget->height());
  };
  for (const QWidget* widget : placedWidgets(window)) {
    if (hiddenOnPurpose(widget)) continue;
    take(widget, captionOf(widget));
  }
  for (const auto& [widget, text] : otherTexts) take(widget, text);
  // A little over the bare need, so that rounding and a style's own padding never clip a
  // letter.
  if (scale.x > 1.0) scale.x += 0.04;
  if (scale.y > 1.0) scale.y += 0.04;
  return scale;
}

int titleBarNeed(const QWidget* window) {
  // The icon, three buttons and the frame's padding of the usual window-manager themes.
  constexpr int kFurniture = 120;
  QFont font = window->font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kFurniture;
}

void growCaptionsDown(QWidget* window) {
  for (QWidget* widget : placedWidgets(window)) {
    if (hiddenOnPurpose(widget)) continue;
    const QSize need = captionNeed(widget, captionOf(widget));
    if (need.isEmpty() || need.height() <= widget->height()) continue;
    const QRect g = widget->geometry();
    // The panel's lower edge is the limit until a nearer control below is found.
    int bottom = widget->parentWidget()->height();
    for (QObject* object : widget->parentWidget()->children()) {
      auto* other = qobject_cast<QWidget*>(object);
      if (!other || other == widget || other->isWindow() || hiddenOnPurpose(other)) continue;
      const QRect o = other->geometry();
      // Only controls that start lower and share at least one pixel column limit the growth;
      // right() is the last column inside the rectangle, so side-by-side neighbours do not count.
      if (o.top() > g.top() && o.left() <= g.right() && o.right() >= g.left()) bottom = std::min(bottom, o.top());
    }
    // With top 10, height 15, a need of 22 and the next control at 28, the height becomes 18. The
    // outer max keeps a widget from shrinking when a control below already overlaps it.
    widget->resize(g.width(), std::max(g.height(), std::min(need.height(), bottom - g.top())));
  }
}

LayoutScale fitLayoutToCaptions(QWidget* window, const QList<QPair<const QWidget*, QString>>& otherTexts) {
  // Growing comes first: each pixel gained from free room lowers the height factor that the whole
  // layout would otherwise have to take.
  growCaptionsDown(window);
  const LayoutScale scale = captionScale(window, otherTexts);
  scaleLayout(window, scale);
  return scale;
}

void scaleLayout(QWidget* window, const LayoutScale& scale) {
  // The exact comparison works because captionScale() leaves a factor at 1.0 when everything fits.
  if (scale.x == 1.0 && scale.y == 1.0) return;
  for (QWidget* widget : placedWidgets(window)) {
    const QRect g = widget->geometry();
    const int left = scale.width(g.left());
    const int top = scale.height(g.top());
    // Both edges are scaled and the size is their difference, so touching widgets still touch. At
    // 1.5, a widget at 5 with width 5 runs from 8 to 15 and its neighbour at 10 moves to 15;
    // scaling the width alone would give 8 and an overlap of one pixel.
    widget->setGeometry(left, top, scale.width(g.left() + g.width()) - left,
                        scale.height(g.top() + g.height()) - top);
  }
}

}  // namespace brv
