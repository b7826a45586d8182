#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace brv {

enum class AskResult : qint16 { No = 1, Yes = 2, YesToAll = 3 };

// The three-way question of the import: "YES", "NO" or "YES TO ALL". Closing it from its
// title bar answers No.
class Dialog : public QDialog {
  Q_OBJECT

 public:
  explicit Dialog(QWidget* parent = nullptr);

  // Shows the question modally, centred on the screen, and returns the answer.
  AskResult Ask(const QString& message, const QString& title);
  AskResult answer() const { return mAnswer; }

  QLabel* Label1 = nullptr;
  QPushButton* cmdYes = nullptr;
  QPushButton* cmdNo = nullptr;
  QPushButton* cmdYesToAll = nullptr;

 private:
  void choose(AskResult answer);

  AskResult mAnswer = AskResult::No;
};

}  // namespace brv
