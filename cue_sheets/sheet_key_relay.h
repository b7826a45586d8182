#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractScrollArea;
class QWidget;

namespace brv {

// The keys of a cue-sheet viewer, wherever its keyboard focus is: in its focus box or, after
// a click into the sheet, in the view that shows it. The player's hot keys go to the player;
// what the player has no use for stays the sheet's (scrolling, selecting, Ctrl+C copying),
// and Ctrl+Home and Ctrl+End take the sheet to its start and its end. Keys that reach the
// focus box and are not the player's are handed on to the sheet, so that it scrolls from
// there as well. One filter on the application sees each key before the focused control.
class SheetKeyRelay final : public QObject {
  Q_OBJECT
 public:
  // window: the viewer, which the relay lives as long as; focusBox: its focus box, or none.
  SheetKeyRelay(QWidget* window, QWidget* focusBox);

  // The view that shows the sheet now (text, page or PDF); none while nothing can scroll.
  std::function<QAbstractScrollArea*()> sheet;
  // Shift+Q: the viewer comes to the top of the window order, its keys to the relay.
  std::function<void()> bringToFront;

  // The viewers' copy of the player's key map: the modifier keys' dispatch, the map, and its
  // release half. True when the key was used.
  bool relayKeyDown(int keyCode, int shift);
  bool PlayerKey(int keyCode, int shift);
  bool RelayReleaseKey(int keyCode);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Ctrl+Home and Ctrl+End: the sheet's start or its end comes into sight.
  bool scrollSheet(bool toEnd);

  QWidget* m_window;
  QPointer<QWidget> m_focusBox;
};

}  // namespace brv
