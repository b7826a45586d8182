#pragma once

#include <QtCore/qnamespace.h>

class QKeyEvent;
class QWidget;

namespace brv {

// Windows key codes of the keys the player answers, and the modifier mask bits.
namespace vk {
constexpr int Back = 8, Return = 13, Shift = 16, Space = 32, Home = 36, Left = 37, Right = 39;
constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119,
              F9 = 120, F10 = 121, F11 = 122, F12 = 123;
constexpr int ShiftMask = 1, CtrlMask = 2, AltMask = 4;
}  // namespace vk

// A Qt key as its Windows key code (0 for a key the player has no use for), and the
// modifiers as the mask.
int windowsKeyCode(const QKeyEvent* e);
int modifierMask(Qt::KeyboardModifiers modifiers);

// True when keys typed into the widget are text: line edits, editable combo boxes, spin
// boxes and text editors.
bool isTextEntry(const QWidget* w);

}  // namespace brv
