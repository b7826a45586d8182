#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brv {

// What the settings window shows for the office suite found at start-up ("0": none).
struct WordSettingsView {
  QString found;    // Label1
  QString version;  // Text1
  bool forcedEnabled = false, forcedTicked = false;        // Check1
  bool viewerEnabled = false, viewerTicked = false;        // Check2
};
WordSettingsView wordSettingsView(const QString& version, bool forced, bool useViewer);

// Sets gWordForced and gUseWordViewer and writes ww.cfg ("1"/"0" lines); throws BrvError
// when the file cannot be written (the flags are already set then).
void saveWordSettings(bool forced, bool useViewer);

// The modal window that overrides how Word and Excel cue sheets are shown: LibreOffice
// counted as installed although it was not found, or documents opened in LibreOffice's own
// window rather than shown in the viewer.
class frmWordSettings : public QDialog {
  Q_OBJECT
 public:
  explicit frmWordSettings(QWidget* parent = nullptr);

  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* Text1;
  QCheckBox* Check1;
  QCheckBox* Check2;
  QPushButton* Command1;
};

}  // namespace brv
