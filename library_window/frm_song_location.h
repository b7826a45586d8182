#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace brv {

// Changes the stored location of songs and cue sheets after the user moved the files: an
// old location text is replaced by a new one in every path of the library, which is then
// saved. It moves no files and leaves the default music folder alone.
class frmSongLocation final : public QDialog {
  Q_OBJECT

 public:
  explicit frmSongLocation(QWidget* parent = nullptr);

  QLineEdit* Text1 = nullptr;  // the old location, preset to the default music folder
  QLineEdit* Text2 = nullptr;  // the new location
  QPushButton* Command1 = nullptr;  // OK
  QPushButton* Command2 = nullptr;  // Cancel

  void Command1_Click();

 protected:
  void showEvent(QShowEvent* event) override;
};

// Opens the dialog modal over the main window; it is destroyed when it closes.
void ShowSongLocation();

}  // namespace brv
