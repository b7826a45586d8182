/*
 * Checks how a window's layout is enlarged to make room for its captions. captionNeed gives the
 * room a text takes on a widget, captionScale turns the needs of a window into one factor per
 * axis, and scaleLayout applies the factors to the geometry. The scale is worked out from the
 * layout as drawn, so captionScale has to run before scaleLayout. The widgets are never shown; the
 * checks read their geometry directly.
 */
#include "frame/caption_room.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace brv {
namespace {

bool fits(const QWidget* w, const QString& text) {
  const QSize need = captionNeed(w, text);
  return need.width() <= w->width() && need.height() <= w->height();
}

TEST(CaptionRoom, TheLayoutGrowsUntilTheWidestCaptionFitsAndKeepsItsArrangement) {
  QWidget window;
  window.resize(300, 200);
  auto* panel = new QFrame(&window);
  panel->setGeometry(10, 100, 280, 90);
  auto* wide = new QPushButton(QStringLiteral("Download Selections"), panel);
  wide->setGeometry(0, 0, 60, 30);
  auto* beside = new QPushButton(QStringLiteral("Go"), panel);
  beside->setGeometry(70, 0, 60, 30);
  auto* later = new QPushButton(QStringLiteral("Start"), &window);
  later->setGeometry(10, 10, 60, 30);
  auto* box = new QCheckBox(QStringLiteral("Auto Play"), &window);
  box->setGeometry(100, 10, 30, 20);
  // Without a caption that is too wide at the start, the checks after the scaling would prove
  // nothing.
  ASSERT_FALSE(fits(wide, wide->text()));

  // The pair names a text that the button does not hold yet, so the scale must leave room for it
  // as well as for the captions in place.
  const LayoutScale scale = captionScale(&window, {{later, QStringLiteral("Start the Break Timer Now")}});
  EXPECT_GT(scale.x, 1.0);
  scaleLayout(&window, scale);
  for (auto* w : {static_cast<QWidget*>(wide), static_cast<QWidget*>(beside), static_cast<QWidget*>(box)})
    EXPECT_TRUE(fits(w, static_cast<QAbstractButton*>(w)->text())) << qPrintable(static_cast<QAbstractButton*>(w)->text());
  EXPECT_TRUE(fits(later, QStringLiteral("Start the Break Timer Now")));
  // Neighbours stay apart and inside their panel.
  EXPECT_LT(wide->geometry().right(), beside->geometry().left());
  EXPECT_TRUE(panel->rect().contains(beside->geometry()));
  EXPECT_EQ(panel->x(), scale.width(10));
}

TEST(CaptionRoom, ALayoutWhoseCaptionsFitStaysAsDrawn) {
  QWidget window;
  auto* button = new QPushButton(QStringLiteral("OK"), &window);
  button->setGeometry(5, 5, 200, 40);
  const LayoutScale scale = captionScale(&window);
  EXPECT_EQ(scale.x, 1.0);
  EXPECT_EQ(scale.y, 1.0);
  scaleLayout(&window, scale);
  EXPECT_EQ(button->geometry(), QRect(5, 5, 200, 40));
}

TEST(CaptionRoom, AmpersandsCountAsDrawn) {
  QWidget window;
  auto* button = new QPushButton(&window);
  auto* label = new QLabel(&window);
  const QFontMetrics fm(button->font());
  // Taking the bare width of "x" from its need leaves the button's own margins, which are added
  // below to the width of each drawn text.
  const int margins = captionNeed(button, QStringLiteral("x")).width() - fm.size(0, QStringLiteral("x")).width();
  struct Case {
    const char* caption;
    const char* drawn;
  } cases[] = {{"&Save", "Save"}, {"Label && #", "Label & #"}, {"Plain", "Plain"}};
  for (const Case& c : cases) {
    EXPECT_EQ(captionNeed(button, QLatin1String(c.caption)).width(),
              fm.size(0, QLatin1String(c.drawn)).width() + margins)
        << c.caption;
  }
  // A label without a buddy shows its ampersands as they stand.
  EXPECT_EQ(captionNeed(label, QStringLiteral("Label & #:")).width(),
            QFontMetrics(label->font()).size(0, QStringLiteral("Label & #:")).width());
}

}  // namespace
}  // namespace brv
