/*
 * Tells whether keystrokes would go into an editable field on view, by checking the focused
 * widget's type, its read-only or editable flag and its visible region.
 */
#include "frame/typing_focus.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace brv {

bool callerIsTyping() {
  QWidget* w = QApplication::focusWidget();
  if (!w || !w->isVisible() || !w->isEnabled()) return false;
  bool editable = false;
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    editable = !line->isReadOnly();
  } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
    editable = !text->isReadOnly();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    editable = !plain->isReadOnly();
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // An editable combo box is its line edit's focus proxy, so the box itself holds the focus.
    editable = combo->isEditable();
  } else {
    editable = qobject_cast<QAbstractSpinBox*>(w) != nullptr;
  }
  // The hot-key boxes lie outside their windows: nothing of them can be seen.
  return editable && !w->visibleRegion().isEmpty();
}

}  // namespace brv
