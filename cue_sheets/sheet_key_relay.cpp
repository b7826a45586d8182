#include "cue_sheets/sheet_key_relay.h"

#include "frame/key_codes.h"
#include "player/player_services.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

namespace brv {

SheetKeyRelay::SheetKeyRelay(QWidget* window, QWidget* focusBox)
    : QObject(window), m_window(window), m_focusBox(focusBox) {
  qApp->installEventFilter(this);
}

bool SheetKeyRelay::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  // A key event travels up from the focused widget to its parents; it is read once, where it
  // starts, and only when the focus is in this viewer.
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w != QApplication::focusWidget() || (w != m_window && !m_window->isAncestorOf(w))) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool inBox = w == m_focusBox;
  const int code = windowsKeyCode(key);
  bool used = false;
  if (type == QEvent::KeyRelease) {
    used = code != 0 && !key->isAutoRepeat() && RelayReleaseKey(code);
  } else {
    const bool ctrlAlone = (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (ctrlAlone && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End))
      used = scrollSheet(key->key() == Qt::Key_End);
    else
      used = code != 0 && relayKeyDown(code, modifierMask(key->modifiers()));
  }
  if (used || !inBox) return used;
  // The focus box collects no text: what the player did not take goes on to the sheet.
  if (QAbstractScrollArea* view = sheet ? sheet() : nullptr) {
    QKeyEvent copy(type, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(view, &copy);
  }
  return true;
}

bool SheetKeyRelay::scrollSheet(bool toEnd) {
  if (QAbstractScrollArea* view = sheet ? sheet() : nullptr)
    view->verticalScrollBar()->triggerAction(toEnd ? QAbstractSlider::SliderToMaximum : QAbstractSlider::SliderToMinimum);
  return true;
}

bool SheetKeyRelay::relayKeyDown(int keyCode, int shift) {
  if (shift == 0) return PlayerKey(keyCode, shift);
  switch (keyCode) {
    case vk::Shift: return false;
    case 'T':
    case 'P':
    case 'V':
    case 'F':
    case 'R': return playerServices().focusShownControl(keyCode);
    case 'B': return false;
    case 'Q':
      if (bringToFront) bringToFront();
      return true;
    default: return PlayerKey(keyCode, shift);
  }
}

bool SheetKeyRelay::PlayerKey(int keyCode, int shift) {
  if (keyCode == vk::F12) return false;  // the break timer is the playlist's, not the viewers'
  return playerServices().PlayerKey(keyCode, shift);
}

bool SheetKeyRelay::RelayReleaseKey(int keyCode) { return playerServices().endHeldWind(keyCode); }

}  // namespace brv
