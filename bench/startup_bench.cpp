// Times the program's start-up, from the splash window to the shown main window, in fresh
// processes on Qt's offscreen platform:
//   - with an empty library, without LibreOffice on the PATH,
//   - with an empty library and LibreOffice, at the first start of a program folder,
//   - with an empty library and LibreOffice, at a later start of the same folder,
//   - with a library of 32,767 songs and LibreOffice, at a later start.
// Each figure is the median of several starts; each start runs in its own process, with its
// own home folder, so nothing of one start leaks into the next.
//
//   startup_bench [STARTS]      STARTS per case, 7 unless told
//   startup_bench --once FOLDER (internal) one start in FOLDER; prints its time in ms

#include "app/startup.h"
#include "frame/frame_state.h"
#include "library/data_operations.h"
#include "library/library_state.h"
#include "library_window/frm_shell.h"
#include "playlists/playlists.h"

#include "bench/bench_library.h"
#include "bench/bench_timing.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace brv;

namespace {

int startOnce(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brevanto"));
  resetFrameState(QString::fromLocal8Bit(argv[2]));
  installPlaylistServices();
  std::unique_ptr<frmShell> shell;
  const double ms = bench::timeMs([&] { shell.reset(runStartup()); });
  if (!shell) return 1;
  std::printf("%.3f\n", ms);
  return 0;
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

// One start in its own process; negative when it failed.
double startIn(const QString& folder, const QString& home, const QString& path) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
  env.insert(QStringLiteral("PATH"), path);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once"), folder});
  if (!child.waitForFinished(120000) || child.exitCode() != 0) return -1;
  bool ok = false;
  const double ms = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble(&ok);
  return ok ? ms : -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && QByteArray(argv[1]) == "--once") return startOnce(argc, argv);
  QCoreApplication app(argc, argv);
  const int starts = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
  const QString shipped =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../program/default"));
  if (!QFileInfo(shipped).isDir()) {
    std::fprintf(stderr, "no shipped defaults in %s: build the program first\n", qPrintable(shipped));
    return 2;
  }
  const QString withOffice = qEnvironmentVariable("PATH");
  if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
    std::printf("note: soffice is not on the PATH; the LibreOffice rows start without it\n");
  QTemporaryDir emptyBin;

  // A fresh program folder holding only the shipped defaults: the library is empty.
  auto freshFolder = [&](QTemporaryDir& dir) {
    const QString folder = dir.filePath(QStringLiteral("program"));
    copyTree(shipped, folder + QStringLiteral("/default"));
    QDir().mkpath(dir.filePath(QStringLiteral("home")));
    return folder;
  };

  // A folder with the largest library the program holds, started once so that what a start
  // keeps (the office version) is in place.
  QTemporaryDir big;
  const QString bigFolder = freshFolder(big);
  const QString bigHome = big.filePath(QStringLiteral("home"));
  resetFrameState(bigFolder);
  resetLibraryState();
  libraryState().gSongs = bench::makeLibrary(kMaxSongs);
  libraryState().gLibraryEmpty = false;
  SaveData(frameState().gDataFile);
  resetLibraryState();
  startIn(bigFolder, bigHome, withOffice);

  std::vector<double> none, first, later, large;
  for (int i = 0; i < starts; ++i) {
    large.push_back(startIn(bigFolder, bigHome, withOffice));
    QTemporaryDir a, b;
    const QString fa = freshFolder(a);
    none.push_back(startIn(fa, a.filePath(QStringLiteral("home")), emptyBin.path()));
    const QString fb = freshFolder(b);
    first.push_back(startIn(fb, b.filePath(QStringLiteral("home")), withOffice));
    later.push_back(startIn(fb, b.filePath(QStringLiteral("home")), withOffice));
  }
  auto failed = [](const std::vector<double>& v) {
    return std::any_of(v.begin(), v.end(), [](double ms) { return ms < 0; });
  };
  if (failed(none) || failed(first) || failed(later) || failed(large)) {
    std::fprintf(stderr, "a start failed\n");
    return 1;
  }
  std::printf("start-up to the shown main window (median of %d starts)\n", starts);
  std::printf("  %-58s %8.1f ms\n", "empty library, without LibreOffice on the PATH", median(none));
  std::printf("  %-58s %8.1f ms\n", "empty library, with LibreOffice, first start of a folder", median(first));
  std::printf("  %-58s %8.1f ms\n", "empty library, with LibreOffice, later start", median(later));
  std::printf("  %-58s %8.1f ms\n", "32,767 songs, with LibreOffice, later start", median(large));
  return 0;
}
