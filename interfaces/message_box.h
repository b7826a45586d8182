#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace brv {

// Message boxes behind one interface, so that window tests script the answers and read
// what the user would have seen.
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MsgRequest {
  QString text;
  QString title;  // empty: the program's title
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::None;
  // The answer when the desktop session ends while the box is open or about to open; none:
  // the answer that changes nothing (see safeAnswer).
  std::optional<MsgResult> sessionEndAnswer;
};

// The answer that writes over or deletes nothing: Ok for a notice, else Cancel, No or
// Abort; a box that names its own session-end answer gets that one.
MsgResult safeAnswer(const MsgRequest& request);

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual MsgResult show(const MsgRequest& request) = 0;
};

// QMessageBox, modal over the active window.
class QtMessageBoxes final : public MessageBoxes {
 public:
  MsgResult show(const MsgRequest& request) override;
};

inline const QString kProgramTitle = QStringLiteral("Brevanto");

MessageBoxes& messageBoxes();
void setMessageBoxes(MessageBoxes* boxes);  // nullptr puts the real boxes back

// Shows a message box; the title defaults to the program's title. Once the session ends,
// a box is not shown: it answers its safe answer at once.
MsgResult msgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const QString& title = QString());
MsgResult msgBox(const MsgRequest& request);

// The desktop session ends: every open box closes with its safe answer, and every later box
// answers it without showing. Returns the texts of the boxes that were open.
QStringList closeBoxesForSessionEnd();
bool boxesClosedForSessionEnd();
// The real boxes whose code has not yet returned to the caller.
int openBoxCount();
// Boxes show again (a test that ended a session in-process).
void reopenBoxesAfterSessionEnd();

}  // namespace brv
