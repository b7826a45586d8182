#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace brv {

// The progress window of a long import step: a line of text and a bar. Its caller loads it,
// sets the maximum and the text, shows it, ticks once per step and closes it.
class frmAutoProg : public QDialog {
  Q_OBJECT

 public:
  explicit frmAutoProg(QWidget* parent = nullptr);

  void Say(const QString& text);
  void Max(qint32 n);
  // One step further. A step beyond the maximum fails in the caller (BrvError 380).
  void Tick();

  QLabel* Label1 = nullptr;
  QProgressBar* pbar = nullptr;
};

}  // namespace brv
