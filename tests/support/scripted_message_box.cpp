/*
 * Stands in for the program's message boxes with scripted answers, and separately watches for real
 * boxes by polling with a timer. The watcher needs a running event loop, which a modal box
 * provides while it is open.
 */
#include "support/scripted_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

namespace brv::test {

ScriptedMessageBoxes::ScriptedMessageBoxes() { setMessageBoxes(this); }

ScriptedMessageBoxes::~ScriptedMessageBoxes() { setMessageBoxes(nullptr); }

MsgResult ScriptedMessageBoxes::show(const MsgRequest& request) {
  m_shown.append(request);
  // The callback runs before the script is looked at, so it can still supply the answer to this
  // very box through answer().
  if (onShow) onShow();
  if (!m_script.isEmpty()) return m_script.takeFirst();
  switch (request.buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::Yes;
    case MsgButtons::RetryCancel: return MsgResult::Retry;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    default: return MsgResult::Ok;
  }
}

QStringList ScriptedMessageBoxes::texts() const {
  QStringList out;
  for (const MsgRequest& r : m_shown) out.append(r.text);
  return out;
}

WhenABoxIsUp::WhenABoxIsUp(std::function<void()> action, int boxes)
    : m_action(std::move(action)), m_boxes(boxes) {
  QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
  m_poll.start(10);
}

void WhenABoxIsUp::poll() {
  // At 10 ms a tick, 1000 ticks make about ten seconds; from then on each tick closes the active
  // message box, and the action no longer runs.
  if (++m_ticks > 1000) {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
    return;
  }
  if (m_done || openBoxCount() < m_boxes || !QApplication::activeModalWidget()) return;
  m_done = true;
  m_action();
}

}  // namespace brv::test
