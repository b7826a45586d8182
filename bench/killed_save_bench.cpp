// Saves of a large library killed with SIGKILL, each followed by what the next start-up does
// with the files a crash left (the library's clean-up and start-up copy, then the removal of
// other leftovers). Prints the program folder's size before and after, and what was left.
//
//   killed_save_bench [KILLS [SONGS [FOLDER]]]     default 100 kills, 32,000 songs, a new
//                                                  folder under the current one
//
// Two rounds of KILLS kills each: "aimed" kills land inside the write of library.kel (after a
// chosen piece of it, through the file layer's step watcher); "timed" kills come from outside
// after a random delay within the time a whole save takes, so they land anywhere in it (the
// second name, the write, its flush, the renames, lastused.kel). Each save changes a title, so
// the library written always differs from the one on disk.

#include "app/program_links.h"
#include "frame/frame_state.h"
#include "frame/unfinished_writes.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "library/data_operations.h"
#include "library/library_file.h"
#include "library/library_hooks.h"
#include "library/library_state.h"

#include "bench_library.h"
#include "bench_timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace brv;

namespace {

class OkBoxes final : public MessageBoxes {
 public:
  MsgResult show(const MsgRequest&) override {
    ++shown;
    return MsgResult::Ok;
  }
  int shown = 0;
};

// The bytes the folder's files hold, a file with two names (lib.tmp during a save) once.
qint64 folderBytes(const QString& folder) {
  qint64 total = 0;
  std::set<std::pair<dev_t, ino_t>> seen;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    struct stat st {};
    if (::lstat(QFile::encodeName(it.next()).constData(), &st) == 0 && seen.insert({st.st_dev, st.st_ino}).second) {
      total += st.st_size;
    }
  }
  return total;
}

int pieceToKillAt = 0;
void killAtPiece(WriteStep step, const QByteArray& path) {
  if (step == WriteStep::Writing && path.contains("/library.kel.brvsave-") && --pieceToKillAt <= 0) ::raise(SIGKILL);
}

// One save in a child process, killed as the round says; true when the kill came before the
// save ended.
bool killedSave(bool aimed, int pieces, double saveMs, int n, QRandomGenerator& random) {
  const int piece = 1 + static_cast<int>(random.bounded(std::max(1, pieces - 1)));
  const double delayMs = random.bounded(saveMs);
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    libraryState().gSongs[static_cast<size_t>(n) % libraryState().gSongs.size()].Title += QStringLiteral(" x");
    if (aimed) {
      pieceToKillAt = piece;
      setWriteStepWatcher(killAtPiece);
    }
    SaveData(frameState().gDataFile);
    std::_Exit(0);
  }
  if (!aimed) {
    const timespec wait{static_cast<time_t>(delayMs / 1000), static_cast<long>(std::fmod(delayMs, 1000.0) * 1e6)};
    ::nanosleep(&wait, nullptr);
    ::kill(child, SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status);
}

struct Left {
  int temporaries = 0;
  int libTmp = 0;
  int keptCopies = 0;
};

Left whatIsLeft(const QString& folder) {
  Left left;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (name.contains(QLatin1String(".brvsave-"))) ++left.temporaries;
    if (name == QLatin1String("lib.tmp")) ++left.libTmp;
    if (name.startsWith(QLatin1String("lib-")) && name.endsWith(QLatin1String(".kel"))) ++left.keptCopies;
  }
  return left;
}

void round(const char* name, bool aimed, int kills, qint64 librarySize, double saveMs, OkBoxes& boxes) {
  const QString folder = QFileInfo(frameState().gDataFile).absolutePath();
  const qint64 before = folderBytes(folder);
  QRandomGenerator random(aimed ? 7 : 11);
  const int pieces = static_cast<int>((librarySize + (1 << 20) - 1) >> 20);
  int killed = 0;
  int leftoversBeforeStart = 0;
  int maxLeftoverAfterStart = 0;
  qint64 largest = before;
  const int boxesBefore = boxes.shown;
  double startMs = 0;
  for (int n = 0; n < kills; ++n) {
    killed += killedSave(aimed, pieces, saveMs, n, random) ? 1 : 0;
    const Left atKill = whatIsLeft(folder);
    leftoversBeforeStart += atKill.temporaries;
    largest = std::max(largest, folderBytes(folder));
    startMs += bench::timeMs([] {
      resetLibraryState();
      AutoBackup(frameState().gDataFile);
      removeUnfinishedWrites();
      DataFileRead(frameState().gDataFile);
    });
    const Left afterStart = whatIsLeft(folder);
    maxLeftoverAfterStart = std::max(maxLeftoverAfterStart, afterStart.temporaries + afterStart.libTmp);
  }
  const qint64 after = folderBytes(folder);
  const Left end = whatIsLeft(folder);
  std::printf("%s: %d saves, %d killed before they ended\n", name, kills, killed);
  std::printf("  folder before %.1f MB, after the last start %.1f MB: %+.2f MB = %+.2f libraries "
              "(largest between a kill and its start %.1f MB)\n",
              before / 1e6, after / 1e6, (after - before) / 1e6, double(after - before) / double(librarySize),
              largest / 1e6);
  std::printf("  temporary files found after the kills %d, left after the starts at most %d; "
              "kept copies of crashed saves now %d; notices shown %d; start-up %.0f ms on average\n",
              leftoversBeforeStart, maxLeftoverAfterStart, end.keptCopies, boxes.shown - boxesBefore,
              startMs / kills);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  installProgramLinks();
  const int kills = argc > 1 ? std::atoi(argv[1]) : 100;
  const int songs = argc > 2 ? std::atoi(argv[2]) : 32000;
  QTemporaryDir made(QDir::currentPath() + QStringLiteral("/killed_save_bench-XXXXXX"));
  const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : made.path();
  QDir().mkpath(folder);
  resetFrameState(folder);
  OkBoxes boxes;
  setMessageBoxes(&boxes);
  LibraryViewStandIn view;
  setLibraryView(&view);

  libraryState().gSongs = bench::makeLibrary(songs);
  libraryState().gLibraryEmpty = false;
  const double saveMs = bench::timeMs([] { SaveData(frameState().gDataFile); });
  const qint64 librarySize = QFileInfo(frameState().gDataFile).size();
  AutoBackup(frameState().gDataFile);
  std::printf("%d songs, library.kel %.1f MB, one save %.0f ms, in %s\n", songs, librarySize / 1e6, saveMs,
              qPrintable(folder));
  round("aimed into the write", true, kills, librarySize, saveMs, boxes);
  round("timed anywhere in the save", false, kills, librarySize, saveMs, boxes);
  setLibraryView(nullptr);
  setMessageBoxes(nullptr);
  return 0;
}
