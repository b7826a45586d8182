#pragma once

#include <QWidget>

class QAbstractScrollArea;
class QLineEdit;
class QMdiArea;
class QPushButton;

namespace brv {

class SheetKeyRelay;

// What the cue-sheet viewers share: the window kind (a top-level window that stays above the
// others, or a child of the main window's area), the "Print" button, the off-screen focus box
// txtFocusGhost, and the relay that gives the player its hot keys from the box or from the
// sheet itself after a click into it.
class ViewerWindow : public QWidget {
  Q_OBJECT
 public:
  ViewerWindow(bool onTop, const QString& name, QWidget* parent = nullptr);
  ~ViewerWindow() override;

  bool isTopKind() const { return m_onTop; }
  // The window as the desktop sees it: the MDI frame for a child, else the window itself.
  QWidget* frameWindow();
  // A child kind goes into the area; without one it stays a window of its own.
  void installIn(QMdiArea* area);
  void showViewer();
  void hideViewer();
  // Unloads the window and its frame.
  void unload();
  // The window's geometry becomes the viewers' shared geometry, which the next viewer to
  // load takes.
  void storeGeometry();

  // The viewers' copy of the player's key map and its release half.
  bool PlayerKey(int keyCode, int shift);
  bool RelayReleaseKey(int keyCode);
  bool relayKeyDown(int keyCode, int shift);
  // The view that shows the sheet now, which scrolls by the keys the player leaves.
  virtual QAbstractScrollArea* sheetView() const = 0;

  QPushButton* cmdPrint;
  QLineEdit* txtFocusGhost;
  // The viewers' print-button height, in pixels.
  static constexpr int kPrintHeight = 41;  // 615 twips
  static constexpr int kPrintWidth = 57;   // 855 twips

 signals:
  void closing();

 protected:
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  virtual void onPrint() = 0;
  virtual void activated() {}

 private:
  bool m_onTop;
  QWidget* m_frame = nullptr;
  SheetKeyRelay* m_keys;
};

}  // namespace brv
