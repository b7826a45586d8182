// Times what a caller waits for at start: from the exec of the program to the first paint of
// its main window on an X display, and to the end of start-up (the grid filled and every
// window of the start shown and painted), against a bare Qt Widgets main window built beside this
// benchmark (bare_window), each started as a child process:
//   - the bare window at 800 x 600 pixels, and at the place each case paints its main window
//     (maximized by default, so that the yardstick paints as many pixels as the program),
//   - an empty library, without LibreOffice on the PATH, at a later start of a program folder,
//   - an empty library with LibreOffice, at the first start of a program folder,
//   - an empty library with LibreOffice, at a later start of the same folder,
//   - a library of 32,767 songs with LibreOffice, at a later start.
// Each figure is the median of several starts, the cases taking turns so that a change in the
// machine's load falls on all of them. The child reports its paint and its end of start-up
// (BRV_REPORT_FIRST_PAINT) with its CPU time and the shared objects it has loaded; one more start of each case under
// LD_DEBUG=statistics counts the relocations the dynamic linker made before main. Each start
// has its own home folder; the program is then closed as the session's end closes it.
//
// The display is $DISPLAY, or a virtual one this benchmark starts (Xvfb) when there is none.
// A client of its own stays connected to the display for the whole run, as a desktop's other
// programs do: an X server left with no client resets itself, and the start that came next
// would wait for that reset.
//
//   startup_bench [STARTS]      STARTS per case, 31 unless told

#include "frame/frame_state.h"
#include "library/data_operations.h"
#include "library/library_state.h"

#include "bench/bench_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

using namespace brv;

namespace {

struct Start {
  double wallMs = -1;  // exec to the painted window
  double cpuMs = -1;
  double finishedWallMs = -1;  // exec to the end of start-up
  double finishedCpuMs = -1;
  int objects = -1;
  QString geometry;  // where the window painted, "WxH+X+Y"
};

long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void copyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::copy(file, target);
  }
}

// Where one case starts: the program folder (empty for the bare window), its own home, and
// the PATH it sees.
struct Place {
  QString program;
  QStringList arguments;
  QString folder;
  QString home;
  QString path;
};

QProcessEnvironment environmentFor(const Place& place, const QString& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("BRV_REPORT_FIRST_PAINT"), QStringLiteral("1"));
  if (!place.folder.isEmpty()) env.insert(QStringLiteral("BRV_PROGRAM_FOLDER"), place.folder);
  env.insert(QStringLiteral("HOME"), place.home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), place.home + QStringLiteral("/.config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), place.home + QStringLiteral("/.local/share"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), place.home + QStringLiteral("/.cache"));
  env.insert(QStringLiteral("PATH"), place.path);
  return env;
}

// Closes a started child as the session's end does, and waits until it has gone.
void closeChild(QProcess& child) {
  if (child.state() == QProcess::NotRunning) return;
  ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
  if (!child.waitForFinished(60000)) {
    child.kill();
    child.waitForFinished(10000);
  }
}

// One start; wallMs stays negative when the window never painted or start-up never ended.
Start startOnce(const Place& place, const QString& display, QString* linkerStats = nullptr) {
  QProcess child;
  QProcessEnvironment env = environmentFor(place, display);
  if (linkerStats) env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("statistics"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::SeparateChannels);
  Start start;
  const long long spawned = monotonicNs();
  child.start(place.program, place.arguments);
  if (!child.waitForStarted(30000)) return start;
  QByteArray lines;
  while (lines.count('\n') < 2 && child.waitForReadyRead(60000)) lines += child.readAllStandardOutput();
  for (const QByteArray& line : lines.split('\n')) {
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() < 4) continue;
    const double wall = static_cast<double>(words[1].toLongLong() - spawned) / 1e6;
    const double cpu = static_cast<double>(words[2].toLongLong()) / 1e6;
    if (words[0] == "first-paint") {
      start.wallMs = wall;
      start.cpuMs = cpu;
      start.objects = words[3].toInt();
      if (words.size() > 4) start.geometry = QString::fromLatin1(words[4]);
    } else if (words[0] == "start-up-finished") {
      start.finishedWallMs = wall;
      start.finishedCpuMs = cpu;
    }
  }
  if (start.finishedWallMs < 0) start.wallMs = -1;
  closeChild(child);
  if (linkerStats) *linkerStats = QString::fromLocal8Bit(child.readAllStandardError());
  return start;
}

// The relocations the dynamic linker made for the process itself before main: its first
// statistics block, not those of the programs it starts.
int relocationsAtStart(const Place& place, const QString& display) {
  QString stats;
  if (startOnce(place, display, &stats).wallMs < 0) return -1;
  static const QRegularExpression line(QStringLiteral("^\\s*(\\d+):\\s+number of relocations: (\\d+)"),
                                       QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = line.match(stats);
  return m.hasMatch() ? m.captured(2).toInt() : -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

// A virtual X display for a machine without one; stopped with the benchmark.
class VirtualDisplay {
 public:
  ~VirtualDisplay() {
    if (m_server.state() != QProcess::NotRunning) {
      m_server.terminate();
      m_server.waitForFinished(5000);
    }
  }
  QString start() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return {};
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")});
    QByteArray number;
    while (!number.contains('\n') && m_server.waitForReadyRead(10000)) number += m_server.readAllStandardOutput();
    number = number.trimmed();
    return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
  }

 private:
  QProcess m_server;
};

// Keeps a connection to the display open until it is destroyed.
class DisplayHold {
 public:
  DisplayHold(const QString& holder, const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_client.setProcessEnvironment(env);
    m_client.start(holder, {QStringLiteral("--hold")});
    QByteArray said;
    while (!said.contains('\n') && m_client.waitForReadyRead(30000)) said += m_client.readAllStandardOutput();
  }
  ~DisplayHold() {
    if (m_client.state() == QProcess::NotRunning) return;
    m_client.terminate();
    if (!m_client.waitForFinished(10000)) m_client.kill();
    m_client.waitForFinished(10000);
  }

 private:
  QProcess m_client;
};

struct Case {
  const char* name;
  std::function<Place()> place;  // a fresh place for each start, or the same one
  std::vector<Start> starts;
  int relocations = -1;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int starts = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 31;
  const QDir benchDir(QCoreApplication::applicationDirPath());
  const QString program = benchDir.filePath(QStringLiteral("../program/brevanto"));
  const QString bare = benchDir.filePath(QStringLiteral("bare_window"));
  const QString shipped = benchDir.filePath(QStringLiteral("../program/default"));
  if (!QFileInfo(program).isExecutable() || !QFileInfo(bare).isExecutable() || !QFileInfo(shipped).isDir()) {
    std::fprintf(stderr, "build the program and bare_window first (cmake --build build --target startup_bench)\n");
    return 2;
  }

  VirtualDisplay virtualDisplay;
  QString display = qEnvironmentVariable("DISPLAY");
  if (display.isEmpty()) display = virtualDisplay.start();
  if (display.isEmpty()) {
    std::fprintf(stderr, "no X display: set DISPLAY or install Xvfb\n");
    return 2;
  }
  const DisplayHold hold(bare, display);

  const QString withOffice = qEnvironmentVariable("PATH");
  if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
    std::printf("note: soffice is not on the PATH; the LibreOffice rows start without it\n");
  QTemporaryDir work;
  QTemporaryDir emptyBin;
  int made = 0;
  // A program folder holding only the shipped defaults: the library is empty.
  auto freshPlace = [&](const QString& path) {
    const QString root = work.filePath(QString::number(++made));
    const QString folder = root + QStringLiteral("/program");
    copyTree(shipped, folder + QStringLiteral("/default"));
    QDir().mkpath(root + QStringLiteral("/home"));
    return Place{program, {}, folder, root + QStringLiteral("/home"), path};
  };

  const QString bareHome = work.filePath(QStringLiteral("bare-home"));
  QDir().mkpath(bareHome);
  const Place barePlace{bare, {}, QString(), bareHome, withOffice};
  const Place laterPlace = freshPlace(withOffice);
  startOnce(laterPlace, display);  // what a first start keeps (the office version) is in place
  // Without LibreOffice a later start differs from one with it only in the office suite's
  // look-up, which finds no version to keep and so runs at every start.
  const Place noOfficePlace = freshPlace(emptyBin.path());
  startOnce(noOfficePlace, display);

  // The largest library the program holds, started once so that its start-up copy is made.
  const Place bigPlace = freshPlace(withOffice);
  resetFrameState(bigPlace.folder);
  resetLibraryState();
  libraryState().gSongs = bench::makeLibrary(kMaxSongs);
  libraryState().gLibraryEmpty = false;
  SaveData(frameState().gDataFile);
  resetLibraryState();
  startOnce(bigPlace, display);

  std::vector<Case> programCases = {
      {"empty library, no LibreOffice, later start", [&] { return noOfficePlace; }, {}},
      {"empty library, first start of a folder", [&] { return freshPlace(withOffice); }, {}},
      {"empty library, later start", [&] { return laterPlace; }, {}},
      {"32,767 songs, later start", [&] { return bigPlace; }, {}},
  };
  // The bare window at 800 x 600, and at each place where a case paints its main window.
  std::vector<Case> cases = {{"bare Qt Widgets main window, 800 x 600", [&] { return barePlace; }, {}}};
  std::vector<QByteArray> names;  // the cases keep pointers into these
  names.reserve(programCases.size());
  std::vector<size_t> yardstick;  // for each case of the program, the bare case of its size
  for (Case& c : programCases) {
    const QString geometry = startOnce(c.place(), display).geometry;
    size_t found = 0;
    for (size_t i = 1; i < cases.size(); ++i)
      if (cases[i].place().arguments.value(1) == geometry) found = i;
    if (!found && !geometry.isEmpty()) {
      names.push_back("bare window at " + geometry.toLatin1());
      Place sized = barePlace;
      sized.arguments = {QStringLiteral("--geometry"), geometry};
      cases.push_back({names.back().constData(), [sized] { return sized; }, {}});
      found = cases.size() - 1;
    }
    yardstick.push_back(found);
  }
  const size_t bareCases = cases.size();
  for (Case& c : programCases) cases.push_back(std::move(c));
  for (int i = 0; i < starts; ++i) {
    for (Case& c : cases) c.starts.push_back(startOnce(c.place(), display));
  }
  for (Case& c : cases) c.relocations = relocationsAtStart(c.place(), display);

  for (const Case& c : cases) {
    if (std::any_of(c.starts.begin(), c.starts.end(), [](const Start& s) { return s.wallMs < 0; })) {
      std::fprintf(stderr, "a start of \"%s\" never painted its window or never finished\n", c.name);
      return 1;
    }
  }
  auto medianOf = [](const Case& c, double Start::*field) {
    std::vector<double> v;
    for (const Start& s : c.starts) v.push_back(s.*field);
    return median(v);
  };
  const double smallBareMs = medianOf(cases[0], &Start::wallMs);
  std::printf("exec to the first paint of the main window, and to the end of start-up, on %s, median of %d starts\n",
              qPrintable(display), starts);
  std::printf("x bare: against the bare window at the place the case painted; x 800: against the 800 x 600 one;\n"
              "paired: the median of each round's ratio to the bare window started just before it in that round,\n"
              "which a change in the machine's speed during the run moves less\n");
  std::printf("  %-48s %42s   %26s\n", "", "------------ first paint ------------", "---- start-up done ----");
  std::printf("  %-48s %9s %7s %7s %7s %8s   %9s %7s %8s %8s %12s\n", "", "wall ms", "x bare", "paired", "x 800",
              "cpu ms", "wall ms", "x bare", "cpu ms", "objects", "relocations");
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Case& bareCase = i < bareCases ? c : cases[yardstick[i - bareCases]];
    const double bareMs = medianOf(bareCase, &Start::wallMs);
    std::vector<double> paired;
    for (size_t r = 0; r < c.starts.size(); ++r) paired.push_back(c.starts[r].wallMs / bareCase.starts[r].wallMs);
    const double wall = medianOf(c, &Start::wallMs);
    const double done = medianOf(c, &Start::finishedWallMs);
    std::printf("  %-48s %9.1f %7.2f %7.2f %7.2f %8.1f   %9.1f %7.2f %8.1f %8d %12d\n", c.name, wall, wall / bareMs,
                median(paired), wall / smallBareMs, medianOf(c, &Start::cpuMs), done, done / bareMs,
                medianOf(c, &Start::finishedCpuMs), c.starts.back().objects, c.relocations);
  }
  double load[3] = {};
  if (getloadavg(load, 3) == 3) std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  return 0;
}
