#pragma once

#include <QWidget>

class QLabel;

namespace brv {

// The window shown while the program starts.
class frmSplash : public QWidget {
  Q_OBJECT

 public:
  explicit frmSplash(QWidget* parent = nullptr);

  // The notice line, with the year of the given date.
  static QString noticeText(int year);

  QLabel* lblWait = nullptr;
  QLabel* lblNotice = nullptr;
};

}  // namespace brv
