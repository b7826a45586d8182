#include "frame/shipped_defaults.h"

#include "frame/grid_settings.h"
#include "frame/player_settings.h"
#include "frame/settings_files.h"
#include "frame/sheet_settings.h"
#include "frame/shell_settings.h"
#include "frame/window_geometry.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/file_store.h"
#include "interfaces/paths.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <functional>

namespace brv {

namespace {

// The first start's places in the main window's client area, in pixels: what a maximised
// main window leaves on a 1366 x 768 screen, about 1366 x 728, less a margin. On the left the library grid
// at its smallest height, wide enough for every heading, with the cue-sheet viewers under
// it; on the right a column as wide as the playlist window, the player at its top right
// and the playlist window under it.
constexpr int kTwips = 15;
constexpr int kLeftWidth = 990;
constexpr int kGridHeight = 430;  // the grid window at its smallest, as drawn
constexpr int kAreaHeight = 715;
constexpr int kPlaylistWidth = 372;
constexpr int kPlayerWidth = 306;
constexpr int kPlayerHeight = 420;  // the player window as drawn, with its frame

}  // namespace

ShellSettings shippedShellSettings() {
  // Maximised; restored it is about 1300 x 700 pixels at the top left.
  ShellSettings s = ShellSettings::builtIn();
  s.geometry = {0, 0, 1300 * kTwips, 700 * kTwips};
  s.windowState = StateMaximized;
  return s;
}

GridSettings shippedGridSettings() {
  // Every column and its heading show without a sideways scroll, "Unknown" in BPM whole.
  GridSettings s = GridSettings::builtIn();
  s.left = 0;
  s.top = 0;
  s.width = kLeftWidth * kTwips;
  s.height = kGridHeight * kTwips;
  s.sheetCheck = 0;
  s.gridWidth = s.width - 240;  // the columns take it less the frame and the scroll bar
  s.columnWidths = {2786, 1600, 1273, 945, 1945, 1127, 1273, 1673, 1673};
  s.bodyFont = {QStringLiteral("DejaVu Sans"), 10, false, false};
  s.headingFont = {QStringLiteral("DejaVu Sans"), 10, true, false};
  s.eqShown = false;
  s.sortCol = 1;
  s.sortType = 1;
  return s;
}

SheetSettings shippedSheetSettings() {
  SheetSettings s = SheetSettings::builtIn();
  s.gSheetLeft = s.gWordLeft = 0;
  s.gSheetTop = s.gWordTop = kGridHeight * kTwips;
  s.gSheetWidth = s.gWordWidth = kLeftWidth * kTwips;
  s.gSheetHeight = s.gWordHeight = (kAreaHeight - kGridHeight) * kTwips;
  return s;
}

PlayerSettings shippedPlayerSettings() {
  PlayerSettings s = PlayerSettings::builtIn();
  s.left = (kLeftWidth + kPlaylistWidth - kPlayerWidth) * kTwips;
  s.top = 0;
  return s;
}

PlaylistWindowSettings shippedPlaylistWindowSettings() {
  PlaylistWindowSettings s = PlaylistWindowSettings::builtIn();
  s.geometry = {kLeftWidth * kTwips, kPlayerHeight * kTwips, kPlaylistWidth * kTwips,
                (kAreaHeight - kPlayerHeight) * kTwips};
  return s;
}

FirstStartPlaces firstStartPlaces(QSize area, const FirstStartSizes& sizes) {
  FirstStartPlaces at;
  const int right = std::max(sizes.player.width(), sizes.playlistWidth);
  const int left = std::max(sizes.gridLeast.width() * 95 / 100, area.width() - right);
  const int rightEdge = std::max(area.width(), left + right);
  at.player = QRect(QPoint(rightEdge - sizes.player.width(), 0), sizes.player);
  int playlistTop = sizes.player.height();
  int playlistHeight = std::max(sizes.playlistHeight, area.height() - playlistTop);
  if (playlistTop + playlistHeight > area.height()) {
    // Too short: the playlist window covers the player's bottom margin and border, never a
    // control, and then shows fewer entries, never fewer than four.
    const int open = std::clamp(sizes.player.height() - sizes.playerControlsBottom, 0, sizes.player.height());
    const int shortBy = playlistTop + playlistHeight - area.height();
    if (shortBy <= open) {
      playlistTop -= shortBy;
    } else if (sizes.playlistFewest > 0 && area.height() - (playlistTop - open) >= sizes.playlistFewest) {
      playlistTop -= open;
      playlistHeight = area.height() - playlistTop;
    }
  }
  at.playlist = QRect(rightEdge - sizes.playlistWidth, playlistTop, sizes.playlistWidth, playlistHeight);
  const int gridHeight = std::clamp(int(std::lround(area.height() * 0.6)), sizes.gridLeast.height(),
                                    std::max(sizes.gridLeast.height(), area.height() - sizes.viewerLeast));
  // The grid gives up a little of its width to a right column made wider by the font, and its
  // columns share what is left; further it does not shrink.
  const int least = sizes.gridLeast.width();
  at.grid = QRect(0, 0, std::clamp(area.width() - right, least * 95 / 100, least), gridHeight);
  at.viewers = QRect(0, gridHeight, left, std::max(sizes.viewerLeast, area.height() - gridHeight));
  return at;
}

QByteArray patiencePage() {
  return toAnsiLines({
      QStringLiteral("<html>"),
      QStringLiteral("<head><title>Brevanto</title></head>"),
      QStringLiteral("<body style=\"font-family: sans-serif; text-align: center\">"),
      QStringLiteral("<h2>Brevanto</h2>"),
      QStringLiteral("<p>Pick a song in the library to show its cue sheet here.</p>"),
      QStringLiteral("</body>"),
      QStringLiteral("</html>"),
  });
}

bool writeShippedDefaults(const QString& folder, QStringList* failures) {
  QDir().mkpath(folder);
  const std::pair<QString, std::function<QByteArray()>> files[] = {
      {QStringLiteral("sheet.cfg"), [] { return encodeSheetData(shippedSheetSettings()); }},
      {QStringLiteral("player.cfg"), [] { return encodePlayerData_1_3(shippedPlayerSettings()); }},
      {QStringLiteral("grid.cfg"), [] { return encodeGridData_1_2(shippedGridSettings()); }},
      {QStringLiteral("shell.cfg"), [] { return encodeShellData(shippedShellSettings()); }},
      {QStringLiteral("pos.cfg"), [] { return encodePosData(PosSettings::builtIn()); }},
      {QStringLiteral("pl.cfg"), [] { return encodePLData(shippedPlaylistWindowSettings()); }},
      {QStringLiteral("patience.htm"), [] { return patiencePage(); }},
  };
  bool all = true;
  for (const auto& [name, bytes] : files) {
    if (!writeWholeFile(joinPath(folder, name), bytes())) {
      failures->append(name);
      all = false;
    }
  }
  return all;
}

}  // namespace brv
