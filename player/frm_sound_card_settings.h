#pragma once

#include "interfaces/audio/audio_player.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace brv {

// The sound-card choice: lists the output devices of its own audio control and moves the
// player's control to the chosen one on OK. The choice is gSoundCard, which the player
// writes to player.cfg.
class frmSoundCardSettings : public QDialog {
  Q_OBJECT

 public:
  // playerControl: the player window's control, moved on OK (may be null before the player
  // window exists).
  explicit frmSoundCardSettings(AudioPlayer* playerControl, QWidget* parent = nullptr);
  ~frmSoundCardSettings() override;

  // Fills the list, selects the current device and shows the window, not modal.
  void Load();

  void setPlayerControl(AudioPlayer* playerControl);

  QLabel* Label1 = nullptr;
  QListWidget* listSoundCards = nullptr;
  QGroupBox* frmStatus = nullptr;
  QLabel* lblStatus = nullptr;
  QCheckBox* chkDefaultSoundCard = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  void btnOk_Click();
  void btnCancel_Click();
  void chkDefaultSoundCard_Click();
  // The status of the choice, and below it what the player really plays on where that
  // differs.
  void showStatus();

  std::unique_ptr<AudioPlayer> djSoundCard;
  QPointer<AudioPlayer> m_playerControl;
  QString m_selectedStatus;
};

}  // namespace brv
