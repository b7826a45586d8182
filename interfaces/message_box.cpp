/*
 * Puts questions to the user through one replaceable object, and answers them itself once the
 * desktop session has ended. msgBox looks at gSessionEnded first and only then passes the request
 * to the installed object or, without one, to the Qt boxes. While a Qt box waits in its modal loop
 * it stands in gOpenBoxes, which is how closeBoxesForSessionEnd, called during that loop, can
 * reach it. Closing only marks the box and ends its loop; the answer is chosen later, when show()
 * resumes.
 */
#include "interfaces/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include <vector>

namespace brv {
namespace {

// Not owned: whoever installs an object keeps it alive until another one or nullptr is set.
MessageBoxes* gInstalled = nullptr;

// The real boxes now open, innermost last, so that the session's end can close them.
struct OpenBox {
  QMessageBox* box;
  QString text;
  bool closedForSessionEnd = false;
};
// The pointers lead to local variables of show() calls still in progress, so each entry has to be
// gone before its call returns.
std::vector<OpenBox*> gOpenBoxes;
bool gSessionEnded = false;

QMessageBox::StandardButtons standardButtons(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

MsgResult QtMessageBoxes::show(const MsgRequest& request) {
  QMessageBox box(standardIcon(request.icon),
                  request.title.isEmpty() ? kProgramTitle : request.title, request.text,
                  standardButtons(request.buttons), QApplication::activeWindow());
  OpenBox open{&box, request.text};
  gOpenBoxes.push_back(&open);
  const int code = box.exec();
  // Removed by address rather than by popping the last entry, so the right one goes whatever the
  // order in which boxes finish.
  std::erase(gOpenBoxes, &open);
  // The mark decides, not the code: done(0) matches no button and would end as Cancel below, which
  // a Yes/No box never offers; its safe answer is No.
  if (open.closedForSessionEnd) return safeAnswer(request);
  switch (code) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Retry: return MsgResult::Retry;
    case QMessageBox::Abort: return MsgResult::Abort;
    case QMessageBox::Ignore: return MsgResult::Ignore;
    default: return MsgResult::Cancel;
  }
}

MessageBoxes& messageBoxes() {
  static QtMessageBoxes real;
  return gInstalled ? *gInstalled : real;
}

void setMessageBoxes(MessageBoxes* boxes) { gInstalled = boxes; }

MsgResult safeAnswer(const MsgRequest& request) {
  if (request.sessionEndAnswer) return *request.sessionEndAnswer;
  switch (request.buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: return MsgResult::Cancel;
  }
  return MsgResult::Cancel;
}

MsgResult msgBox(const MsgRequest& request) {
  if (gSessionEnded) return safeAnswer(request);
  return messageBoxes().show(request);
}

MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
  return msgBox(MsgRequest{text, title, buttons, icon, std::nullopt});
}

QStringList closeBoxesForSessionEnd() {
  // Set before any box is closed, so that a caller who reacts to an answer with another msgBox
  // gets a safe answer instead of a new box.
  gSessionEnded = true;
  QStringList texts;
  // Innermost first, because an outer exec() cannot return before the loops nested in it have
  // ended. The returned texts have the same order.
  for (auto it = gOpenBoxes.rbegin(); it != gOpenBoxes.rend(); ++it) {
    OpenBox& open = **it;
    // A closed box stays listed until its exec() returns; a second call in between must not report
    // its text again.
    if (open.closedForSessionEnd) continue;
    open.closedForSessionEnd = true;
    texts.append(open.text);
    open.box->done(0);
  }
  return texts;
}

bool boxesClosedForSessionEnd() { return gSessionEnded; }

int openBoxCount() { return static_cast<int>(gOpenBoxes.size()); }

void reopenBoxesAfterSessionEnd() { gSessionEnded = false; }

}  // namespace brv
