#include "interfaces/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace brv {
namespace {

MessageBoxes* gInstalled = nullptr;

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
  switch (box.exec()) {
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

MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
  return messageBoxes().show({text, title, buttons, icon});
}

}  // namespace brv
