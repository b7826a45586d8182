#pragma once

#include <QWidget>

class QMdiArea;
class QPushButton;

namespace brv {

class SheetBrowser;
class SheetKeyRelay;

// The reference viewer for the call lists and definitions: one window in the main window's
// area, apart from the cue-sheet viewers. Closing it only hides it while the program runs.
class frmSheetRef : public QWidget {
  Q_OBJECT
 public:
  explicit frmSheetRef(QWidget* parent = nullptr);
  ~frmSheetRef() override;

  void installIn(QMdiArea* area);
  QWidget* frameWindow();
  // Load step: the start page, stopped until a reference file has been shown.
  void load();
  void showViewer();
  void PrintSheet();
  // The player's hot keys, from the sheet after a click into it, as in the cue-sheet viewers.
  SheetKeyRelay* keys() const { return m_keys; }

  // 1 or 2 as the caller gives it; 0 until the first reference file is shown.
  qint32 placementMode = 0;
  SheetBrowser* brwSheet;
  QPushButton* cmdPrint;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void layoutControls();
  void placeAtBuiltIn();
  QWidget* m_frame = nullptr;
  SheetKeyRelay* m_keys;
  bool m_placed = false;
  bool m_layout = false;
};

}  // namespace brv
