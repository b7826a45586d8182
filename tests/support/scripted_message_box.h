#pragma once

#include "interfaces/message_box.h"

#include <QList>

#include <functional>

namespace brv::test {

// Records every message box and answers from a script; with the script used up it answers
// the first button of the box (Ok, or Yes). Installed for its lifetime.
class ScriptedMessageBoxes final : public MessageBoxes {
 public:
  ScriptedMessageBoxes();
  ~ScriptedMessageBoxes() override;

  void answer(MsgResult result) { m_script.append(result); }
  MsgResult show(const MsgRequest& request) override;

  const QList<MsgRequest>& shown() const { return m_shown; }
  QStringList texts() const;
  int count() const { return static_cast<int>(m_shown.size()); }
  void clear() { m_shown.clear(); }
  // Runs while each box is up, before it is answered: what the user sees behind it.
  std::function<void()> onShow;

 private:
  QList<MsgResult> m_script;
  QList<MsgRequest> m_shown;
};

}  // namespace brv::test
