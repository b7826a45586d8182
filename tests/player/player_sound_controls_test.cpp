/*
 * Moves the player window's sliders, check box and buttons as a user would, then compares what
 * reached the audio double with what was stored in the library's track record. The window has to
 * be loaded before a track, because loadWindow sets the player and audio pointers that loadTrack
 * uses. The last test checks no values: it stages a playback on the fake clock and saves pictures,
 * and is skipped unless its environment variable is set.
 */
#include "player_window_support.h"

#include "library_window/frm_shell.h"
#include "player/player_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace brv::test {
namespace {

using PlayerSoundControls = PlayerWindowTest;

TEST_F(PlayerSoundControls, EqualizerSendsBandsAndGainsAndStoresEveryValue) {
  loadWindow();
  loadTrack(0, 0);
  TrackRecord& t = libraryTrack(0, 0);
  player->sldEQ[3]->setValue(4);  // the equalizer is off: the gain still goes and is kept
  // The gain goes out negated while the record keeps the slider's own value: 4 becomes a gain of
  // -4 and an EQ of 4.
  EXPECT_EQ(audio->bandGain(3), -4);
  EXPECT_EQ(t.EQ[3], 4);
  // Cleared so that the counts and the first call below cover only what the check box causes.
  audio->calls.clear();
  player->chkEQ->setChecked(true);
  EXPECT_EQ(audio->callsStartingWith(QStringLiteral("SetEqualizerBand(")).size(), 10);
  EXPECT_EQ(audio->callsStartingWith(QStringLiteral("SetEqualizerBandGain(")).size(), 10);
  // Index 10 is stored with the track like the others but is not sent as a band; the bands sent
  // are 0 to 9.
  EXPECT_TRUE(audio->callsStartingWith(QStringLiteral("SetEqualizerBandGain(10,")).isEmpty());
  EXPECT_EQ(audio->calls.first(), "SetEqualizerBand(0,80,12,1)");
  EXPECT_EQ(t.EQOn, -1);
  player->sldEQ[10]->setValue(50);
  EXPECT_EQ(t.EQ[10], 50);
  QTest::mouseClick(player->cmdReset, Qt::LeftButton);
  for (qint32 v : t.EQ) EXPECT_EQ(v, 0);
  player->chkEQ->setChecked(false);
  EXPECT_FALSE(audio->bandPlaced(0));
  EXPECT_EQ(t.EQOn, 0);
  // The panel button shows and hides the equalizer by the window's height.
  const int hidden = player->height();
  QTest::mouseClick(player->cmdEQ, Qt::LeftButton);
  EXPECT_EQ(player->cmdEQ->text(), "Hide EQ");
  EXPECT_GT(player->height(), hidden);
  EXPECT_TRUE(playerState().gEQShown);
}

TEST_F(PlayerSoundControls, TargetBpmSetsTheTempoWithinItsRange) {
  loadWindow();
  loadTrack(0, 0);
  struct Case {
    const char* typed;
    float measured;
    int tempo;
    const char* shown;
  };
  // The tempo is the percentage change from the measured to the typed value: 126 / 119.6 is about
  // 1.053, so 5. 160 would need about +34 and 80 about -33, which stop at 25 and -25. A
  // measurement of 0 gives tempo 0, here right after the -25 case.
  const Case cases[] = {{"126", 119.6f, 5, "126"}, {"160", 119.6f, 25, "160"}, {"80", 119.6f, -25, "80"},
                        {"126", 0.0f, 0, "?"}};
  for (const Case& c : cases) {
    player->txtBPM->setText(QString::fromLatin1(c.typed));
    // Queued before the click because the click's handler waits for the result in the event loop;
    // the checks follow as soon as it returns.
    QTimer::singleShot(0, audio, [this, c] { audio->raiseBpmDetected(c.measured); });
    QTest::mouseClick(player->cmdSetBPM, Qt::LeftButton);
    EXPECT_EQ(player->sldTempo->value(), c.tempo) << c.typed;
    EXPECT_EQ(libraryTrack(0, 0).Tempo, c.tempo) << c.typed;
    EXPECT_EQ(audio->tempo(), float(c.tempo)) << c.typed;
    EXPECT_EQ(player->txtBPM->text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(audio->bpmSwitch(), 1);
  }
  boxes.clear();
  player->txtBPM->setText(QStringLiteral("fast"));
  const int requests = audio->bpmRequests();
  QTest::mouseClick(player->cmdSetBPM, Qt::LeftButton);
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown()[0].text, "value must be a number");
  // Text that is not a number is refused before any measurement is requested.
  EXPECT_EQ(audio->bpmRequests(), requests);
  // A result nobody waits for is shown in the box.
  audio->raiseBpmDetected(127.95f);
  EXPECT_EQ(player->txtBPM->text(), "128");
}

TEST_F(PlayerSoundControls, VolumeFailureIsTracedAndNotStored) {
  loadWindow();
  loadTrack(0, 0);
  // Set past the slider, so that a wrongly stored 20 would show against the 40.
  libraryTrack(0, 0).Volume = 40;
  audio->failVolume(true);
  player->sldVolume->setValue(20);
  EXPECT_EQ(libraryTrack(0, 0).Volume, 40);
  EXPECT_TRUE(folder.read(QStringLiteral("\\trace.log")).contains("The player failed to adjust volume |frmPlayer_sldVolume_change| "));
  // The zero marks put tempo and pitch back to 0.
  player->sldTempo->setValue(6);
  player->sldPitch->setValue(-3);
  QTest::mouseClick(player->Label12, Qt::LeftButton);
  QTest::mouseClick(player->Label13, Qt::LeftButton);
  EXPECT_EQ(libraryTrack(0, 0).Tempo, 0);
  EXPECT_EQ(libraryTrack(0, 0).Pitch, 0);
}

}  // namespace
}  // namespace brv::test

namespace brv::test {
namespace {

// With BRV_PLAYER_SCREENSHOT set to a file name, draws the player with a loaded song, the
// equalizer shown and the playback a minute in, and saves the picture there.
TEST_F(PlayerSoundControls, Screenshot) {
  const QString path = qEnvironmentVariable("BRV_PLAYER_SCREENSHOT");
  if (path.isEmpty()) GTEST_SKIP() << "set BRV_PLAYER_SCREENSHOT to a PNG path";
  loadWindow();
  // The settings go into the record first, since loading the track copies them to the controls.
  TrackRecord& t = libraryTrack(0, 0);
  t.EQOn = -1;
  t.EQ = {3, 2, 1, 0, -1, -2, -1, 0, 2, 4, 32};
  t.UseLoop = -1;
  t.Tempo = 3;
  t.Volume = 85;
  loadTrack(0, 0, 200000);
  playerState().gEQShown = true;
  QTest::mouseClick(player->cmdEQ, Qt::LeftButton);
  QTest::mouseClick(player->cmdEQ, Qt::LeftButton);
  player->cmbTipTimer->setEditText(QStringLiteral("5"));
  player->txtBPM->setText(QStringLiteral("128"));
  waits.hook = [&](qint64 ms) {
    // The lead-in takes 2000 ms, so this is 62 s into the 200 s song.
    if (ms >= 2000 + 62000) {
      player->frameWindow()->show();
      // Real time, unlike the fake clock, to let the window paint before it is grabbed.
      QTest::qWait(200);
      player->grab().save(path);
      player->StopTrack(true);
    }
  };
  play();
  unloadPlayerWindow();

  // The same player as a child window of the main window, beside nothing else.
  frmShell shell;
  shell.resize(900, 760);
  shell.show();
  // Repeats loadWindow's steps with a parent; both pointers must be renewed after the unload.
  player = loadPlayerWindow(shell.mdiArea());
  audio = players.last(AudioUse::Player);
  loadTrack(0, 0, 200000);
  QTest::qWait(300);
  QString shellPath = path;
  shellPath.replace(QStringLiteral(".png"), QStringLiteral("-shell.png"));
  shell.grab().save(shellPath);
  // The shell is destroyed when this body ends, before TearDown, so its child window is unloaded
  // first.
  unloadPlayerWindow();
}

}  // namespace
}  // namespace brv::test
