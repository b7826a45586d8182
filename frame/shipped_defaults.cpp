#include "frame/shipped_defaults.h"

#include "frame/grid_settings.h"
#include "frame/player_settings.h"
#include "frame/settings_files.h"
#include "frame/sheet_settings.h"
#include "frame/shell_settings.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/file_store.h"
#include "interfaces/paths.h"

#include <QDir>

#include <functional>

namespace brv {

GridSettings shippedGridSettings() {
  // The grid window fills the left of a 1200 x 800 main window, the player beside it; every
  // column and its heading show without a sideways scroll, "Unknown" in BPM whole.
  GridSettings s = GridSettings::builtIn();
  s.left = 0;
  s.top = 0;
  s.width = 12300;
  s.height = 8400;
  s.sheetCheck = 0;
  s.gridWidth = 12060;
  s.columnWidths = {2250, 1320, 1050, 780, 1605, 930, 1050, 1380, 1380};
  s.bodyFont = {QStringLiteral("DejaVu Sans"), 10, false, false};
  s.headingFont = {QStringLiteral("DejaVu Sans"), 10, true, false};
  s.eqShown = false;
  s.sortCol = 1;
  s.sortType = 1;
  return s;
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
      {QStringLiteral("sheet.cfg"), [] { return encodeSheetData(SheetSettings::builtIn()); }},
      {QStringLiteral("player.cfg"), [] { return encodePlayerData_1_3(PlayerSettings::builtIn()); }},
      {QStringLiteral("grid.cfg"), [] { return encodeGridData_1_2(shippedGridSettings()); }},
      {QStringLiteral("shell.cfg"), [] { return encodeShellData(ShellSettings::builtIn()); }},
      {QStringLiteral("pos.cfg"), [] { return encodePosData(PosSettings::builtIn()); }},
      {QStringLiteral("pl.cfg"), [] { return encodePLData(PlaylistWindowSettings::builtIn()); }},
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
