/*
 * Asks a question with three possible answers and blocks until one is given. Ask() sets the text,
 * presets the answer and runs the modal loop; each button goes through choose(), which stores its
 * answer and ends that loop.
 */
#include "frame/dialog.h"

#include "frame/error_report.h"
#include "interfaces/message_box.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace brv {

Dialog::Dialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Dialog"));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  cmdYes = new QPushButton(QStringLiteral("YES"), this);
  cmdYes->setObjectName(QStringLiteral("cmdYes"));
  cmdNo = new QPushButton(QStringLiteral("NO"), this);
  cmdNo->setObjectName(QStringLiteral("cmdNo"));
  cmdYesToAll = new QPushButton(QStringLiteral("YES TO ALL"), this);
  cmdYesToAll->setObjectName(QStringLiteral("cmdYesToAll"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdYes);
  buttons->addWidget(cmdNo);
  buttons->addWidget(cmdYesToAll);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(buttons);
  setMinimumWidth(420);
  connect(cmdYes, &QPushButton::clicked, this, [this] { choose(AskResult::Yes); });
  connect(cmdNo, &QPushButton::clicked, this, [this] { choose(AskResult::No); });
  connect(cmdYesToAll, &QPushButton::clicked, this, [this] { choose(AskResult::YesToAll); });
}

void Dialog::choose(AskResult answer) {
  // All three buttons end with accept(), so the result of exec() cannot tell them apart; mAnswer
  // carries the choice.
  mAnswer = answer;
  accept();
}

AskResult Dialog::Ask(const QString& message, const QString& title) {
  if (boxesClosedForSessionEnd()) return AskResult::No;  // like a message box: nothing is replaced
  Label1->setText(message);
  setWindowTitle(title);
  // Presetting it also clears the answer left by an earlier question on the same dialog.
  mAnswer = AskResult::No;  // the title bar's close box
  // The size must be settled before the move, since the centring uses width() and height().
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
  }
  PrepareMsgBox();
  exec();
  return mAnswer;
}

}  // namespace brv
