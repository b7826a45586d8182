#pragma once

#include "player/player_services.h"
#include "player/time_display.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTimer;

namespace brv {

class AudioPlayer;
class ClickLabel;
class PlaybackControl;
class EqPanelPicture;
class LoopStrip;
class TimeBar;
class TransportButton;
class frmSoundCardSettings;

// The player window: a view over the playback controller (transport, sound controls, loop
// section, time bar, tip timer and hot keys). One instance, an MDI child of the main window;
// it hides instead of closing while the program runs.
class frmPlayer : public QWidget, public PlayerServices {
  Q_OBJECT

 public:
  explicit frmPlayer(QWidget* parent = nullptr);
  ~frmPlayer() override;

  // The load handler: the audio control, the tip-timer list, player.cfg, the pictures and
  // the displays. False when a step failed (the message has been shown and the program is
  // ending).
  bool load();

  bool CheckEQChanges = false;

  // The transport and the loop counters live in the controller; the window draws from its
  // notices (playbackStopped, songStarted, ...).
  PlaybackControl& playback() const { return *m_control; }

  // The transport's commands, as the buttons and keys give them. Each returns at once.
  void PlayLoadedTrack();
  void StopTrack(bool stop) override;
  void Pause();
  void UnPause();
  void StartFF();
  void StopFF();
  void StartRew();
  void StopRew();
  void FadeSongOut();

  // The one load of a track (see PlayerLoad): false when a waited load's length could not
  // be read (the message has been shown). A load that does not wait runs its later steps
  // once the file is in (loadPending until then).
  bool loadTrack(const PlayerLoad& load) override;
  bool loadPending() const;
  qint32 GetTrackLength() const;

  // The loop section.
  void SetSld(int index, qint32 ms);
  void DrawLpSld();
  void StopTheLoop() override;
  void UnStopTheLoop();
  void clickloop();

  // The time bar.
  void TimeBarColorboxes();
  void TimeBarLabels();

  // The key map (Windows key codes, modifier mask 1 Shift, 2 Ctrl, 4 Alt). Each returns
  // true when the key is one of the map's keys, so that no control sees it as well.
  bool playerKeyDown(int keyCode, int shift) override;
  bool PlayerKey(int keyCode, int shift) override;
  bool PlayerReleaseKey(int keyCode) override;
  bool focusShownControl(int keyCode) override;
  bool endHeldWind(int keyCode) override;

  // PlayerServices.
  void hide() override;
  void closeRequest() override;
  bool savePlayerSettings() override;
  void showSoundCardSettings() override;
  void loadPlayerWindow() override;
  void playShown() override;
  void endPlayback() override;

  // A playback is under way: in its lead-in, playing, paused or winding.
  bool playbackRunning() const;
  bool inLeadIn() const;

  AudioPlayer* audio() const { return mp3play1; }
  // The MDI frame around the window, or the window itself when it stands alone.
  QWidget* frameWindow();

  // Controls.
  TransportButton* picPlay;
  TransportButton* picPause;
  TransportButton* picStop;
  TransportButton* picFade;
  TransportButton* picFF;
  TransportButton* picRew;
  QSlider* sldTempo;
  QSlider* sldPitch;
  QSlider* sldVolume;
  std::array<QSlider*, 11> sldEQ{};
  QCheckBox* chkEQ;
  QPushButton* cmdEQ;
  QPushButton* cmdReset;
  QLineEdit* txtBPM;
  QPushButton* cmdSetBPM;
  ClickLabel* Label12;
  ClickLabel* Label13;
  EqPanelPicture* Image2;
  LoopStrip* picLpSldBox;
  std::array<QLineEdit*, 2> mebLoop{};
  std::array<QScrollBar*, 2> fsbLoop{};
  QCheckBox* chkUseLoop;
  QPushButton* cmdExitLoop;
  TimeBar* pctbarTime;
  QProgressBar* pbarTime;
  ClickLabel* lblTime;
  QLabel* lblOutputNotice;  // shown while the sound goes nowhere
  QRadioButton* optElapsed;
  QRadioButton* optRemain;
  QComboBox* cmbTipTimer;
  std::array<ClickLabel*, 4> lblOtherTime{};
  QLineEdit* Text1;

  // Window members.
  int EQShownHeight = 0;
  int EQHiddenHeight = 0;
  int ClientWidth = 0;  // as drawn, grown to the font in use
  std::array<QRect, 2> ThumbRect{};  // strip twips
  std::array<bool, 2> Dragging{};
  bool TipFlashOn() const { return m_flash.on; }
  bool waitingForBpm() const { return WaitingForBpm; }
  qint16 detectedBpm() const { return DetectedBpm; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // What the window draws from the controller's notices.
  void wirePlayback();
  void drawPass(qint32 pos);
  void drawStopped();
  void drawLoadedTrack(const PlayerLoad& load, bool ok);

  void buildControls();
  void wireControls();
  void ShowEQPanel();
  void ShowTimeMode();
  void applyWindowHeight(int height);
  void showOutputNotice();
  void drawPlayNormal();
  void showPlayer();
  void showBehind();
  bool nothingToPlay() const;

  // Sound controls.
  void tempoChanged(int value);
  void pitchChanged(int value);
  void volumeChanged(int value);
  void eqToggled(bool on);
  void eqSliderChanged(int index, int value);
  void resetEq();
  void setBpm();
  void bpmDetected(float bpm);

  // Loop section.
  void loopStripDown(double xTwips);
  void loopStripMove(double xTwips);
  void loopStripUp();
  void loopTextChanged(int index);
  void loopNudged(int index, int value);
  void useLoopToggled(bool on);

  // Time bar and tip timer.
  void timeBarDown(double x);
  void toggleTimeMode();
  void tipTimerChanged(const QString& text, bool fromList);

  std::unique_ptr<PlaybackControl> m_control;
  AudioPlayer* mp3play1 = nullptr;  // the controller's engine
  QPointer<QWidget> m_frame;
  QPointer<frmSoundCardSettings> m_soundCards;
  TipFlash m_flash;
  bool WaitingForBpm = false;
  qint16 DetectedBpm = 0;
  bool SettingLoopText = false;
  bool NudgeBusy = false;
  bool m_settingTipText = false;
};

// The one player window, or nullptr before start-up made it.
frmPlayer* playerWindow();

// Start-up: makes the player window as a hidden child of the main window's area (or on its
// own without one), runs its load handler and installs it as the player services.
frmPlayer* loadPlayerWindow(QMdiArea* area);
// Ends the window (the program's end, or a test's).
void unloadPlayerWindow();

}  // namespace brv
