#include "support/scripted_message_box.h"

#include <QStringList>

namespace brv::test {

ScriptedMessageBoxes::ScriptedMessageBoxes() { setMessageBoxes(this); }

ScriptedMessageBoxes::~ScriptedMessageBoxes() { setMessageBoxes(nullptr); }

MsgResult ScriptedMessageBoxes::show(const MsgRequest& request) {
  m_shown.append(request);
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

}  // namespace brv::test
