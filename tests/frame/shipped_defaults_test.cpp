#include "frame/grid_settings.h"
#include "frame/player_settings.h"
#include "frame/settings_files.h"
#include "frame/sheet_settings.h"
#include "frame/shell_settings.h"
#include "frame/shipped_defaults.h"
#include "frame/window_geometry.h"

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
  EXPECT_EQ(shell, shippedShellSettings());
  EXPECT_EQ(shell.windowState, StateMaximized);

  PosSettings pos;
  ASSERT_TRUE(ReadPosData(shipped("pos.cfg"), {}, &pos));

  GridSettings grid;
  ASSERT_TRUE(LoadGridData_1_2(shipped("grid.cfg"), &grid));
  EXPECT_EQ(grid, shippedGridSettings());
  EXPECT_EQ(gridFileVersion(folder.read(QStringLiteral("default/grid.cfg"))), QStringLiteral("v.1.2"));

  SheetSettings sheet;
  ASSERT_TRUE(ReadSheetData(shipped("sheet.cfg"), &sheet));
  EXPECT_EQ(sheet, shippedSheetSettings());

  PlaylistWindowSettings pl;
  ASSERT_TRUE(ReadPLData(shipped("pl.cfg"), &pl));
  EXPECT_EQ(pl, shippedPlaylistWindowSettings());

  PlayerSettings player;
  EXPECT_EQ(CheckBinarySaveVer(shipped("player.cfg")), QStringLiteral("v.1.3"));
  ASSERT_TRUE(LoadPlayerData_1_3(shipped("player.cfg"), &player));
  EXPECT_EQ(player, shippedPlayerSettings());
  PlayerSettings fallback;
  ASSERT_TRUE(LoadPlayerData_1_2(shipped("player.cfg"), &fallback));  // the damaged-file fall-back
  EXPECT_EQ(fallback.volume, player.volume);

  EXPECT_EQ(folder.read(QStringLiteral("default/patience.htm")), patiencePage());
  EXPECT_TRUE(patiencePage().endsWith("</html>\r\n"));

  // Only the "Checking Bin Save" lines: nothing failed.
  for (const QString& line : test::traceMessages(folder)) EXPECT_EQ(line, QStringLiteral("Checking Bin Save"));
}

TEST(ShippedDefaults, TheFirstStartPutsTheWindowsSideBySideOnALaptopScreen) {
  // The main window maximised on a 1366 x 768 screen leaves about 1366 x 728 to its
  // children; the player and the playlist window take the sizes they are drawn in there
  // (their own layouts fix them), the others the sizes stored.
  const QRect laptop(0, 0, 1366, 768);
  const QRect area(0, 0, 1366, 728);
  const QRect grid = pixelRect(shippedGridSettings().geometry());
  const QRect sheet = pixelRect(shippedSheetSettings().sheet());
  const QRect word = pixelRect(shippedSheetSettings().word());
  const PlayerSettings p = shippedPlayerSettings();
  const QRect player(p.left / 15, p.top / 15, 306, 418);
  const QRect stored = pixelRect(shippedPlaylistWindowSettings().geometry);
  const QRect playlist(stored.topLeft(), QSize(372, 298));
  EXPECT_TRUE(isSaneGeometry(pixelRect(shippedShellSettings().geometry), {laptop}));
  EXPECT_EQ(word, sheet);
  const std::pair<const char*, QRect> windows[] = {
      {"grid", grid}, {"sheet", sheet}, {"player", player}, {"playlist", playlist}};
  for (const auto& [name, rect] : windows) {
    EXPECT_TRUE(area.contains(rect)) << name;
    for (const auto& [other, otherRect] : windows) {
      if (name == other) continue;
      EXPECT_FALSE(rect.intersects(otherRect)) << name << " covers " << other;
    }
  }
}

TEST(ShippedDefaults, AShortAreaLaysThePlaylistWindowOverThePlayersBottomMarginThenShortensIt) {
  // The player 422 px high with its last control ending at 410; the playlist window at least
  // 311 px as drawn.
  FirstStartSizes sizes;
  sizes.player = QSize(359, 422);
  sizes.playerControlsBottom = 410;
  sizes.playlistWidth = 359;
  sizes.playlistHeight = 311;
  sizes.gridLeast = QSize(990, 430);
  sizes.viewerLeast = 150;
  struct Case {
    int areaHeight;
    int fewest;  // the height that shows four entries whole
    int top;
    int height;
  };
  const Case cases[] = {
      {742, 311, 422, 320},  // room under the player
      {733, 311, 422, 311},  // just room
      {725, 311, 414, 311},  // over 8 px of the player's 12 px margin
      {721, 311, 410, 311},  // over all of it
      {700, 260, 410, 290},  // shorter than drawn, still four entries
      {670, 260, 410, 260},  // down to the four entries
      {669, 260, 422, 311},  // no room for four: the least sizes, as far inside as they go
      {670, 311, 422, 311},  // four entries need the height as drawn
  };
  for (const Case& c : cases) {
    sizes.playlistFewest = c.fewest;
    const FirstStartPlaces at = firstStartPlaces(QSize(1352, c.areaHeight), sizes);
    EXPECT_EQ(at.playlist, QRect(1352 - 359, c.top, 359, c.height)) << c.areaHeight << " " << c.fewest;
    EXPECT_EQ(at.player, QRect(1352 - 359, 0, 359, 422)) << c.areaHeight;
  }
}

}  // namespace
}  // namespace brv
