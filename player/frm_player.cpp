#include "player/frm_player.h"

#include "audio/audio_players.h"
#include "cue_sheets/cue_sheet_services.h"
#include "frame/caption_room.h"
#include "frame/error_context.h"
#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/player_settings.h"
#include "frame/trace_log.h"
#include "frame/typing_focus.h"
#include "interfaces/audio/audio_player.h"
#include "interfaces/byte_io.h"
#include "interfaces/clock.h"
#include "interfaces/message_box.h"
#include "player/current_track.h"
#include "player/frm_sound_card_settings.h"
#include "player/player_hot_keys.h"
#include "player/playback_control.h"
#include "player/player_neighbours.h"
#include "player/player_state.h"
#include "player/player_waits.h"
#include "player/player_widgets.h"
#include "player/sound_math.h"
#include "player/time_texts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace brv {
namespace {

frmPlayer* gPlayerWindow = nullptr;

constexpr int kWidth = 300;
constexpr int kTwips = 15;  // twips per pixel
// 500 twips below the time display or the equalizer panel.
// Below the last control shown. The window's title bar and frame are not part of its client
// height here, so the margin is the bottom edge's own, not the whole frame's.
constexpr int kHeightMargin = 120 / kTwips;

const QColor kProgressFill(180, 210, 255);

QLabel* label(QWidget* parent, const QString& text, QRect geometry) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(geometry);
  return l;
}

QSlider* hSlider(QWidget* parent, int min, int max, int small, int large, bool ticks, QRect geometry) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setRange(min, max);
  s->setSingleStep(small);
  s->setPageStep(large);
  s->setTickPosition(ticks ? QSlider::TicksBelow : QSlider::NoTicks);
  s->setTickInterval(1);
  s->setGeometry(geometry);
  return s;
}

}  // namespace

frmPlayer* playerWindow() { return gPlayerWindow; }

frmPlayer::frmPlayer(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Player"));
  m_control = std::make_unique<PlaybackControl>(createAudioPlayer(AudioUse::Player));
  mp3play1 = m_control->audio();
  buildControls();
  wireControls();
  wirePlayback();
  m_control->setControlVolume(qint16(sldVolume->value()));
  connect(mp3play1, &AudioPlayer::BpmDetected, this, &frmPlayer::bpmDetected);
  connect(mp3play1, &AudioPlayer::outputChanged, this, &frmPlayer::showOutputNotice);
}

frmPlayer::~frmPlayer() {
  // Closed at the program's end (its frame deletes it): nothing may reach it afterwards.
  if (&playerServices() == this) setPlayerServices(nullptr);
  PlayerHotKeys::instance().setPlayer(nullptr);
  if (gPlayerWindow == this) gPlayerWindow = nullptr;
}

void frmPlayer::buildControls() {
  setMinimumWidth(kWidth);

  // Transport: six picture buttons with their names below.
  const char* names[6] = {"Play", "Pause", "Stop", "Fade", "FF", "Rew"};
  TransportButton** buttons[6] = {&picPlay, &picPause, &picStop, &picFade, &picFF, &picRew};
  for (int i = 0; i < 6; ++i) {
    *buttons[i] = new TransportButton(this);
    (*buttons[i])->setGeometry(12 + i * 47, 6, 40, 30);
    auto* l = label(this, QString::fromLatin1(names[i]), QRect(12 + i * 47, 37, 40, 14));
    l->setAlignment(Qt::AlignHCenter);
  }

  // Tempo, pitch and volume.
  label(this, QStringLiteral("Tempo"), QRect(8, 58, 50, 18))->setObjectName(QStringLiteral("lblTempo"));
  sldTempo = hSlider(this, -25, 25, 1, 2, true, QRect(58, 56, 234, 24));
  label(this, QStringLiteral("-25%"), QRect(58, 79, 40, 14));
  Label12 = new ClickLabel(QStringLiteral("0"), this);
  Label12->setGeometry(165, 79, 20, 14);
  Label12->setAlignment(Qt::AlignHCenter);
  label(this, QStringLiteral("+25%"), QRect(248, 79, 44, 14))->setAlignment(Qt::AlignRight);

  label(this, QStringLiteral("Pitch"), QRect(8, 98, 50, 18))->setObjectName(QStringLiteral("lblPitch"));
  sldPitch = hSlider(this, -10, 10, 1, 5, true, QRect(58, 96, 234, 24));
  label(this, QStringLiteral("-12%"), QRect(58, 119, 40, 14));
  Label13 = new ClickLabel(QStringLiteral("0"), this);
  Label13->setGeometry(165, 119, 20, 14);
  Label13->setAlignment(Qt::AlignHCenter);
  label(this, QStringLiteral("+12%"), QRect(248, 119, 44, 14))->setAlignment(Qt::AlignRight);
  for (ClickLabel* zero : {Label12, Label13}) {
    zero->setCursor(Qt::PointingHandCursor);
    zero->setToolTip(QStringLiteral("Back to 0"));
  }

  label(this, QStringLiteral("Volume"), QRect(8, 140, 50, 18));
  sldVolume = hSlider(this, 0, 100, 1, 5, false, QRect(58, 138, 234, 22));

  // Target BPM and the equalizer switches.
  label(this, QStringLiteral("BPM"), QRect(8, 170, 30, 18));
  txtBPM = new QLineEdit(this);
  txtBPM->setGeometry(38, 168, 46, 22);
  cmdSetBPM = new QPushButton(QStringLiteral("Set BPM"), this);
  cmdSetBPM->setGeometry(88, 167, 66, 24);
  chkEQ = new QCheckBox(QStringLiteral("Use EQ"), this);
  chkEQ->setGeometry(162, 169, 66, 20);
  cmdEQ = new QPushButton(QStringLiteral("Show EQ"), this);
  cmdEQ->setGeometry(230, 167, 62, 24);

  // The loop strip sits on the time bar; the song loader places it again at every load.
  pbarTime = new QProgressBar(this);
  pbarTime->setGeometry(13, 222, 4095 / kTwips, 255 / kTwips);
  pbarTime->setTextVisible(false);
  pbarTime->setRange(0, 0);
  pbarTime->setMaximum(1);
  pbarTime->setToolTip(QStringLiteral("Track Position"));
  // The time bar's texts lie over the progress fill: a light fill keeps them readable.
  QPalette fill = pbarTime->palette();
  fill.setColor(QPalette::Highlight, kProgressFill);
  pbarTime->setPalette(fill);
  pctbarTime = new TimeBar(this);
  pctbarTime->setGeometry(pbarTime->geometry());
  pctbarTime->setToolTip(QStringLiteral("Track Position"));
  picLpSldBox = new LoopStrip(this);
  picLpSldBox->setGeometry(pbarTime->x() - 75 / kTwips, pbarTime->y() - 315 / kTwips,
                           pbarTime->width() + 150 / kTwips, 315 / kTwips);

  // Loop points, one row each, with a 1 ms nudge arrow on either side of the box.
  for (int i = 0; i < 2; ++i) {
    const int y = 246 + i * 28;
    lblOtherTime[size_t(2 + i)] =
        new ClickLabel(i == 0 ? QStringLiteral("Loop Start:") : QStringLiteral("Loop End:"), this);
    lblOtherTime[size_t(2 + i)]->setGeometry(4, y + 3, 68, 18);
    fsbLoop[size_t(i)] = new QScrollBar(Qt::Horizontal, this);
    fsbLoop[size_t(i)]->setRange(-1, 1);
    fsbLoop[size_t(i)]->setValue(0);
    fsbLoop[size_t(i)]->setPageStep(1);
    fsbLoop[size_t(i)]->setGeometry(72, y, 112, 24);
    mebLoop[size_t(i)] = new QLineEdit(this);
    mebLoop[size_t(i)]->setInputMask(QStringLiteral("00:00.000"));
    mebLoop[size_t(i)]->setMaxLength(9);
    mebLoop[size_t(i)]->setGeometry(88, y, 80, 24);
    mebLoop[size_t(i)]->setAlignment(Qt::AlignCenter);
  }
  chkUseLoop = new QCheckBox(QStringLiteral("Use Loop"), this);
  chkUseLoop->setGeometry(196, 248, 96, 20);
  cmdExitLoop = new QPushButton(QStringLiteral("Exit Looping"), this);
  cmdExitLoop->setGeometry(196, 273, 96, 26);
  cmdExitLoop->setEnabled(false);

  // Tip timer, then the time display with its mode.
  lblOtherTime[0] = new ClickLabel(QStringLiteral("Tip Timer:"), this);
  lblOtherTime[0]->setGeometry(4, 311, 68, 18);
  cmbTipTimer = new QComboBox(this);
  cmbTipTimer->setEditable(true);
  cmbTipTimer->setGeometry(72, 308, 56, 24);
  label(this, QStringLiteral("mins."), QRect(132, 311, 40, 18));
  lblOtherTime[1] = new ClickLabel(this);  // no caption of its own
  lblOtherTime[1]->hide();
  optElapsed = new QRadioButton(QStringLiteral("Elapsed"), this);
  optElapsed->setGeometry(196, 342, 96, 20);
  optRemain = new QRadioButton(QStringLiteral("Remaining"), this);
  optRemain->setGeometry(196, 364, 96, 20);
  lblTime = new ClickLabel(this);
  lblTime->setGeometry(8, 338, 180, 48);
  lblTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblTime->setAutoFillBackground(true);
  QFont timeFont(QStringLiteral("Small Fonts"));
  timeFont.setPointSize(24);
  timeFont.setBold(true);
  timeFont.setStyleHint(QFont::SansSerif);
  lblTime->setFont(timeFont);
  QPalette tp = lblTime->palette();
  tp.setColor(QPalette::Window, Qt::black);
  tp.setColor(QPalette::WindowText, kTimeRed);
  lblTime->setPalette(tp);

  // The equalizer panel, below the time display: the window's height shows or hides it.
  Image2 = new EqPanelPicture(this);
  Image2->setGeometry(8, 398, 284, 150);
  for (int i = 0; i < 10; ++i) {
    sldEQ[size_t(i)] = new QSlider(Qt::Vertical, this);
    sldEQ[size_t(i)]->setRange(-12, 12);
    sldEQ[size_t(i)]->setSingleStep(1);
    sldEQ[size_t(i)]->setPageStep(1);
    sldEQ[size_t(i)]->setInvertedAppearance(true);  // the minimum at the top
    sldEQ[size_t(i)]->setTickPosition(QSlider::TicksRight);
    sldEQ[size_t(i)]->setTickInterval(1);
    sldEQ[size_t(i)]->setGeometry(34 + i * 22, 406, 20, 118);
  }
  sldEQ[10] = new QSlider(Qt::Vertical, this);
  sldEQ[10]->setRange(0, 63);
  sldEQ[10]->setPageStep(4);
  sldEQ[10]->setValue(32);
  sldEQ[10]->setGeometry(-3000 / kTwips, 406, 20, 118);  // never seen
  cmdReset = new QPushButton(QStringLiteral("reset"), this);
  // Beside the last slider, above the frequencies, so it covers none of them; as wide as the
  // panel leaves, so that its caption fits without growing the whole window.
  cmdReset->setGeometry(252, 500, 40, 20);

  // Without a usable sound device the song plays on silently and only the running clock
  // would show it; the line sits in the margin at the window's foot, EQ panel shown or not,
  // and covers the top of a hidden panel that the window's height cuts off.
  lblOutputNotice = new QLabel(QStringLiteral("No sound device: playing silently"), this);
  lblOutputNotice->setObjectName(QStringLiteral("lblOutputNotice"));
  lblOutputNotice->setAlignment(Qt::AlignCenter);
  lblOutputNotice->setAutoFillBackground(true);
  QFont noticeFont = lblOutputNotice->font();
  noticeFont.setBold(true);
  lblOutputNotice->setFont(noticeFont);
  QPalette np = lblOutputNotice->palette();
  np.setColor(QPalette::WindowText, QColor(176, 0, 0));
  lblOutputNotice->setPalette(np);
  lblOutputNotice->hide();

  // Holds the keyboard focus out of sight: keys typed there only reach the key map.
  Text1 = new QLineEdit(this);
  Text1->setGeometry(-3000 / kTwips, 0, 20, 20);

  // Measured against the font in use; the equalizer's scale follows its sliders.
  const LayoutScale scale = fitLayoutToCaptions(this, {{cmdEQ, QStringLiteral("Hide EQ")}});
  ClientWidth = scale.width(kWidth);
  setMinimumWidth(ClientWidth);
  std::array<int, 10> centres{};
  for (int i = 0; i < 10; ++i) centres[size_t(i)] = sldEQ[size_t(i)]->x() + sldEQ[size_t(i)]->width() / 2 - Image2->x();
  Image2->setColumns(centres, sldEQ[0]->y() - Image2->y(), sldEQ[0]->y() + sldEQ[0]->height() - Image2->y());
  resize(ClientWidth, scale.height(420));
}

void frmPlayer::wireControls() {
  connect(picPlay, &TransportButton::clicked, this, [this] {
    PlayerState& s = playerState();
    const quint64 starts = m_control->playStarts();
    if (playlistStarted()) {
      if (s.gPaused) {
        UnPause();
      } else if (!s.gPlaying && playlistQueued()) {
        playerNeighbours().continuePlaylist();
      }
    } else if (s.gPaused) {
      UnPause();
    } else if (!s.gPlaying) {
      PlayLoadedTrack();
    }
    // With nothing to play the playlist starts, once a playback begun here has stopped and
    // whatever stopped it is done: a list started by that stop, or the program's end, wins.
    auto startListIfEmpty = [this] {
      if (nothingToPlay() && !frameState().gClosing && playerNeighbours().startPlaylist)
        playerNeighbours().startPlaylist();
    };
    if (m_control->playStarts() != starts && playbackRunning()) {
      connect(m_control.get(), &PlaybackControl::playbackStopped, this, startListIfEmpty,
              Qt::ConnectionType(Qt::SingleShotConnection | Qt::QueuedConnection));
    } else {
      startListIfEmpty();
    }
  });
  connect(picPlay, &TransportButton::mouseDown, this, [this] {
    if (!playerState().gNoTrackLoaded) picPlay->drawImage(2);
  });
  connect(picPlay, &TransportButton::mouseUp, this, [this] {
    if (!playerState().gNoTrackLoaded) picPlay->drawImage(1);
  });
  connect(picPause, &TransportButton::clicked, this, [this] {
    if (nothingToPlay()) return;
    if (playerState().gPaused) {
      UnPause();
    } else if (playerState().gPlaying) {
      Pause();
    }
  });
  connect(picStop, &TransportButton::clicked, this, [this] { StopTrack(true); });
  connect(picFade, &TransportButton::clicked, this, &frmPlayer::FadeSongOut);
  for (auto [button, normal] : {std::pair{picPause, 3}, std::pair{picStop, 5}}) {
    connect(button, &TransportButton::mouseDown, button, [button, normal] { button->drawImage(normal + 1); });
    connect(button, &TransportButton::mouseUp, button, [button, normal] { button->drawImage(normal); });
  }
  connect(picFF, &TransportButton::mouseDown, this, [this] {
    picFF->drawImage(11);
    if (!nothingToPlay() && !playerState().gFF) StartFF();
  });
  connect(picFF, &TransportButton::mouseUp, this, [this] {
    picFF->drawImage(10);
    if (playerState().gFF) StopFF();
  });
  connect(picRew, &TransportButton::mouseDown, this, [this] {
    picRew->drawImage(13);
    if (!nothingToPlay() && !playerState().gRew) StartRew();
  });
  connect(picRew, &TransportButton::mouseUp, this, [this] {
    picRew->drawImage(12);
    if (playerState().gRew) StopRew();
  });
  connect(picRew, &TransportButton::doubleClicked, this, [this] {
    if (nothingToPlay()) return;
    mp3play1->SeekSound(0);
    // Back at the start a paused track stays silent until it is resumed.
    if (playerState().gPlaying && !playerState().gPaused) mp3play1->PlaySound();
  });

  connect(sldTempo, &QSlider::valueChanged, this, &frmPlayer::tempoChanged);
  connect(sldPitch, &QSlider::valueChanged, this, &frmPlayer::pitchChanged);
  connect(sldVolume, &QSlider::valueChanged, this, &frmPlayer::volumeChanged);
  connect(Label12, &ClickLabel::clicked, this, [this] { sldTempo->setValue(0); });
  connect(Label13, &ClickLabel::clicked, this, [this] { sldPitch->setValue(0); });
  connect(chkEQ, &QCheckBox::toggled, this, &frmPlayer::eqToggled);
  for (int i = 0; i < 11; ++i) {
    connect(sldEQ[size_t(i)], &QSlider::valueChanged, this, [this, i](int v) { eqSliderChanged(i, v); });
  }
  connect(cmdReset, &QPushButton::clicked, this, &frmPlayer::resetEq);
  connect(cmdEQ, &QPushButton::clicked, this, [this] {
    playerState().gEQShown = !playerState().gEQShown;
    ShowEQPanel();
  });
  connect(cmdSetBPM, &QPushButton::clicked, this, &frmPlayer::setBpm);

  connect(picLpSldBox, &LoopStrip::mouseDownAt, this, &frmPlayer::loopStripDown);
  connect(picLpSldBox, &LoopStrip::mouseMovedTo, this, &frmPlayer::loopStripMove);
  connect(picLpSldBox, &LoopStrip::mouseUp, this, &frmPlayer::loopStripUp);
  for (int i = 0; i < 2; ++i) {
    connect(mebLoop[size_t(i)], &QLineEdit::textChanged, this, [this, i] { loopTextChanged(i); });
    connect(fsbLoop[size_t(i)], &QScrollBar::valueChanged, this, [this, i](int v) { loopNudged(i, v); });
  }
  connect(chkUseLoop, &QCheckBox::toggled, this, &frmPlayer::useLoopToggled);
  connect(cmdExitLoop, &QPushButton::clicked, this, &frmPlayer::StopTheLoop);

  connect(pctbarTime, &TimeBar::mouseDownAt, this, &frmPlayer::timeBarDown);
  connect(optElapsed, &QRadioButton::clicked, this, [this] { playerState().gShowRemaining = !optElapsed->isChecked(); });
  connect(optRemain, &QRadioButton::clicked, this, [this] { playerState().gShowRemaining = optRemain->isChecked(); });
  connect(lblTime, &ClickLabel::clicked, this, &frmPlayer::toggleTimeMode);
  for (ClickLabel* l : lblOtherTime) connect(l, &ClickLabel::clicked, this, &frmPlayer::toggleTimeMode);
  connect(cmbTipTimer, &QComboBox::editTextChanged, this, [this](const QString& t) { tipTimerChanged(t, false); });
  connect(cmbTipTimer, &QComboBox::textActivated, this, [this](const QString& t) { tipTimerChanged(t, true); });
}

bool frmPlayer::load() {
  PlayerState& s = playerState();
  if (s.gTicks10th <= 0) {
    s.gQPCFreq = clock().counterFrequency();
    s.gTicks10th = s.gQPCFreq / 10;
  }
  StepRunner steps;
  WriteTrace(QStringLiteral("Initializing player component"));
  steps.step(QStringLiteral("Error initializing internal player component."),
             [&] { mp3play1->InitializePlayers(s.gSoundCard); });
  steps.step(QStringLiteral("Failed to set tip timer info."), [&] {
    QSignalBlocker quiet(cmbTipTimer);
    cmbTipTimer->clear();
    for (int i = 0; i <= 20; ++i) cmbTipTimer->addItem(QString::number(i));
    cmbTipTimer->setCurrentIndex(-1);
    cmbTipTimer->setEditText(QString());
  });
  steps.step(QStringLiteral("Failed to read player configuration."), [&] {
    WriteTrace(QStringLiteral("Loading player config file"));
    PlayerSettings settings =
        withPlayerState(playerSettingsOf(frameWindow(), sldVolume->value(), cmbTipTimer->currentText()));
    PlayerFileRead(&settings);
    applyPlayerSettings(frameWindow(), settings);
    takePlayerSettings(settings);
    sldVolume->setValue(settings.volume);
    cmbTipTimer->setEditText(settings.tipTimerText);
    // The device kept in player.cfg is the one the player plays on from the start.
    if (s.gSoundCard != 0) mp3play1->ChangePlayerOutputDevice(s.gSoundCard);
  });
  steps.step(QStringLiteral("Failed to draw controls."), [&] {
    WriteTrace(QStringLiteral("Configuring player controls"));
    picPlay->drawImage(nothingToPlay() ? 7 : s.gPlaying ? 3 : 1);
    picStop->drawImage(5);
    picPause->drawImage(3);
    picFade->drawImage(8);
    picFF->drawImage(10);
    picRew->drawImage(12);
    EQHiddenHeight = lblTime->y() + lblTime->height() + kHeightMargin;
    EQShownHeight = Image2->y() + Image2->height() + kHeightMargin;
    WriteTrace(QStringLiteral("Drawing player timeline/EQ controls"));
    TimeBarColorboxes();
    TimeBarLabels();
    ShowEQPanel();
  });
  steps.step(QStringLiteral("Error refreshing display."), [&] {
    WriteTrace(QStringLiteral("Refreshing Player Display"));
    ShowTimeMode();
    lblTime->clear();
  });
  if (!steps.failed()) return true;
  const QString text = steps.failure().context + QStringLiteral("| frmPlayer_Load |") + steps.failure().error.description;
  PrepareMsgBox();
  msgBox(text, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("BRV Error!"));
  WriteTrace(text);
  endProgram(1);
}

QWidget* frmPlayer::frameWindow() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return this;
}

bool frmPlayer::nothingToPlay() const { return m_control->nothingToPlay(); }

void frmPlayer::drawPlayNormal() { picPlay->drawImage(1); }

void frmPlayer::applyWindowHeight(int height) {
  // While it shows, the no-sound line takes a row of its own at the foot, covering the strip
  // below the controls down to the window's edge.
  const int noticeRow = lblOutputNotice->isHidden() ? 0 : lblOutputNotice->fontMetrics().height() + 4;
  setFixedSize(ClientWidth, height + noticeRow);
  lblOutputNotice->setGeometry(8, height - kHeightMargin + 2, ClientWidth - 16, kHeightMargin - 2 + noticeRow);
  lblOutputNotice->raise();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->adjustSize();
  // Moved while its frame was still the old size, the line has not been drawn in its place.
  lblOutputNotice->update();
}

void frmPlayer::showOutputNotice() {
  lblOutputNotice->setVisible(mp3play1->silentFallback());
  ShowEQPanel();
}

void frmPlayer::showPlayer() {
  if (callerIsTyping()) {
    showBehind();
    return;
  }
  QWidget* frame = frameWindow();
  frame->show();
  show();
  frame->raise();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
    if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  }
}

void frmPlayer::showBehind() {
  // An MDI frame takes the activation when it shows; the window that had it gets it back
  // before anyone hears of the change, so that nothing there moves its focus.
  QWidget* frame = frameWindow();
  QPointer<QWidget> typing = QApplication::focusWidget();
  auto* sub = qobject_cast<QMdiSubWindow*>(frame);
  QMdiArea* area = sub ? sub->mdiArea() : nullptr;
  QPointer<QMdiSubWindow> active = area ? area->activeSubWindow() : nullptr;
  {
    const QSignalBlocker quiet(area);
    frame->setAttribute(Qt::WA_ShowWithoutActivating, true);
    frame->show();
    show();
    frame->setAttribute(Qt::WA_ShowWithoutActivating, false);
    if (active && area->activeSubWindow() != active) area->setActiveSubWindow(active);
  }
  if (typing && QApplication::focusWidget() != typing) typing->setFocus();
}

void frmPlayer::hide() { frameWindow()->hide(); }

// ---- Closing ----

void frmPlayer::closeEvent(QCloseEvent* e) {
  // A song still loading would show the window again when it is in.
  m_control->dropPendingLoad();
  playerState().gPlayerInUse = false;
  StopTrack(true);
  savePlayerSettings();
  if (!frameState().gClosing) {
    e->ignore();
    hide();
  } else {
    if (mp3play1->GetLoadedState() > 0) mp3play1->CloseSound();
    e->accept();
  }
  cueSheetServices().CloseSheets();
}

void frmPlayer::closeRequest() { close(); }

bool frmPlayer::savePlayerSettings() {
  try {
    return SavePlayerData_1_3(frameState().gPlayerFile,
                              withPlayerState(playerSettingsOf(frameWindow(), sldVolume->value(),
                                                               cmbTipTimer->currentText())));
  } catch (const BrvError& e) {
    WriteTrace(QStringLiteral("ERROR: Saving the player settings failed: ") + e.description);
    return false;
  }
}

void frmPlayer::showSoundCardSettings() {
  if (!m_soundCards) m_soundCards = new frmSoundCardSettings(mp3play1, window());
  m_soundCards->Load();
}

void frmPlayer::loadPlayerWindow() {}

frmPlayer* loadPlayerWindow(QMdiArea* area) {
  auto* player = new frmPlayer;
  gPlayerWindow = player;
  if (area) {
    QMdiSubWindow* sub = area->addSubWindow(player);
    sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                        Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    sub->adjustSize();  // the frame takes the window's size before its place is checked
    sub->hide();
  }
  player->load();
  PlayerHotKeys::instance().setPlayer(player);
  setPlayerServices(player);
  if (playerNeighbours().playbackMade) playerNeighbours().playbackMade(player->playback());
  return player;
}

void unloadPlayerWindow() {
  frmPlayer* player = gPlayerWindow;
  if (!player) return;
  setPlayerServices(nullptr);
  PlayerHotKeys::instance().setPlayer(nullptr);
  gPlayerWindow = nullptr;
  QWidget* frame = player->frameWindow();
  delete frame;
}

}  // namespace brv
