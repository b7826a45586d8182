#pragma once

#include "cue_sheets/viewer_window.h"

namespace brv {

class SheetBrowser;

// The web viewer for HTML and PDF cue sheets and the printed pages, in both kinds:
// frmSheetWebTop (stays above other windows) and frmSheetWebChild (in the main window).
class frmSheetWeb : public ViewerWindow {
  Q_OBJECT
 public:
  explicit frmSheetWeb(bool onTop, QWidget* parent = nullptr);
  ~frmSheetWeb() override;

  // Load step: the start page (stopped until a sheet has been shown), then the stored
  // viewer geometry.
  void load();
  void PrintSheet();

  SheetBrowser* brwSheet;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void onPrint() override { PrintSheet(); }
  QAbstractScrollArea* sheetView() const override;

 private:
  void layoutControls();
  void downloadComplete();
  bool m_layout = false;
};

}  // namespace brv
