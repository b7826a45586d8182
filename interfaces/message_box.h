#pragma once

#include <QString>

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
};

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

// Shows a message box; the title defaults to the program's title.
MsgResult msgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const QString& title = QString());

}  // namespace brv
