#include "player/frm_player.h"

#include "cue_sheets/cue_sheet_services.h"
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
#include "library_window/frm_song_grid.h"
#include "player/current_track.h"
#include "player/frm_sound_card_settings.h"
#include "player/player_hot_keys.h"
#include "player/player_neighbours.h"
#include "player/player_state.h"
#include "player/player_waits.h"
#include "player/player_widgets.h"
#include "player/sound_math.h"
#include "player/time_texts.h"
#include "playlists/playlist_services.h"
#include "playlists/playlist_state.h"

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
  mp3play1 = createAudioPlayer(AudioUse::Player);
  buildControls();
  wireControls();
  connect(mp3play1.get(), &AudioPlayer::SoundDone, this, &frmPlayer::SoundDone);
  connect(mp3play1.get(), &AudioPlayer::BpmDetected, this, &frmPlayer::bpmDetected);
  connect(mp3play1.get(), &AudioPlayer::outputChanged, this, &frmPlayer::showOutputNotice);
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
  std::array<int, 10> centres{};
  for (int i = 0; i < 10; ++i) {
    sldEQ[size_t(i)] = new QSlider(Qt::Vertical, this);
    sldEQ[size_t(i)]->setRange(-12, 12);
    sldEQ[size_t(i)]->setSingleStep(1);
    sldEQ[size_t(i)]->setPageStep(1);
    sldEQ[size_t(i)]->setInvertedAppearance(true);  // the minimum at the top
    sldEQ[size_t(i)]->setTickPosition(QSlider::TicksRight);
    sldEQ[size_t(i)]->setTickInterval(1);
    sldEQ[size_t(i)]->setGeometry(34 + i * 22, 406, 20, 118);
    centres[size_t(i)] = 34 + i * 22 + 10 - Image2->x();
  }
  Image2->setColumns(centres, 406 - Image2->y(), 524 - Image2->y());
  sldEQ[10] = new QSlider(Qt::Vertical, this);
  sldEQ[10]->setRange(0, 63);
  sldEQ[10]->setPageStep(4);
  sldEQ[10]->setValue(32);
  sldEQ[10]->setGeometry(-3000 / kTwips, 406, 20, 118);  // never seen
  cmdReset = new QPushButton(QStringLiteral("reset"), this);
  // Beside the last slider, above the frequencies, so it covers none of them.
  cmdReset->setGeometry(256, 500, 34, 20);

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

  resize(kWidth, 420);
}

void frmPlayer::wireControls() {
  connect(picPlay, &TransportButton::clicked, this, [this] {
    PlayerState& s = playerState();
    const quint64 starts = m_playStarts;
    if (playlistState().gPLStarted) {
      if (s.gPaused) {
        UnPause();
      } else if (!s.gPlaying && playlistServices().FileQueued()) {
        playlistServices().PLCont();
      }
    } else if (s.gPaused) {
      UnPause();
    } else if (!s.gPlaying) {
      PlayLoadedTrack();
    }
    // With nothing to play the playlist starts, once a playback begun here has stopped.
    auto startListIfEmpty = [this] {
      if (nothingToPlay()) playlistServices().PLStart();
    };
    if (m_playStarts != starts && playbackRunning()) {
      connect(this, &frmPlayer::playbackStopped, this, startListIfEmpty, Qt::SingleShotConnection);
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
    PlayerSettings settings = playerSettingsOf(frameWindow(), sldVolume->value(), cmbTipTimer->currentText());
    PlayerFileRead(&settings);
    applyPlayerSettings(frameWindow(), settings);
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

bool frmPlayer::nothingToPlay() const {
  return playerState().gNoTrackLoaded && !playlistState().gPLStarted;
}

void frmPlayer::drawPlayNormal() { picPlay->drawImage(1); }

void frmPlayer::applyWindowHeight(int height) {
  // While it shows, the no-sound line takes a row of its own at the foot, covering the strip
  // below the controls down to the window's edge.
  const int noticeRow = lblOutputNotice->isHidden() ? 0 : lblOutputNotice->fontMetrics().height() + 4;
  setFixedSize(kWidth, height + noticeRow);
  lblOutputNotice->setGeometry(8, height - kHeightMargin + 2, kWidth - 16, kHeightMargin - 2 + noticeRow);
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

// ---- Transport and the playback loop ----

void frmPlayer::PlayLoadedTrack() {
  PlayerState& s = playerState();
  // A track that failed to load has no end to wait for: the loop would run forever.
  if (GetTrackLength() <= 0) {
    WriteTrace(QStringLiteral("Play ignored: no playable track is loaded"));
    return;
  }
  // A song that plays now takes over from the one before: its steps end here.
  const quint64 run = ++m_run;
  m_fadeAtStart = false;
  if (m_fade.active) abandonFade();
  s.gPaused = false;
  s.gPlaying = true;
  ++m_playStarts;
  m_phase = Phase::LeadIn;
  playerWaits().after(2000, this, [this, run] { leadInDone(run); });
}

void frmPlayer::leadInDone(quint64 run) {
  if (run != m_run) return;
  PlayerState& s = playerState();
  // A stop during the lead-in ends the play before it began.
  if (!s.gPlaying) {
    finishPlayback();
    return;
  }
  StopLooping = false;
  sendLoopRegion();
  const bool useLoop = current_track::useLoop();
  cmdExitLoop->setEnabled(useLoop);
  if (playlistState().gPLStarted) {
    playlistServices().setPlaylistExitLoopEnabled(useLoop);
    if (playlistServices().playlistWindowVisible() && !callerIsTyping()) playlistServices().focusPlaylistWindow();
  }
  // Keys pressed during the lead-in act now, as the song starts: a pause holds it at its
  // start, a scrub winds from there.
  if (!s.gPaused) mp3play1->PlaySound();
  emit songStarted();
  if (run != m_run) return;
  TimeLoop();
  if (m_fadeAtStart && run == m_run) {
    m_fadeAtStart = false;
    FadeSongOut();
  }
}

bool frmPlayer::repeatLoopAt(qint32 pos) {
  const PlayerState& s = playerState();
  if (!s.gUseLoop || StopLooping || pos <= s.gLoopPts[1]) return false;
  ++LoopNum;
  mp3play1->SeekSound(s.gLoopPts[0]);
  // While paused (or winding) the jump stays silent; resuming plays from the loop start.
  if (!s.gPaused) mp3play1->PlaySound();
  return true;
}

void frmPlayer::sendLoopRegion() {
  const PlayerState& s = playerState();
  mp3play1->SetLoopRegion(s.gLoopPts[0], s.gLoopPts[1], s.gUseLoop && !StopLooping);
}

void frmPlayer::countLoopJumps(quint32 jumps) {
  LoopNum = static_cast<qint16>(LoopNum + static_cast<qint16>(jumps - m_loopJumpsSeen));
  m_loopJumpsSeen = jumps;
}

void frmPlayer::drawPass(qint32 pos, qint32 songMs) {
  const PlayerState& s = playerState();
  const qint32 x = timeBarUnits(pos, s.gSongSecs);
  pctbarTime->drawPass(x);
  pbarTime->setValue(std::min(x, pbarTime->maximum()));
  Q_UNUSED(songMs);
  const bool remaining = optRemain->isChecked();
  const TimeDisplay shown = timeDisplayFor(pos, s.gSongSecs, remaining, s.gLoopPts[0], s.gLoopPts[1], LoopNum,
                                           LoopOffset, s.gTipMs, m_flash);
  if (shown.colourChanged && lblTime->palette().color(QPalette::WindowText) != shown.colour) {
    QPalette p = lblTime->palette();
    p.setColor(QPalette::WindowText, shown.colour);
    lblTime->setPalette(p);
  }
  lblTime->setText(shown.caption);
}

void frmPlayer::TimeLoop() {
  m_phase = Phase::Running;
  m_songMs = playerState().gSongSecs * 1000;
  m_loopJumpsSeen = mp3play1->GetPlayPoint().loopJumps;
  pass(m_run);
}

void frmPlayer::pass(quint64 run) {
  if (run != m_run) return;
  PlayerState& s = playerState();
  if (!s.gPlaying) {
    finishPlayback();
    return;
  }
  // The engine jumps back at the loop end by itself, on time between two passes; each pass
  // counts the jumps heard since the last one.
  const PlayPoint point = mp3play1->GetPlayPoint();
  countLoopJumps(point.loopJumps);
  qint32 pos = point.ms;
  if (s.gFF || s.gRew) {
    s.gNowTick = clock().counter();
    if (s.gNowTick - s.gLastStep >= s.gTicks10th) {
      const qint32 next = s.gFF ? std::min(pos + 1000, m_songMs) : (pos < 1000 ? 0 : pos - 1000);
      mp3play1->SeekSound(next);
      pos = next;
      s.gLastStep = clock().counter();
    }
  }
  repeatLoopAt(pos);
  drawPass(pos, m_songMs);
  playerWaits().after(10, this, [this, run] { pass(run); });
}

void frmPlayer::finishPlayback() {
  ++m_run;
  m_fadeAtStart = false;
  if (m_fade.active) abandonFade();
  if (m_phase == Phase::Stopped) return;
  m_phase = Phase::Stopped;
  emit playbackStopped();
}

void frmPlayer::StopTrack(bool stop) { stopTrack(stop, true); }

void frmPlayer::stopTrack(bool stop, bool queueNext) {
  WriteTrace(QStringLiteral("Starting StopTrack"));
  PlayerState& s = playerState();
  s.gPlaying = false;
  s.gPaused = false;
  ScrubWasPlaying = false;
  ScrubWasPaused = false;
  // The playback's steps end now; its stop is told once the displays are reset.
  const bool wasRunning = m_phase != Phase::Stopped;
  ++m_run;
  m_phase = Phase::Stopped;
  if (stop) {
    mp3play1->StopSound();
    LoopNum = 0;
    LoopOffset = 0;
  }
  StopTheLoop();
  lblTime->setText(QStringLiteral("0:00 "));
  pctbarTime->clear();
  TimeBarLabels();
  pbarTime->setValue(0);
  if (queueNext && playlistState().gPLStarted) playlistServices().PLQueueNext();
  if (!playlistState().gPLStarted) {
    if (frmSongGrid* grid = songGridWindow()) grid->cmdLoadTrack->setEnabled(true);
  }
  if (m_phase != Phase::Stopped) return;  // the playlist went on with another song
  m_fadeAtStart = false;
  if (m_fade.active) abandonFade();
  if (wasRunning) emit playbackStopped();
}

void frmPlayer::endPlayback() {
  playerState().gPlaying = false;
  finishPlayback();
}

void frmPlayer::Pause() {
  playerState().gPaused = true;
  // In the lead-in nothing sounds yet: the song starts held.
  if (m_phase != Phase::LeadIn) mp3play1->PauseSound();
}

void frmPlayer::UnPause() {
  playerState().gPaused = false;
  if (m_phase != Phase::LeadIn) mp3play1->PlaySound();
}

void frmPlayer::startScrub(bool forward) {
  PlayerState& s = playerState();
  // A second scrub begun during the first keeps the state the first one began from, so
  // that the player resumes as it was when both have ended.
  if (s.gFF || s.gRew) {
    (forward ? s.gFF : s.gRew) = true;
    return;
  }
  ScrubWasPlaying = s.gPlaying;
  ScrubWasPaused = s.gPaused;
  (forward ? s.gFF : s.gRew) = true;
  if (s.gPlaying) {
    if (!s.gPaused) Pause();
    return;
  }
  s.gPlaying = true;
  // From the stopped state the sound is held while the position winds, also when a paused
  // flag was left behind by a load.
  s.gPaused = true;
  mp3play1->PauseSound();
  // The engine knows a loaded track's length at once.
  const qint32 length = GetTrackLength();
  // A track that failed to load has nothing to wind through, and its playback loop no end
  // of song to stop it.
  if (length <= 0) {
    (forward ? s.gFF : s.gRew) = false;
    s.gPlaying = false;
    s.gPaused = ScrubWasPaused;
    WriteTrace(QStringLiteral("Fast-forward and rewind ignored: no playable track is loaded"));
    return;
  }
  s.gSongSecs = songSecsFromMs(length);
  pctbarTime->setScaleWidth(2.0 * s.gSongSecs);
  pbarTime->setMaximum(std::max(1, 2 * s.gSongSecs));
  ++m_run;
  TimeLoop();
}

void frmPlayer::stopScrub(bool forward) {
  PlayerState& s = playerState();
  (forward ? s.gFF : s.gRew) = false;
  if (s.gFF || s.gRew) return;  // the other scrub goes on
  if (ScrubWasPlaying) {
    if (!ScrubWasPaused) UnPause();
  } else if (s.gPlaying) {
    s.gPaused = true;
  }
}

void frmPlayer::StartFF() { startScrub(true); }
void frmPlayer::StartRew() { startScrub(false); }
void frmPlayer::StopFF() { stopScrub(true); }
void frmPlayer::StopRew() { stopScrub(false); }

void frmPlayer::FadeSongOut() {
  PlayerState& s = playerState();
  if (nothingToPlay() || !s.gPlaying || s.gPaused || m_fade.active) return;
  // Asked for during the lead-in, the fade begins as the song starts.
  if (m_phase == Phase::LeadIn) {
    m_fadeAtStart = true;
    return;
  }
  m_fade.active = true;
  m_fade.start = mp3play1->GetPlayerVolume();
  m_fade.step = fadeStep(m_fade.start);
  m_fade.run = m_run;
  fadeStepNow();
}

void frmPlayer::fadeStepNow() {
  const auto v = static_cast<qint16>(mp3play1->GetPlayerVolume() - m_fade.step);
  mp3play1->SetPlayerVolume(v);
  const quint64 step = ++m_fade.steps;
  playerWaits().after(500, this, [this, v, step] { fadeWaited(v, step); });
}

void frmPlayer::fadeWaited(qint16 volume, quint64 step) {
  if (!m_fade.active || step != m_fade.steps) return;
  const PlayerState& s = playerState();
  // A stop, a pause or another song during the fade ends it where it stands.
  if (volume > 0 && s.gPlaying && !s.gPaused && m_run == m_fade.run) {
    fadeStepNow();
    return;
  }
  m_fade.active = false;
  if (s.gPlaying && !s.gPaused && m_run == m_fade.run) {
    mp3play1->StopSound();
    StopTrack(false);
  }
  mp3play1->SetPlayerVolume(m_fade.start);
}

void frmPlayer::abandonFade() {
  // Ended by a stop or by the next song: the volume is the one the slider gives.
  m_fade.active = false;
  ++m_fade.steps;
  mp3play1->SetPlayerVolume(static_cast<qint16>(sldVolume->value()));
}

void frmPlayer::SoundDone() {
  if (!playerState().gPlaying) return;
  // The next song starts from the event loop, never inside a handler or dialog that happens
  // to be running while this song ends.
  const quint64 run = m_run;
  QTimer::singleShot(0, this, [this, run] { playNextAfterSong(run); });
}

void frmPlayer::playNextAfterSong(quint64 run) {
  PlayerState& s = playerState();
  if (run != m_run || !s.gPlaying) return;  // stopped or replaced meanwhile
  PlaylistServices& playlists = playlistServices();
  // With auto-play on but no playlist running there is nothing to go on with: the player
  // stops rather than go on "playing" past the end.
  if (playlists.AutoPlay() && playlistState().gPLStarted) {
    const quint64 starts = m_playStarts;
    playlists.PLQueueNext();
    playlists.PLCont();
    if (m_playStarts == starts && s.gPlaying) stopTrack(true, false);
    return;
  }
  StopTrack(true);
}

void frmPlayer::playShown() {
  if (callerIsTyping()) {
    showBehind();
  } else {
    frameWindow()->show();
    show();
  }
  repaint();
  PlayLoadedTrack();
}

// ---- Closing ----

void frmPlayer::closeEvent(QCloseEvent* e) {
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
                              playerSettingsOf(frameWindow(), sldVolume->value(), cmbTipTimer->currentText()));
  } catch (const BrvError& e) {
    WriteTrace(QStringLiteral("ERROR: Saving the player settings failed: ") + e.description);
    return false;
  }
}

void frmPlayer::showSoundCardSettings() {
  if (!m_soundCards) m_soundCards = new frmSoundCardSettings(mp3play1.get(), window());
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
