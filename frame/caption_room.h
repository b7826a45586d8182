#pragma once

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

class QWidget;

namespace brv {

// The windows are laid out in twips for the small system font they were drawn with; the
// fonts here are wider. These helpers measure what a caption needs and grow a window's
// layout by the same factor throughout, so that every caption fits and the arrangement
// stays as drawn.

// The size a caption needs in the widget (a label, button or check box): its text in the
// widget's own font, mnemonics removed, plus the widget's own furniture (a button's frame
// and margins, a check box's indicator). An empty size for other widgets or no text.
QSize captionNeed(const QWidget* widget, const QString& text);

// The factors (width, height; each at least 1) by which the window's layout must grow so
// that every visible caption below it fits its widget. otherTexts names captions a widget
// shows later (a button that changes its text) and must fit as well.
struct LayoutScale {
  double x = 1.0;
  double y = 1.0;
  int width(int pixels) const;
  int height(int pixels) const;
};
LayoutScale captionScale(const QWidget* window,
                         const QList<QPair<const QWidget*, QString>>& otherTexts = {});

// The width a window needs to show its title whole in the title bar: the title in a bold
// font of the window's size, with room for the frame's icon and buttons.
int titleBarNeed(const QWidget* window);

// Multiplies the place and size of every widget below the window by the factors.
void scaleLayout(QWidget* window, const LayoutScale& scale);

// A caption drawn a line of the design font high is made as tall as it needs in the font in
// use, downwards, as far as the room to the next control below it (or its panel's edge) goes;
// what still does not fit is left to the layout's scale.
void growCaptionsDown(QWidget* window);

// The window's layout measured against the font in use: the captions grow into the room
// below them, then the whole layout grows by what they still need. The factors it grew by.
LayoutScale fitLayoutToCaptions(QWidget* window,
                                const QList<QPair<const QWidget*, QString>>& otherTexts = {});

}  // namespace brv
