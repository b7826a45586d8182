#include "playlists/frm_break_timer.h"

#include "audio/audio_players.h"
#include "frame/caption_room.h"
#include "frame/frame_state.h"
#include "frame/main_window.h"
#include "frame/window_geometry.h"
#include "interfaces/audio/audio_player.h"
#include "interfaces/twips.h"
#include "player/player_state.h"
#include "playlists/break_timer.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace brv {

frmBreakTimer::frmBreakTimer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmBreakTimer"));
  setWindowTitle(QStringLiteral("Break Timer"));
  // A fixed border that asks for no minimise and maximise boxes, not modal. A window of its
  // own, not a dialog of the main window: window managers that give a dialog a minimise box
  // anyway minimise its owner with it, which hid the whole program.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  resize(twipsToPixels(2325), twipsToPixels(1905));
  cmbBreakTimer = new QComboBox(this);
  cmbBreakTimer->setEditable(true);
  cmbBreakTimer->setInsertPolicy(QComboBox::NoInsert);
  cmbBreakTimer->setGeometry(480 / 15, 60 / 15, 735 / 15, 315 / 15);
  Label3 = new QLabel(QStringLiteral("mins."), this);
  Label3->setGeometry(1275 / 15, 105 / 15, 540 / 15, 255 / 15);
  lblTime = new QLabel(QStringLiteral("0:00"), this);
  lblTime->setGeometry(120 / 15, 510 / 15, 2055 / 15, 750 / 15);
  styleBreakDisplay(lblTime, 24);
  cmdBreak = new QPushButton(QStringLiteral("Start Break Timer"), this);
  cmdBreak->setGeometry(360 / 15, 1440 / 15, 1575 / 15, 375 / 15);
  // The layout grows by the room its widest caption asks for.
  const LayoutScale scale = captionScale(this, {{cmdBreak, QStringLiteral("Start Break Timer")},
                                                {cmdBreak, QStringLiteral("End Break Timer")}});
  scaleLayout(this, scale);
  setFixedSize(std::max(scale.width(width()), titleBarNeed(this)), scale.height(height()));

  m_audio = createAudioPlayer(AudioUse::Player);
  if (m_audio) m_audio->InitializePlayers(playerState().gSoundCard);
  m_break = new BreakTimer(cmbBreakTimer, cmdBreak, lblTime, this);
  // The end of the break sounds, whether its time ran out or it was ended.
  m_break->afterBreak = [this] {
    if (!m_audio) return;
    m_audio->LoadSound(frameState().path(QStringLiteral("\\tada.wav")));
    m_audio->PlaySound();
  };
  m_break->fillList();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move((area.width() - width()) / 2, (area.height() - height()) / 2);
  }
}

frmBreakTimer::~frmBreakTimer() = default;

frmBreakTimer* showBreakTimerWindow() {
  static QPointer<frmBreakTimer> window;
  if (!window) window = new frmBreakTimer(mainWindowWidget());
  showInFront(window);
  return window;
}

}  // namespace brv
