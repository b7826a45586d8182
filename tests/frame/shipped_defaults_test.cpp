#include "frame/grid_settings.h"
#include "frame/player_settings.h"
#include "frame/settings_files.h"
#include "frame/sheet_settings.h"
#include "frame/shell_settings.h"
#include "frame/shipped_defaults.h"

#include "frame_test_util.h"
#include "support/temp_program_folder.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace brv {
namespace {

// The defaults are read straight from "\default", as on a first run with no live files and
// no "\lastused.kel" yet.
TEST(ShippedDefaults, EveryFileReadsBackCleanlyWithItsReader) {
  test::TempProgramFolder folder;
  QStringList failures;
  ASSERT_TRUE(writeShippedDefaults(folder.file(QStringLiteral("default")), &failures)) << failures.join(' ').toStdString();
  auto shipped = [&](const char* name) { return folder.file(QStringLiteral("default/") + QLatin1String(name)); };

  ShellSettings shell;
  ASSERT_TRUE(ReadShellData(shipped("shell.cfg"), &shell));
  EXPECT_EQ(shell.version, QStringLiteral("v.1.1"));
  EXPECT_EQ(pixelRect(shell.geometry), QRect(40, 40, 1200, 800));

  PosSettings pos;
  ASSERT_TRUE(ReadPosData(shipped("pos.cfg"), {}, &pos));

  GridSettings grid;
  ASSERT_TRUE(LoadGridData_1_2(shipped("grid.cfg"), &grid));
  EXPECT_EQ(grid, shippedGridSettings());
  EXPECT_EQ(gridFileVersion(folder.read(QStringLiteral("default/grid.cfg"))), QStringLiteral("v.1.2"));

  SheetSettings sheet;
  ASSERT_TRUE(ReadSheetData(shipped("sheet.cfg"), &sheet));
  EXPECT_EQ(sheet, SheetSettings::builtIn());

  PlaylistWindowSettings pl;
  ASSERT_TRUE(ReadPLData(shipped("pl.cfg"), &pl));
  EXPECT_EQ(pl, PlaylistWindowSettings::builtIn());

  PlayerSettings player;
  EXPECT_EQ(CheckBinarySaveVer(shipped("player.cfg")), QStringLiteral("v.1.3"));
  ASSERT_TRUE(LoadPlayerData_1_3(shipped("player.cfg"), &player));
  EXPECT_EQ(player, PlayerSettings::builtIn());
  PlayerSettings fallback;
  ASSERT_TRUE(LoadPlayerData_1_2(shipped("player.cfg"), &fallback));  // the damaged-file fall-back
  EXPECT_EQ(fallback.volume, player.volume);

  EXPECT_EQ(folder.read(QStringLiteral("default/patience.htm")), patiencePage());
  EXPECT_TRUE(patiencePage().endsWith("</html>\r\n"));

  // Only the "Checking Bin Save" lines: nothing failed.
  for (const QString& line : test::traceMessages(folder)) EXPECT_EQ(line, QStringLiteral("Checking Bin Save"));
}

TEST(ShippedDefaults, GeometriesFitALaptopScreen) {
  const QRect laptop(0, 0, 1366, 768);
  const QRect mdiArea(0, 0, 1190, 740);
  EXPECT_TRUE(isSaneGeometry(pixelRect(ShellSettings::builtIn().geometry), {laptop}));
  EXPECT_TRUE(isSaneGeometry(pixelRect(shippedGridSettings().geometry()), {mdiArea}));
  EXPECT_TRUE(isSaneGeometry(pixelRect(SheetSettings::builtIn().sheet()), {laptop}));
  EXPECT_TRUE(isSaneGeometry(pixelRect(SheetSettings::builtIn().word()), {laptop}));
  EXPECT_TRUE(isSaneGeometry(pixelRect(PlaylistWindowSettings::builtIn().geometry), {laptop}));
  const PlayerSettings player = PlayerSettings::builtIn();
  EXPECT_TRUE(isSaneGeometry(QRect(player.left / 15, player.top / 15, 380, 400), {mdiArea}));
}

}  // namespace
}  // namespace brv
