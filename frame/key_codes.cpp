/*
 * Translates Qt key events into the Windows key codes and modifier bits of vk, and tells whether a
 * widget takes typed text. The functions share no state and do not call one another.
 */
#include "frame/key_codes.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace brv {

int windowsKeyCode(const QKeyEvent* e) {
  const int key = e->key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // the same codes
  // Both ranges run without gaps, so the offset carries over: Qt::Key_F3 lies 2 past Key_F1 and
  // gives 112 + 2 = 114.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return vk::F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Right: return vk::Right;
    default: return 0;
  }
}

int modifierMask(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? vk::ShiftMask : 0) | (m & Qt::ControlModifier ? vk::CtrlMask : 0) |
         (m & Qt::AltModifier ? vk::AltMask : 0);
}

bool isTextEntry(const QWidget* w) {
  if (!w) return false;
  // A combo box that only offers its list takes no text.
  if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

}  // namespace brv
