/*
 * Drives the LibreOffice settings dialog through its widgets and checks what it shows, what it
 * writes to ww.cfg and what it leaves in the startup state. The state is filled in before the
 * dialog is built, since the widgets are expected to reflect it at once. Command1 stores the
 * choices and reject drops them. The file holds two lines, the forced flag and then the own-window
 * flag.
 */
#include "cue_sheets/frm_word_settings.h"

#include "frame/startup_state.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brv {
namespace {

class WordSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetStartupState();
    // Both flags start at 0, so a 1 found later was written by the dialog.
    folder.write(QStringLiteral("\\config\\ww.cfg"), "0\r\n0\r\n");
  }
  test::TempProgramFolder folder;
  test::ScriptedMessageBoxes boxes;
};

TEST_F(WordSettingsTest, OfficeFoundOffersOnlyItsOwnWindow) {
  StartupState& s = startupState();
  s.gWordVersion = QStringLiteral("7.4.7.2");
  s.gUseWordViewer = true;
  frmWordSettings dialog;
  EXPECT_EQ(dialog.Text1->text(), QStringLiteral("7.4.7.2"));
  EXPECT_EQ(dialog.Label1->text(), QStringLiteral("LibreOffice Was Located By BRV on this computer"));
  EXPECT_TRUE(dialog.Check2->isEnabled());
  EXPECT_TRUE(dialog.Check2->isChecked());
  EXPECT_FALSE(dialog.Check1->isEnabled());
  QTest::mouseClick(dialog.Command1, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(folder.read(QStringLiteral("\\config\\ww.cfg")), QByteArray("0\r\n1\r\n"));
}

TEST_F(WordSettingsTest, OfficeMissingClearsTheOwnWindowChoice) {
  StartupState& s = startupState();
  // A version of "0" stands for no office found, and the dialog shows it as N/A.
  s.gWordVersion = QStringLiteral("0");
  s.gWordForced = true;
  s.gUseWordViewer = true;
  frmWordSettings dialog;
  EXPECT_EQ(dialog.Text1->text(), QStringLiteral("N/A"));
  EXPECT_TRUE(dialog.Check1->isChecked());
  EXPECT_FALSE(dialog.Check2->isEnabled());
  EXPECT_FALSE(dialog.Check2->isChecked());
  QTest::mouseClick(dialog.Command1, Qt::LeftButton);
  EXPECT_TRUE(s.gWordForced);
  EXPECT_FALSE(s.gUseWordViewer);
  EXPECT_EQ(folder.read(QStringLiteral("\\config\\ww.cfg")), QByteArray("1\r\n0\r\n"));
}

TEST_F(WordSettingsTest, ClosingWithoutOkChangesNothing) {
  startupState().gWordVersion = QStringLiteral("0");
  {
    // The inner scope destroys the dialog before the checks, so a change made while it is torn
    // down would show too.
    frmWordSettings dialog;
    dialog.Check1->setChecked(true);
    dialog.reject();
  }
  EXPECT_FALSE(startupState().gWordForced);
  EXPECT_EQ(folder.read(QStringLiteral("\\config\\ww.cfg")), QByteArray("0\r\n0\r\n"));
}

}  // namespace
}  // namespace brv
