/*
 * Checks that the shell's menu command and the service functions open the right download windows,
 * and that a cue sheet double-clicked in the library window reaches the cue sheet services.
 * Windows are looked up through onlineState(), and the FTP windows take their clients from the
 * factory the fixture installs there.
 */
#include "online/online_services.h"

#include "cue_sheets/cue_sheet_services.h"
#include "library_window/frm_shell.h"
#include "frame/startup_state.h"
#include "online/frm_cue_sheet_library.h"
#include "online/frm_ftp_filelist.h"
#include "online/frm_lookup_sync.h"
#include "online_fixture.h"
#include "support/service_doubles.h"

#include <QAction>
#include <QTest>

namespace brv {
namespace {

class OnlineServicesTest : public test::OnlineFixture {};

TEST_F(OnlineServicesTest, TheMainWindowsCommandsReachTheDownloadWindows) {
  resetStartupState();
  frmShell shell;
  shell.item(QStringLiteral("mnuQlibrary"))->trigger();
  ASSERT_FALSE(onlineState().cueSheetLibrary.isNull());
  EXPECT_TRUE(onlineState().cueSheetLibrary->isVisible());
  EXPECT_TRUE(boxes.texts().isEmpty());

  onlineServices().showDownloadCueSheets();
  ASSERT_FALSE(onlineState().ftpFileList.isNull());
  EXPECT_EQ(fake->lastSettings().InitDir, QStringLiteral("/label"));
  onlineServices().updateDataLookup();
  ASSERT_FALSE(onlineState().lookupSync.isNull());
  EXPECT_EQ(fake->lastSettings().InitDir, QStringLiteral("/lookup"));
  // The cue sheet library was opened too but took no client; the two come from the FTP windows.
  // fake points to the newest one, so InitDir is checked after each opening.
  EXPECT_EQ(clientsMade, 2);
}

TEST_F(OnlineServicesTest, ADoubleClickedCueSheetGoesToTheCueSheetViewers) {
  // SetUp put a recorder in showSheet. Resetting removes it, so the call travels on to the double
  // that writes to log.
  resetOnlineState();  // the real sheet opener
  test::CallLog log;
  test::CueSheetsDouble sheets(log);
  program.write(QStringLiteral("\\cuesheets\\Hash.pdf"), "sheet");
  onlineServices().loadQfolder();
  frmCueSheetLibrary* w = onlineState().cueSheetLibrary.data();
  QWidget* viewport = w->ListView1->viewport();
  const QPoint row = w->ListView1->visualItemRect(w->ListView1->topLevelItem(0)).center();
  // A real double-click begins with an ordinary click, so one is sent first.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, row);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, row);
  ASSERT_EQ(log.calls().size(), 1);
  EXPECT_TRUE(log.calls()[0].startsWith(QStringLiteral("ShowSheet(")));
  EXPECT_TRUE(log.calls()[0].endsWith(QStringLiteral("Hash.pdf)")));
}

}  // namespace
}  // namespace brv
