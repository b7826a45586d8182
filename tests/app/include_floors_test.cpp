// The floor plan of the program's rooms, as the README's layout table gives it, held against
// every include of the rooms, quoted, angle-bracketed or relative, and what the headers of the
// rooms beside it bring in.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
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

struct IncludeLine {
  int number = 0;
  QString spelled;
  bool angle = false;
};

// Every #include line of a file, in either form.
QList<IncludeLine> readIncludes(const QString& path) {
  static const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s*([<"])([^>"]+)[>"])re"));
  QList<IncludeLine> lines;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return lines;
  QTextStream in(&file);
  for (int number = 1; !in.atEnd(); ++number) {
    const QRegularExpressionMatch m = includeLine.match(in.readLine());
    if (m.hasMatch()) lines.append({number, m.captured(2).trimmed(), m.captured(1) == QStringLiteral("<")});
  }
  return lines;
}

// The header an include names, relative to root ("library_window/song_grid.h"), as the
// compiler finds it: a quoted name beside the including file first, then from the source
// folder; an angle-bracketed one from the source folder. Empty for a header outside the
// tree (Qt, the standard library, the outside libraries).
QString resolveInclude(const QString& root, const QString& from, const IncludeLine& line) {
  const QDir dir(root);
  if (!line.angle) {
    const QString beside = QDir::cleanPath(QFileInfo(from).path() + QLatin1Char('/') + line.spelled);
    if (!beside.startsWith(QStringLiteral("../")) && QFileInfo::exists(dir.filePath(beside))) return beside;
  }
  const QString fromRoot = QDir::cleanPath(line.spelled);
  if (fromRoot.startsWith(QStringLiteral("../")) || QDir::isAbsolutePath(fromRoot)) return QString();
  if (QFileInfo::exists(dir.filePath(fromRoot))) return fromRoot;
  // A quoted name that is not there is one of ours all the same (an angle-bracketed one may
  // be a system header of the same first folder name).
  return line.angle ? QString() : fromRoot;
}

QString roomOf(const QString& path) { return path.section(QLatin1Char('/'), 0, 0); }

// What each file of the rooms under root includes against the floor plan, one line a
// wrong include. A header of another room of the same floor is followed into its own
// includes, since a file that includes it gets them too.
QStringList wrongIncludes(const FloorPlan& plan, const QString& root, int* filesRead = nullptr) {
  QStringList wrong;
  int files = 0;
  for (auto room = plan.rooms.cbegin(); room != plan.rooms.cend(); ++room) {
    const QString folder = root + QLatin1Char('/') + room.key();
    if (!QFileInfo(folder).isDir()) continue;  // a floor whose room is not built yet
    QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString relative = path.mid(root.size() + 1);
      if (room->windows == QStringLiteral("none") && isWindow(relative))
        wrong << relative + QStringLiteral(": a window in a room without windows");
      ++files;
      for (const IncludeLine& line : readIncludes(path)) {
        const QString target = resolveInclude(root, relative, line);
        if (target.isEmpty()) continue;
        const QString where = relative + QLatin1Char(':') + QString::number(line.number) + QStringLiteral(": ");
        const QString why = violation(plan, relative, target);
        if (!why.isEmpty()) {
          wrong << where + QStringLiteral("\"") + line.spelled + QStringLiteral("\" ") + why;
          continue;
        }
        // Through the faces of the rooms beside it, as far as they reach.
        QStringList queue{target};
        QSet<QString> seen{target};
        while (!queue.isEmpty()) {
          const QString face = queue.takeFirst();
          const QString faceRoom = roomOf(face);
          if (faceRoom == room.key() || !plan.rooms.contains(faceRoom) ||
              plan.rooms[faceRoom].floor != room->floor)
            continue;
          for (const IncludeLine& inner : readIncludes(root + QLatin1Char('/') + face)) {
            const QString next = resolveInclude(root, face, inner);
            if (next.isEmpty() || seen.contains(next)) continue;
            seen.insert(next);
            const QString innerWhy = violation(plan, relative, next);
            if (!innerWhy.isEmpty()) {
              wrong << where + QStringLiteral("\"") + line.spelled + QStringLiteral("\" brings in \"") + next +
                           QStringLiteral("\", which ") + innerWhy.mid(innerWhy.indexOf(QLatin1Char(' ')) + 1);
            } else {
              queue << next;
            }
          }
        }
      }
    }
  }
  if (filesRead) *filesRead = files;
  return wrong;
}

// A small tree of rooms made by a test: each file with its text.
class SourceTree {
 public:
  void add(const QString& path, const QString& text) {
    const QString full = m_dir.filePath(path);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  QString root() const { return m_dir.path(); }

 private:
  QTemporaryDir m_dir;
};

TEST(IncludeFloors, EveryFormOfAWrongIncludeIsFound) {
  const FloorPlan plan = readFloorPlan();
  ASSERT_FALSE(plan.rooms.isEmpty());
  struct Case {
    const char* name;
    const char* file;
    const char* text;
  };
  // The headers the cases reach for.
  const auto base = [](SourceTree& tree) {
    tree.add(QStringLiteral("library_window/song_grid.h"), QStringLiteral("#pragma once\n"));
    tree.add(QStringLiteral("library_window/frm_song_grid.h"), QStringLiteral("#pragma once\n"));
    tree.add(QStringLiteral("cue_sheets/viewer_window.h"), QStringLiteral("#pragma once\n"));
    tree.add(QStringLiteral("cue_sheets/cue_sheet_state.h"), QStringLiteral("#pragma once\n"));
    tree.add(QStringLiteral("cue_sheets/cue_sheet_services.h"),
             QStringLiteral("#pragma once\n#include \"cue_sheets/cue_sheet_state.h\"\n"
                            "#include \"viewer_window.h\"\n"));
    tree.add(QStringLiteral("online/ftp_list.h"), QStringLiteral("#pragma once\n"));
    tree.add(QStringLiteral("online/online_services.h"), QStringLiteral("#pragma once\n#include \"ftp_list.h\"\n"));
    tree.add(QStringLiteral("online/online_state.h"),
             QStringLiteral("#pragma once\n#include \"online/online_services.h\"\n"));
    tree.add(QStringLiteral("player/player_state.h"), QStringLiteral("#pragma once\n"));
    tree.add(QStringLiteral("frame/trace_log.h"), QStringLiteral("#pragma once\n"));
  };
  const Case cases[] = {
      {"angle brackets", "player/playback.cpp", "#include <library_window/frm_song_grid.h>\n"},
      {"angle brackets, spaced", "player/playback.cpp", "  #  include<library_window/song_grid.h>\n"},
      {"a relative path", "player/playback.cpp", "#include \"../library_window/song_grid.h\"\n"},
      {"a relative path below the room", "player/sub/step.cpp", "#include \"../../library_window/song_grid.h\"\n"},
      {"a sibling's own header", "player/playback.cpp", "#include \"cue_sheets/viewer_window.h\"\n"},
      {"through a services header", "player/playback.cpp", "#include \"cue_sheets/cue_sheet_services.h\"\n"},
      {"through a state header's services header", "player/playback.cpp", "#include <online/online_state.h>\n"},
      {"a header beside a lower room's file", "frame/settings.cpp", "#include \"../player/player_state.h\"\n"},
  };
  for (const Case& c : cases) {
    SourceTree tree;
    base(tree);
    tree.add(QLatin1String(c.file), QStringLiteral("#include \"frame/trace_log.h\"\n") + QLatin1String(c.text));
    const QStringList wrong = wrongIncludes(plan, tree.root());
    ASSERT_EQ(wrong.size(), 1) << c.name << ":\n" << wrong.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(wrong.first().startsWith(QLatin1String(c.file) + QStringLiteral(":2: ")))
        << c.name << ": " << wrong.first().toStdString();
  }

  // The same tree without the wrong lines is clean: a header beside its file, a sibling's
  // state header, a lower room's header in either form.
  SourceTree clean;
  base(clean);
  clean.add(QStringLiteral("cue_sheets/cue_sheet_services.h"),
            QStringLiteral("#pragma once\n#include \"cue_sheet_state.h\"\n#include <frame/trace_log.h>\n"));
  clean.add(QStringLiteral("online/online_services.h"), QStringLiteral("#pragma once\n"));
  clean.add(QStringLiteral("player/playback.cpp"),
            QStringLiteral("#include \"player_state.h\"\n#include <frame/trace_log.h>\n#include <QString>\n"
                           "#include \"cue_sheets/cue_sheet_services.h\"\n#include <online/online_state.h>\n"
                           "#include \"../frame/trace_log.h\"\n"));
  const QStringList wrong = wrongIncludes(plan, clean.root());
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

TEST(IncludeFloors, NoRoomIncludesOneAboveItOrAWindowBelowTheWindows) {
  const FloorPlan plan = readFloorPlan();
  ASSERT_FALSE(plan.rooms.isEmpty());
  int files = 0;
  const QStringList wrong = wrongIncludes(plan, sourceDir(), &files);
  EXPECT_GT(files, 100);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// The playlists answer the player's notices; the player knows nothing of them.
TEST(IncludeFloors, ThePlayerIncludesNothingOfThePlaylists) {
  QStringList found;
  QDirIterator it(sourceDir() + QStringLiteral("/player"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                  QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString relative = it.next().mid(sourceDir().size() + 1);
    for (const IncludeLine& line : readIncludes(sourceDir() + QLatin1Char('/') + relative))
      if (roomOf(resolveInclude(sourceDir(), relative, line)) == QStringLiteral("playlists"))
        found << relative + QLatin1Char(':') + QString::number(line.number) + QStringLiteral(": ") + line.spelled;
  }
  EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The playback controller runs without a window: nothing it includes, nor any of our headers
// it reaches, is a Qt Widgets header.
TEST(IncludeFloors, ThePlaybackControllerIncludesNoWidgetHeader) {
  const QString widgets = QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets/");
  ASSERT_TRUE(QFileInfo::exists(widgets + QStringLiteral("QWidget"))) << widgets.toStdString();
  QStringList queue{QStringLiteral("player/playback_control.cpp"), QStringLiteral("player/playback_control.h")};
  QSet<QString> seen(queue.cbegin(), queue.cend());
  QStringList found;
  while (!queue.isEmpty()) {
    const QString file = queue.takeFirst();
    for (const IncludeLine& line : readIncludes(sourceDir() + QLatin1Char('/') + file)) {
      const QString ours = resolveInclude(sourceDir(), file, line);
      if (!ours.isEmpty() && QFileInfo::exists(sourceDir() + QLatin1Char('/') + ours)) {
        if (!seen.contains(ours)) {
          seen.insert(ours);
          queue << ours;
        }
      } else if (QFileInfo::exists(widgets + QFileInfo(line.spelled).fileName())) {
        found << file + QStringLiteral(": ") + line.spelled;
      }
    }
  }
  EXPECT_GT(seen.size(), 5);
  EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace brv
