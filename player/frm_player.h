#pragma once

#include "player/player_services.h"
#include "player/time_display.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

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
class EqPanelPicture;
class LoopStrip;
class TimeBar;
class TransportButton;
class frmSoundCardSettings;

// The player window: transport, playback loop, sound controls, loop section, time bar,
// tip timer and hot keys. One instance, an MDI child of the main window; it hides instead
// of closing while the program runs.
class frmPlayer : public QWidget, public PlayerServices {
  Q_OBJECT

 public:
  explicit frmPlayer(QWidget* parent = nullptr);
  ~frmPlayer() override;

  // The load handler: the audio control, the tip-timer list, player.cfg, the pictures and
  // the displays. False when a step failed (the message has been shown and the program is
  // ending).
  bool load();

  // Public variables.
  bool StopLooping = false;
  qint16 LoopNum = 0;
  double LoopOffset = 0;
  bool CheckEQChanges = false;

  // Transport and the playback loop. Playback runs from the event loop in timed steps (the
  // lead-in, the passes, the fade's steps): each of these returns at once, and
  // playbackStopped tells when the playback has ended.
  void PlayLoadedTrack();
  void TimeLoop();
  void StopTrack(bool stop) override;
  void Pause();
  void UnPause();
  void StartFF();
  void StopFF();
  void StartRew();
  void StopRew();
  void FadeSongOut();
  void SoundDone();

  // The song loader. A library track loads without holding up the window: the file opens
  // elsewhere, and the steps after the load run once it is in (loadPending until then).
  void LoadSongIntoPlayer(const QString& file, const QString& caption) override;
  void LoadAudioFile(const QString& file);
  qint32 GetTrackLength() const;
  // The common load of a library track or a playlist entry, waited for; false when the
  // track's length could not be read (the message has been shown).
  bool loadTrack(const PlayerLoad& load) override;
  bool loadPending() const { return m_pendingLoad.has_value(); }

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
  bool playbackRunning() const { return m_phase != Phase::Stopped; }
  bool inLeadIn() const { return m_phase == Phase::LeadIn; }

  AudioPlayer* audio() const { return mp3play1.get(); }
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

 signals:
  // The playback has ended (a stop, the fade, the end of a song without a next one): what a
  // caller that started it reacts to.
  void playbackStopped();
  // The lead-in is over and the song's sound starts (held at its start when paused).
  void songStarted();

  // What a running playlist answers; the program's links connect them. The lead-in is over
  // and the song is about to sound, with its use-loop flag:
  void songStarting(bool useLoop);
  // The song has played to its end: a listener may start the next one; when none does,
  // the player stops (trackStopped with atSongEnd).
  void songEnded();
  // Every stop of the track (the displays are reset); atSongEnd when it came from the end
  // of a song that nobody went on from.
  void trackStopped(bool atSongEnd);
  // The loop section was left for this playback (true) or taken up again (false).
  void loopExited(bool exited);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  enum class Phase { Stopped, LeadIn, Running };
  void leadInDone(quint64 run);
  void pass(quint64 run);
  // Ends the running playback's steps; playbackStopped follows when one was running.
  void finishPlayback();
  void playNextAfterSong(quint64 run);
  void fadeStepNow();
  void fadeWaited(qint16 volume, quint64 step);
  void abandonFade();

  void buildControls();
  void wireControls();
  void ShowEQPanel();
  void ShowTimeMode();
  void applyWindowHeight(int height);
  void showOutputNotice();
  void drawPlayNormal();
  void showPlayer();
  void showBehind();
  void stopTrack(bool stop, bool atSongEnd);
  void startScrub(bool forward);
  void stopScrub(bool forward);
  bool nothingToPlay() const;
  // The loop repeat of one pass for a position already past the loop end (a seek); the
  // engine makes the jumps of playback itself. True when it jumped back.
  bool repeatLoopAt(qint32 pos);
  // Tells the engine the loop section as it now stands.
  void sendLoopRegion();
  void countLoopJumps(quint32 jumps);
  void drawPass(qint32 pos, qint32 songMs);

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

  // The load's steps before and after the audio file's own load.
  void beginLoad();
  void releaseForLoad();
  void audioFileLoaded(const QString& file, qint32 result);
  bool finishLoad(const PlayerLoad& load);
  void soundLoaded(qint32 result);
  // Gives up a load still on its way (the window closes).
  void dropPendingLoad();

  std::unique_ptr<AudioPlayer> mp3play1;
  std::optional<PlayerLoad> m_pendingLoad;
  bool m_playWhenLoaded = false;  // play was asked for while the load was on its way
  QPointer<QWidget> m_frame;
  QPointer<frmSoundCardSettings> m_soundCards;
  TipFlash m_flash;
  bool ScrubWasPlaying = false;
  bool ScrubWasPaused = false;
  bool WaitingForBpm = false;
  qint16 DetectedBpm = 0;
  bool SettingLoopText = false;
  bool NudgeBusy = false;
  bool m_settingTipText = false;
  quint32 m_loopJumpsSeen = 0;
  quint64 m_playStarts = 0;
  Phase m_phase = Phase::Stopped;
  quint64 m_run = 0;  // each playback's steps carry its number; a later one voids them
  qint32 m_songMs = 0;
  bool m_fadeAtStart = false;  // a fade asked for during the lead-in
  struct Fade {
    bool active = false;
    qint16 start = 0;
    qint16 step = 0;
    quint64 run = 0;
    quint64 steps = 0;
  } m_fade;
};

// The one player window, or nullptr before start-up made it.
frmPlayer* playerWindow();

// Start-up: makes the player window as a hidden child of the main window's area (or on its
// own without one), runs its load handler and installs it as the player services.
frmPlayer* loadPlayerWindow(QMdiArea* area);
// Ends the window (the program's end, or a test's).
void unloadPlayerWindow();

}  // namespace brv
