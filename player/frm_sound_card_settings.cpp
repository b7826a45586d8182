/*
 * Builds the dialog for picking a sound device and keeps its status text current. The constructor
 * only lays out the controls, so Load has to run to fill the list and show the window. A list row
 * is also the device number, which is how gSoundCard can be set from the selection and used to
 * select a row. The status joins a sentence composed by Load with a line on the actual output, and
 * is rebuilt when the player's control reports an output change.
 */
#include "player/frm_sound_card_settings.h"

#include "audio/audio_players.h"
#include "player/player_state.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace brv {

frmSoundCardSettings::frmSoundCardSettings(AudioPlayer* playerControl, QWidget* parent)
    : QDialog(parent), djSoundCard(createAudioPlayer(AudioUse::DeviceList)) {
  setPlayerControl(playerControl);
  setWindowTitle(QStringLiteral("Sound Card Settings"));
  setModal(false);

  Label1 = new QLabel(QStringLiteral(
      "The following lists available Sound Cards and Audio Devices.  Select the desired device "
      "from the list and click OK."));
  Label1->setWordWrap(true);
  listSoundCards = new QListWidget;
  listSoundCards->setSelectionMode(QAbstractItemView::SingleSelection);
  frmStatus = new QGroupBox(QStringLiteral("Status"));
  lblStatus = new QLabel;
  lblStatus->setWordWrap(true);
  auto* statusLayout = new QVBoxLayout(frmStatus);
  statusLayout->addWidget(lblStatus);
  chkDefaultSoundCard = new QCheckBox(QStringLiteral("Use Default Sound Card or Audio Device"));
  btnOk = new QPushButton(QStringLiteral("OK"));
  btnCancel = new QPushButton(QStringLiteral("Cancel"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(listSoundCards);
  layout->addWidget(frmStatus);
  layout->addWidget(chkDefaultSoundCard);
  layout->addLayout(buttons);

  connect(btnOk, &QPushButton::clicked, this, &frmSoundCardSettings::btnOk_Click);
  connect(btnCancel, &QPushButton::clicked, this, &frmSoundCardSettings::btnCancel_Click);
  connect(chkDefaultSoundCard, &QCheckBox::clicked, this,
          &frmSoundCardSettings::chkDefaultSoundCard_Click);
}

frmSoundCardSettings::~frmSoundCardSettings() = default;

void frmSoundCardSettings::Load() {
  listSoundCards->clear();
  const qint16 n = djSoundCard->GetOutputDevicesCount();
  for (qint16 i = 0; i < n; ++i) listSoundCards->addItem(djSoundCard->GetOutputDeviceDesc(i));
  const qint16 current = playerState().gSoundCard;
  // With three devices, 0 to 2 are valid; -1 or 3 leaves no row selected and gSoundCard unchanged.
  // With no devices, every number ends up here.
  if (current < 0 || current > n - 1) {
    m_selectedStatus = QStringLiteral("Currently Selected device was not found. Please select a device.");
    listSoundCards->setCurrentRow(-1);
    listSoundCards->clearSelection();
  } else {
    listSoundCards->setCurrentRow(current);
    m_selectedStatus = listSoundCards->item(current)->text() + QStringLiteral(" is currently selected device.");
  }
  showStatus();
  show();
}

void frmSoundCardSettings::showStatus() {
  // The choice is not always what plays: a device that could not be opened gave way to
  // the default one or to silence.
  const qint16 current = playerState().gSoundCard;
  // Starting from the saved sentence keeps repeated refreshes from piling up lines.
  QString status = m_selectedStatus;
  if (m_playerControl && m_playerControl->silentFallback()) {
    status += QStringLiteral("\nNo sound device could be opened: playing silently.");
  } else if (m_playerControl) {
    const qint16 inUse = m_playerControl->outputDeviceInUse();
    // The count is checked because item() returns null for a row outside the list, which may be
    // older than the device in use.
    if (inUse >= 0 && inUse != current && inUse < listSoundCards->count())
      status += QStringLiteral("\nNow playing on: ") + listSoundCards->item(inUse)->text() + QLatin1Char('.');
  }
  lblStatus->setText(status);
}

void frmSoundCardSettings::setPlayerControl(AudioPlayer* playerControl) {
  // Dropping the old connection first stops a replaced control from refreshing this window, and
  // prevents a double connection when the same one is passed again.
  if (m_playerControl) disconnect(m_playerControl, nullptr, this, nullptr);
  m_playerControl = playerControl;
  if (m_playerControl) connect(m_playerControl, &AudioPlayer::outputChanged, this, &frmSoundCardSettings::showStatus);
}

void frmSoundCardSettings::btnOk_Click() {
  const auto selected = listSoundCards->selectedItems();
  // No selection is kept as -1, which the next Load reports as a device not found.
  playerState().gSoundCard = selected.isEmpty() ? qint16(-1) : qint16(listSoundCards->row(selected.first()));
  if (m_playerControl) m_playerControl->ChangePlayerOutputDevice(playerState().gSoundCard);
  close();
}

void frmSoundCardSettings::btnCancel_Click() { close(); }

void frmSoundCardSettings::chkDefaultSoundCard_Click() {
  // Takes effect at once for gSoundCard; the player moves only on OK.
  playerState().gSoundCard = 0;
  // Selecting the row matters because OK reads the choice from the list again and overwrites
  // gSoundCard.
  if (listSoundCards->count() > 0) listSoundCards->setCurrentRow(0);
}

}  // namespace brv
