#pragma once

#include "cue_sheets/viewer_window.h"

class QFrame;
class QTextBrowser;

namespace brv {

// The rich-text viewer for RTF and plain-text cue sheets, in both kinds: frmSheetTop (stays
// above other windows) and frmSheetChild (in the main window).
class frmSheet : public ViewerWindow {
  Q_OBJECT
 public:
  explicit frmSheet(bool onTop, QWidget* parent = nullptr);
  ~frmSheet() override;

  // Load step: the stored viewer geometry.
  void load();
  // Loads the file into the text box: format 0 rich text, 1 plain text. False when the file
  // cannot be read.
  bool LoadFile(const QString& file, int format);
  void PrintSheet();

  QTextBrowser* rtbSheet;
  QFrame* shpWhite;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void onPrint() override { PrintSheet(); }
  void activated() override;
  QAbstractScrollArea* sheetView() const override;

 private:
  void layoutControls();
  bool m_layout = false;
};

}  // namespace brv
