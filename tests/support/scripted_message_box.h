#pragma once

#include "interfaces/message_box.h"

#include <QList>
#include <QTimer>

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

// The desktop session's end as the message boxes see it, for the object's lifetime: every box
// answers its safe answer without showing.
class SessionEndForBoxes {
 public:
  SessionEndForBoxes() { closeBoxesForSessionEnd(); }
  ~SessionEndForBoxes() { reopenBoxesAfterSessionEnd(); }
};

// Runs the action once the given number of real message boxes are up (a test raising the
// session's end while a box is open); a box still open after ten seconds is closed, so that
// a fault fails the test instead of hanging it.
class WhenABoxIsUp {
 public:
  explicit WhenABoxIsUp(std::function<void()> action, int boxes = 1);
  bool ran() const { return m_done; }

 private:
  void poll();

  QTimer m_poll;
  std::function<void()> m_action;
  int m_boxes;
  int m_ticks = 0;
  bool m_done = false;
};

}  // namespace brv::test
