#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace brv {

// The about window: the program's title, version and revision date; it starts the system
// information tool and prints itself.
class frmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* parent = nullptr);

  // Starts the system information tool, or says that there is none.
  void StartSysInfo();
  // Prints an image of the window on the default printer; a failure is reported.
  void printWindow();

  QLabel* picIcon = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblDate = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdSysInfo = nullptr;
  QPushButton* Command1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

// The program to start for system information: the registry's two places first (empty on
// Linux), then the known tools on the PATH. Empty when there is none.
QString systemInfoProgram();

}  // namespace brv
