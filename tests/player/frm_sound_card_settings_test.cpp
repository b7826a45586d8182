/*
 * Tests the sound card window against fake audio players. The choice travels from
 * playerState().gSoundCard into the list when the window loads, and goes back there when a choice
 * is made; OK then tells the player to change its output. Two fakes are involved: player is the
 * one that plays, while the window has its own control for listing devices, which the tests find
 * through fakes.
 */
#include "player/frm_sound_card_settings.h"
#include "player/player_state.h"

#include "support/fake_audio_player.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brv {
namespace {

class SoundCardSettingsTest : public ::testing::Test {
 protected:
  // The player state is global, so it is reset here and again in the destructor to keep a choice
  // from leaking into other tests.
  SoundCardSettingsTest() {
    resetPlayerState();
    player.setDevices({QStringLiteral("System Default Output"), QStringLiteral("USB Headset")});
  }
  ~SoundCardSettingsTest() override { resetPlayerState(); }

  // The window lists the devices of its own control; the fake hands out two.
  std::unique_ptr<frmSoundCardSettings> open(qint16 soundCard) {
    // The stored choice must be in place before Load(), which selects the matching row.
    playerState().gSoundCard = soundCard;
    auto w = std::make_unique<frmSoundCardSettings>(&player);
    // The window's own control exists once the constructor has run. It gets its devices before
    // Load(), since the list is filled there.
    test::FakeAudioPlayer* own = fakes.last(AudioUse::DeviceList);
    EXPECT_NE(own, nullptr);
    if (own) own->setDevices({QStringLiteral("System Default Output"), QStringLiteral("USB Headset")});
    w->Load();
    return w;
  }

  test::FakeAudioPlayers fakes;
  test::FakeAudioPlayer player;
};

TEST_F(SoundCardSettingsTest, ShowsTheDevicesAndTheCurrentChoice) {
  auto w = open(1);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Sound Card Settings"));
  ASSERT_EQ(w->listSoundCards->count(), 2);
  EXPECT_EQ(w->listSoundCards->item(1)->text(), QStringLiteral("USB Headset"));
  EXPECT_EQ(w->listSoundCards->currentRow(), 1);
  EXPECT_EQ(w->lblStatus->text(), QStringLiteral("USB Headset is currently selected device."));

  // Choosing the other line and OK moves the player at once.
  QTest::mouseClick(w->listSoundCards->viewport(), Qt::LeftButton, {},
                    w->listSoundCards->visualItemRect(w->listSoundCards->item(0)).center());
  QTest::mouseClick(w->btnOk, Qt::LeftButton);
  EXPECT_EQ(playerState().gSoundCard, 0);
  EXPECT_EQ(player.calls, QStringList{QStringLiteral("ChangePlayerOutputDevice(0)")});
  EXPECT_FALSE(w->isVisible());
}

TEST_F(SoundCardSettingsTest, AMissingDeviceAsksForAChoiceAndOkWithoutOnePassesMinusOne) {
  // With two devices the valid rows are 0 and 1, so 5 stands for a device that has gone and -1 for
  // no choice.
  for (qint16 stored : {qint16(5), qint16(-1)}) {
    SCOPED_TRACE(stored);
    // player is shared by both passes, and the exact comparison below would also see the first
    // pass's call.
    player.calls.clear();
    auto w = open(stored);
    EXPECT_EQ(w->lblStatus->text(),
              QStringLiteral("Currently Selected device was not found. Please select a device."));
    EXPECT_TRUE(w->listSoundCards->selectedItems().isEmpty());
    QTest::mouseClick(w->btnOk, Qt::LeftButton);
    // OK without a selected row overwrites even the stored 5 with -1.
    EXPECT_EQ(playerState().gSoundCard, -1);
    EXPECT_EQ(player.calls, QStringList{QStringLiteral("ChangePlayerOutputDevice(-1)")});
  }
}

TEST_F(SoundCardSettingsTest, DefaultBoxChoosesDeviceZeroAndCancelLeavesThePlayerAlone) {
  auto w = open(1);
  for (int click = 0; click < 2; ++click) {  // ticked or not, the same
    // The choice is put back to 1 so that the second click, which unticks the box, also has
    // something to change.
    playerState().gSoundCard = 1;
    QTest::mouseClick(w->chkDefaultSoundCard, Qt::LeftButton);
    EXPECT_EQ(playerState().gSoundCard, 0);
    EXPECT_EQ(w->listSoundCards->currentRow(), 0);
  }
  QTest::mouseClick(w->btnCancel, Qt::LeftButton);
  EXPECT_FALSE(w->isVisible());
  // The box writes device 0 to the state at once and Cancel does not bring back 1. What Cancel
  // leaves out is the call to the player.
  EXPECT_EQ(playerState().gSoundCard, 0);
  EXPECT_TRUE(player.calls.isEmpty());
}

TEST_F(SoundCardSettingsTest, TheStatusSaysWhatThePlayerReallyPlaysOn) {
  struct Case {
    qint16 inUse;
    bool silentFallback;
    const char* below;  // the line under the choice's status, or none
  };
  // The extra line appears when the player's output differs from the chosen device 1. An output of
  // -1 is ambiguous: without the fallback flag nothing is reported, with it the player is said to
  // be silent.
  const Case cases[] = {
      {-1, false, ""},  // nothing opened yet
      {1, false, ""},   // the chosen device plays
      {0, false, "\nNow playing on: System Default Output."},
      {-1, true, "\nNo sound device could be opened: playing silently."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.below);
    player.setOutputInUse(c.inUse, c.silentFallback);
    auto w = open(1);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("USB Headset is currently selected device.") + QString::fromLatin1(c.below));
  }
  // An output that changes while the window is open shows at once.
  player.setOutputInUse(1, false);
  auto w = open(1);
  // The window is already loaded, so the new text can come only from the player's change reaching
  // it.
  player.setOutputInUse(-1, true);
  EXPECT_TRUE(w->lblStatus->text().endsWith(QStringLiteral("\nNo sound device could be opened: playing silently.")));
}

}  // namespace
}  // namespace brv
