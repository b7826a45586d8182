#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace brv {

class frmPlayer;

// Windows key codes of the keys the player answers, and the modifier mask bits.
namespace vk {
constexpr int Back = 8, Return = 13, Shift = 16, Space = 32, Home = 36, Left = 37, Right = 39;
constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119,
              F9 = 120, F10 = 121, F11 = 122, F12 = 123;
constexpr int ShiftMask = 1, CtrlMask = 2, AltMask = 4;
}  // namespace vk

// A Qt key as its Windows key code (0 for a key the player has no use for), and the
// modifiers as the mask.
int windowsKeyCode(const QKeyEvent* e);
int modifierMask(Qt::KeyboardModifiers modifiers);

// True when keys typed into the widget are text: line edits, editable combo boxes, spin
// boxes and text editors.
bool isTextEntry(const QWidget* w);

// The player's hot keys, program-wide: one filter on the application sees every key before
// the focused control does, and hands the player's keys to its key map when the focus is in
// the player window or in a window that relays its keys (the playlist and cue-sheet
// windows). Keys typed into a text box stay text; a key the map answers goes no further.
class PlayerHotKeys final : public QObject {
  Q_OBJECT
 public:
  static PlayerHotKeys& instance();

  void setPlayer(frmPlayer* player);
  // A window whose keys go to the player's map as well, as long as it lives.
  void addRelayWindow(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PlayerHotKeys() = default;
  bool inPlayerWindow(const QWidget* w) const;
  bool inRelayWindow(const QWidget* w) const;

  QPointer<frmPlayer> m_player;
  QList<QPointer<QWidget>> m_relays;
  bool m_installed = false;
};

// F10: opens the menu whose access key is A ("&Add Song") of the main window that holds
// the widget, as Alt+A would.
void openAddSongMenu(QWidget* focus);

}  // namespace brv
