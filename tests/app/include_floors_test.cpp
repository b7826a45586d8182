// The floor plan of the program's rooms, as the README's layout table gives it, held against
// every #include "..." line of the rooms.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

namespace brv {
namespace {

struct Room {
  int floor = 0;
  QString windows;  // "none", "shared dialogs" or "yes"
};

struct FloorPlan {
  QMap<QString, Room> rooms;
  QStringList siblingSuffixes;  // "_services.h", ...
};

QString sourceDir() { return QStringLiteral(BRV_SOURCE_DIR); }

// The layout section of the README: its table rows with a floor, and the header names that
// rooms on one floor may include of each other.
FloorPlan readFloorPlan() {
  FloorPlan plan;
  QFile file(sourceDir() + QStringLiteral("/README.md"));
  if (!file.open(QIODevice::ReadOnly)) return plan;
  const QString text = QString::fromUtf8(file.readAll());
  const qsizetype start = text.indexOf(QStringLiteral("\n## Layout\n"));
  if (start < 0) return plan;
  qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
  if (end < 0) end = text.size();
  const QString section = text.mid(start, end - start);
  static const QRegularExpression row(
      QStringLiteral(R"(^\|\s*(\d+)\s*\|\s*`([a-z_]+)/`\s*\|\s*([^|]*?)\s*\|)"),
      QRegularExpression::MultilineOption);
  for (auto it = row.globalMatch(section); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    plan.rooms.insert(m.captured(2), Room{m.captured(1).toInt(), m.captured(3)});
  }
  static const QRegularExpression suffix(QStringLiteral(R"(`\*(_[a-z]+\.h)`)"));
  for (auto it = suffix.globalMatch(section); it.hasNext();) plan.siblingSuffixes << it.next().captured(1);
  return plan;
}

bool isWindow(const QString& path) { return QFileInfo(path).fileName().startsWith(QStringLiteral("frm_")); }

// Why a file of a room may not include the header, or empty when it may. file and include
// are relative to the source folder ("frame/dialog.cpp", "player/player_state.h").
QString violation(const FloorPlan& plan, const QString& file, const QString& include) {
  const QString room = file.section(QLatin1Char('/'), 0, 0);
  const QString target = include.section(QLatin1Char('/'), 0, 0);
  if (!plan.rooms.contains(room)) return QString();
  const Room& from = plan.rooms[room];
  if (plan.rooms.contains(target) && include.contains(QLatin1Char('/'))) {
    const Room& to = plan.rooms[target];
    if (to.floor > from.floor) return QStringLiteral("includes a room above it");
    if (to.floor == from.floor && target != room) {
      bool face = false;
      for (const QString& s : plan.siblingSuffixes) face = face || include.endsWith(s);
      if (!face) return QStringLiteral("includes a header of a room on its floor that is not its services, state or neighbours");
    }
  }
  if (isWindow(include)) {
    if (from.windows == QStringLiteral("none")) return QStringLiteral("includes a window's header in a room without windows");
    if (from.windows == QStringLiteral("shared dialogs") && !isWindow(file))
      return QStringLiteral("includes a window's header outside a window");
  }
  return QString();
}

TEST(IncludeFloors, TheReadmeGivesEveryRoomAFloor) {
  const FloorPlan plan = readFloorPlan();
  ASSERT_GE(plan.rooms.size(), 10) << "the layout table of README.md was not read";
  EXPECT_LT(plan.rooms[QStringLiteral("interfaces")].floor, plan.rooms[QStringLiteral("audio")].floor);
  EXPECT_LT(plan.rooms[QStringLiteral("audio")].floor, plan.rooms[QStringLiteral("frame")].floor);
  EXPECT_LT(plan.rooms[QStringLiteral("library_window")].floor, plan.rooms[QStringLiteral("app")].floor);
  EXPECT_EQ(plan.siblingSuffixes,
            QStringList({QStringLiteral("_services.h"), QStringLiteral("_state.h"), QStringLiteral("_neighbours.h")}));
}

TEST(IncludeFloors, TheRuleTellsEachKindOfWrongInclude) {
  const FloorPlan plan = readFloorPlan();
  struct Case {
    const char* file;
    const char* include;
    bool allowed;
  };
  const Case cases[] = {
      {"frame/player_settings.cpp", "player/player_state.h", false},
      {"frame/frm_pick_path.cpp", "library_window/frm_shell.h", false},
      {"interfaces/audio/audio_engine.cpp", "frame/trace_log.h", false},
      {"library/record_operations.cpp", "playlists/playlist_services.h", false},
      {"player/playback.cpp", "library_window/song_grid.h", false},
      {"cue_sheets/viewer_window.cpp", "player/frm_player.h", false},
      {"cue_sheets/viewer_window.cpp", "player/player_services.h", true},
      {"cue_sheets/cue_sheets.cpp", "player/player_neighbours.h", true},
      {"playlists/play_list.cpp", "cue_sheets/cue_sheet_state.h", true},
      {"library/import_dialogs.cpp", "library_window/frm_get_data.h", false},
      {"library/data_lookup.cpp", "library/frm_get_data.h", false},
      {"frame/dialog.cpp", "frame/frm_auto_prog.h", false},
      {"frame/frm_about.cpp", "frame/frm_splash.h", true},
      {"player/song_loader.cpp", "player/frm_player.h", true},
      {"library_window/frm_shell.cpp", "player/player_services.h", true},
      {"app/startup.cpp", "library_window/frm_shell.h", true},
      {"audio/sound_chain.cpp", "interfaces/audio/track_decoder.h", true},
      {"interfaces/paths.cpp", "support/temp_program_folder.h", true},
  };
  for (const Case& c : cases) {
    const QString why = violation(plan, QLatin1String(c.file), QLatin1String(c.include));
    EXPECT_EQ(why.isEmpty(), c.allowed) << c.file << " -> " << c.include << ": " << why.toStdString();
  }
}

TEST(IncludeFloors, NoRoomIncludesOneAboveItOrAWindowBelowTheWindows) {
  const FloorPlan plan = readFloorPlan();
  ASSERT_FALSE(plan.rooms.isEmpty());
  static const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"));
  QStringList wrong;
  int files = 0;
  for (auto room = plan.rooms.cbegin(); room != plan.rooms.cend(); ++room) {
    const QString folder = sourceDir() + QLatin1Char('/') + room.key();
    if (!QFileInfo(folder).isDir()) continue;  // a floor whose room is not built yet
    QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString relative = path.mid(sourceDir().size() + 1);
      if (room->windows == QStringLiteral("none") && isWindow(relative))
        wrong << relative + QStringLiteral(": a window in a room without windows");
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      ++files;
      QTextStream in(&file);
      for (int number = 1; !in.atEnd(); ++number) {
        const QRegularExpressionMatch m = includeLine.match(in.readLine());
        if (!m.hasMatch()) continue;
        const QString why = violation(plan, relative, m.captured(1));
        if (!why.isEmpty())
          wrong << relative + QLatin1Char(':') + QString::number(number) + QStringLiteral(": \"") +
                       m.captured(1) + QStringLiteral("\" ") + why;
      }
    }
  }
  EXPECT_GT(files, 100);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace brv
