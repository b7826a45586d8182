#pragma once

#include "frame/key_codes.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace brv {

class frmPlayer;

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
