#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

#include <QObject>
#include <QPointer>

class QWidget;

namespace brv {

// A window's position and size in its normal state, in twips, as the settings files store it.
struct WindowGeometry {
  qint32 left = 0;
  qint32 top = 0;
  qint32 width = 0;
  qint32 height = 0;
  bool operator==(const WindowGeometry&) const = default;
};

// Follows a window's normal place and size: a minimised or maximised window (an MDI child
// included, whose minimised bar has a rectangle of its own) keeps the last normal one.
class NormalGeometry final : public QObject {
 public:
  explicit NormalGeometry(QWidget* window);
  // In twips, as geometryOf gives it; the window's present geometry until it has moved.
  WindowGeometry geometry() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void take();
  QPointer<QWidget> m_window;
  QRect m_normal;
};

// Shows a top-level window in front with the focus; a minimised one is restored first, since
// showing it alone leaves it an icon that its menu command cannot bring back.
void showInFront(QWidget* window);

// The stored window states.
enum WindowStateValue : qint32 { StateNormal = 0, StateMinimized = 1, StateMaximized = 2 };

// The window's position (its frame's top left) and size, in whole twips. For a window that is
// maximised or minimised, its normal geometry.
WindowGeometry geometryOf(const QWidget* window);
QRect pixelRect(const WindowGeometry& geometry);

// The areas a window may be placed in: the parent's area for a child window (an MDI child in
// its workspace), else the available area of every screen.
QList<QRect> placementAreas(const QWidget* window);

// A sane geometry has a size and shows a usable part of itself in one of the areas.
bool isSaneGeometry(const QRect& pixels, const QList<QRect>& areas);

// Moves and sizes the window. A geometry of size 0 gives way to the built-in geometry (fitted
// into the first area when it does not fit itself); one that lies on no screen keeps its size
// and is brought back into the nearest area. Either writes a trace line naming the window,
// and the result is false then.
bool applyGeometry(QWidget* window, const WindowGeometry& geometry, const WindowGeometry& builtIn,
                   const QString& windowName);

// Moves the window, keeping its size; a position that leaves it on no screen is brought back
// into the nearest area.
bool applyPosition(QWidget* window, qint32 left, qint32 top, qint32 builtInLeft, qint32 builtInTop,
                   const QString& windowName);

// The stored state of a window (0 normal, 1 minimised, 2 maximised) and its setting.
qint32 windowStateValueOf(const QWidget* window);
void applyWindowState(QWidget* window, qint32 state);

// A font as the settings files keep it: name, whole points, bold and italic.
struct FontSettings {
  QString name;
  qint32 size = 0;
  bool bold = false;
  bool italic = false;
  bool operator==(const FontSettings&) const = default;
};

FontSettings fontSettingsOf(const QFont& font);  // the size rounded to whole points
// The font with the stored values set over base; an empty name keeps base's family, and a size
// outside 1 to 200 points keeps base's size.
QFont fontFrom(const FontSettings& stored, const QFont& base = QFont());

}  // namespace brv
