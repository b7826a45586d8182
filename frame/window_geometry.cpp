/*
 * Reads a window's place, size, state and font into the values that are stored, and puts stored
 * values back onto windows. Stored geometry is in twips, while the checks work in pixels. On the
 * way in, applyGeometry and applyPosition convert to pixels, get the permitted areas from
 * placementAreas, and let saneOrBuiltIn choose a rectangle that can be reached before the window
 * is touched. On the way out, geometryOf reads a window directly, and NormalGeometry remembers the
 * last normal rectangle for the times when the window is minimised or maximised.
 */
#include "frame/window_geometry.h"

#include "frame/trace_log.h"
#include "interfaces/byte_io.h"
#include "interfaces/twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace brv {
namespace {

// At least this much of a window (or all of it when smaller) must lie in one area, so that
// the user can reach its title bar.
constexpr int kMinVisiblePixels = 24;
// Larger sizes only come from a damaged file and would make the window unusable.
constexpr qint32 kMaxFontPoints = 200;

// Shrinks first and moves afterwards: once the rectangle is no larger than the area, pulling one
// edge in cannot push the opposite edge out. In an area 1920 wide starting at 0, a window 800 wide
// at x 2500 gets its right edge moved to 1919, so its left edge is at 1120.
QRect fitInto(QRect rect, const QRect& area) {
  if (area.isEmpty()) return rect;
  rect.setWidth(qMin(rect.width(), area.width()));
  rect.setHeight(qMin(rect.height(), area.height()));
  if (rect.right() > area.right()) rect.moveRight(area.right());
  if (rect.bottom() > area.bottom()) rect.moveBottom(area.bottom());
  if (rect.left() < area.left()) rect.moveLeft(area.left());
  if (rect.top() < area.top()) rect.moveTop(area.top());
  return rect;
}

// The areas must not be empty, since the result of the search is dereferenced. It is a reference
// into the caller's list and lives no longer than that list. Of two equally near areas the first
// wins.
const QRect& nearestArea(const QRect& rect, const QList<QRect>& areas) {
  const QPoint centre = rect.center();
  auto distance = [&](const QRect& area) { return (area.center() - centre).manhattanLength(); };
  return *std::min_element(areas.begin(), areas.end(),
                           [&](const QRect& a, const QRect& b) { return distance(a) < distance(b); });
}

// Tries in turn the wanted rectangle, the wanted one fitted into the nearest area if it has a
// size, the built-in one as it is, and the built-in one fitted into the first area. usedWanted
// becomes true in the first case only.
QRect saneOrBuiltIn(const QRect& wanted, const QRect& builtIn, const QList<QRect>& areas,
                    const QString& windowName, bool* usedWanted) {
  *usedWanted = isSaneGeometry(wanted, areas);
  if (*usedWanted) return wanted;
  const bool sized = wanted.width() > 0 && wanted.height() > 0;
  WriteTrace(QStringLiteral("Stored geometry of ") + windowName + QStringLiteral(" is off screen or empty (") +
             QString::number(wanted.x()) + QLatin1Char(',') + QString::number(wanted.y()) + QLatin1Char(' ') +
             QString::number(wanted.width()) + QLatin1Char('x') + QString::number(wanted.height()) +
             (sized ? QStringLiteral(" px); brought back onto the screen")
                    : QStringLiteral(" px); using the built-in geometry")));
  // A place on a screen that is gone (a laptop taken off its monitor) keeps its size and
  // comes back on the nearest screen there is.
  if (sized && !areas.isEmpty()) return fitInto(wanted, nearestArea(wanted, areas));
  if (isSaneGeometry(builtIn, areas) || areas.isEmpty()) return builtIn;
  return fitInto(builtIn, areas.first());
}

}  // namespace

WindowGeometry geometryOf(const QWidget* window) {
  QRect rect(window->pos(), window->size());
  // Qt keeps a normal geometry for top-level windows only; for a child it is an empty rectangle,
  // so a child's own rectangle is used whatever its state.
  if (window->isWindow() && (window->isMaximized() || window->isMinimized())) {
    rect = window->normalGeometry();
  }
  return {static_cast<qint32>(pixelsToTwips(rect.x())), static_cast<qint32>(pixelsToTwips(rect.y())),
          static_cast<qint32>(pixelsToTwips(rect.width())),
          static_cast<qint32>(pixelsToTwips(rect.height()))};
}

// The watched window is also the QObject parent, so this object is deleted with it and needs no
// other owner.
NormalGeometry::NormalGeometry(QWidget* window) : QObject(window), m_window(window) {
  window->installEventFilter(this);
  take();
}

WindowGeometry NormalGeometry::geometry() const {
  // A hidden window hears of no moves, so a window in its normal state speaks for itself.
  if (!m_window) return {};
  // The remembered rectangle is used only while the window is minimised or maximised. If none was
  // ever taken, because the window was already in such a state at the start, geometryOf has to
  // answer.
  if (m_normal.isEmpty() || (!m_window->isMinimized() && !m_window->isMaximized())) return geometryOf(m_window);
  return {static_cast<qint32>(pixelsToTwips(m_normal.x())), static_cast<qint32>(pixelsToTwips(m_normal.y())),
          static_cast<qint32>(pixelsToTwips(m_normal.width())),
          static_cast<qint32>(pixelsToTwips(m_normal.height()))};
}

// Only listens: the base class lets the event go on to the window.
bool NormalGeometry::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                              event->type() == QEvent::WindowStateChange))
    take();
  return QObject::eventFilter(watched, event);
}

void NormalGeometry::take() {
  // Leaving early here is what preserves the last normal rectangle, as minimising and maximising
  // send move and resize events too.
  if (!m_window || m_window->isMinimized() || m_window->isMaximized()) return;
  m_normal = QRect(m_window->pos(), m_window->size());
}

// The window has to be visible before it can be raised and given the focus, so those two steps
// come last.
void showInFront(QWidget* window) {
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

QRect pixelRect(const WindowGeometry& g) {
  return QRect(twipsToPixels(g.left), twipsToPixels(g.top), twipsToPixels(g.width),
               twipsToPixels(g.height));
}

// The areas are in the same coordinates as the window's own position: relative to the parent for a
// child, on the desktop for a top-level window. The list can be empty, for a visible parent
// without size or when there is no screen.
QList<QRect> placementAreas(const QWidget* window) {
  QList<QRect> areas;
  if (!window->isWindow() && window->parentWidget()) {
    // A child placed before its main window is first shown sees a parent that has not
    // taken its size yet; the parent will be at most a screen, so that is what counts.
    const QWidget* parent = window->parentWidget();
    if (parent->isVisible()) {
      if (!parent->rect().isEmpty()) areas.append(parent->rect());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      areas.append(QRect(QPoint(0, 0), screen->availableGeometry().size()));
    }
    return areas;
  }
  for (const QScreen* screen : QGuiApplication::screens()) areas.append(screen->availableGeometry());
  return areas;
}

// One area must show enough by itself; parts seen in two areas are not added up. On a screen 1920
// wide, a window 800 wide at x 1896 shows 24 pixels and passes, while at x 1900 it shows 20 and
// fails. A window only 10 wide must show all 10.
bool isSaneGeometry(const QRect& pixels, const QList<QRect>& areas) {
  if (pixels.width() <= 0 || pixels.height() <= 0) return false;
  if (areas.isEmpty()) return true;  // nothing to check against yet
  const int needWidth = qMin(pixels.width(), kMinVisiblePixels);
  const int needHeight = qMin(pixels.height(), kMinVisiblePixels);
  for (const QRect& area : areas) {
    const QRect seen = area.intersected(pixels);
    if (seen.width() >= needWidth && seen.height() >= needHeight) return true;
  }
  return false;
}

bool applyGeometry(QWidget* window, const WindowGeometry& geometry, const WindowGeometry& builtIn,
                   const QString& windowName) {
  bool usedWanted = false;
  const QRect rect = saneOrBuiltIn(pixelRect(geometry), pixelRect(builtIn), placementAreas(window),
                                   windowName, &usedWanted);
  window->move(rect.topLeft());
  window->resize(rect.size());
  return usedWanted;
}

bool applyPosition(QWidget* window, qint32 left, qint32 top, qint32 builtInLeft, qint32 builtInTop,
                   const QString& windowName) {
  // A window without a size yet would fail the check wherever it stood, so a minimal size is
  // assumed for it.
  const QSize size = window->size().isEmpty() ? QSize(kMinVisiblePixels, kMinVisiblePixels) : window->size();
  const QRect wanted(QPoint(twipsToPixels(left), twipsToPixels(top)), size);
  const QRect builtIn(QPoint(twipsToPixels(builtInLeft), twipsToPixels(builtInTop)), size);
  bool usedWanted = false;
  const QRect rect = saneOrBuiltIn(wanted, builtIn, placementAreas(window), windowName, &usedWanted);
  // Only the corner is applied: if the fitting also shrank the rectangle, the window still keeps
  // its size.
  window->move(rect.topLeft());
  return usedWanted;
}

// A window can carry both flags, when it was minimised from the maximised state; it then counts as
// minimised.
qint32 windowStateValueOf(const QWidget* window) {
  if (window->isMinimized()) return StateMinimized;
  if (window->isMaximized()) return StateMaximized;
  return StateNormal;
}

void applyWindowState(QWidget* window, qint32 state) {
  // Both flags are cleared first so that the old state cannot mix with the new one. Other flags,
  // such as full screen, stay, and a value other than 1 or 2 gives the normal state.
  Qt::WindowStates states = window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == StateMinimized) states |= Qt::WindowMinimized;
  if (state == StateMaximized) states |= Qt::WindowMaximized;
  window->setWindowState(states);
}

// Qt reports -1 points for a font that was sized in pixels; fontFrom takes such a size as out of
// range and keeps the base's.
FontSettings fontSettingsOf(const QFont& font) {
  return {font.family(), static_cast<qint32>(roundHalfEven(font.pointSizeF())), font.bold(),
          font.italic()};
}

QFont fontFrom(const FontSettings& stored, const QFont& base) {
  QFont font = base;
  if (stored.size > 0 && stored.size <= kMaxFontPoints) font.setPointSize(stored.size);
  font.setBold(stored.bold);
  if (!stored.name.isEmpty()) font.setFamily(stored.name);
  font.setItalic(stored.italic);
  return font;
}

}  // namespace brv
