// Times the library grid with a full library: a refill with its sort, a type filter, one
// type-ahead key and a move of the selection by one row, on the real window.
#include "bench/bench_timing.h"
#include "frame/startup_state.h"
#include "library/grid_fill.h"
#include "library/library_state.h"
#include "library_window/frm_song_grid.h"
#include "library_window/song_grid_model.h"
#include "library_window/song_grid_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <cstdio>
#include <functional>

namespace {

using namespace brv;

// The same library every run: titles, labels, artists and types spread like a real one.
std::vector<SongRecord> makeLibrary(int count) {
  static const char* types[] = {"SC", "HD", "RD", "Clog", "Contra", ""};
  static const char* words[] = {"Swing", "Alabama", "Sweet", "Moon", "River", "Dance",
                                "Walk", "Heart", "Texas", "Blue", "Lady", "Road"};
  std::vector<SongRecord> songs(static_cast<size_t>(count));
  quint32 seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int i = 0; i < count; ++i) {
    SongRecord& s = songs[static_cast<size_t>(i)];
    s.Title = QString::fromLatin1(words[next() % 12]) + u' ' + QString::fromLatin1(words[next() % 12]) +
              u' ' + QString::number(next() % 1000);
    s.PartNo = QStringLiteral("RB %1").arg(next() % 5000);
    s.ArtistLast = QString::fromLatin1(words[next() % 12]);
    s.ArtistFirst = QString::fromLatin1(words[next() % 12]);
    s.SongType = QString::fromLatin1(types[next() % 6]);
    s.BPM = static_cast<qint16>(next() % 3 == 0 ? 0 : 110 + next() % 30);
    s.LastUsed = next() % 2 == 0 ? 0 : 46000 + next() % 1000;
    if (next() % 4 == 0) s.CueSheet = QStringLiteral("/sheets/x.txt");
    TrackRecord t;
    t.Description = QStringLiteral("Called");
    s.Tracks = {t, t};
  }
  return songs;
}

using bench::timeMs;

void key(QWidget* target, int code, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::printf("%8s %14s %14s %14s %14s %14s %14s\n", "songs", "RefreshGrid", "BPM sort",
              "type filter", "type-ahead", "row move", "repaint");
  for (int count : {1000, 10000, 32767}) {
    resetLibraryState();
    resetSongGridState();
    resetStartupState();
    for (const QString& k : kTypeFilterKeys) startupState().gTypeFilter[k] = true;
    libraryState().gSongs = makeLibrary(count);
    libraryState().gLibraryEmpty = false;

    frmSongGrid grid;
    grid.resize(900, 700);
    grid.show();
    grid.InitGrid();
    app.processEvents();

    const double refresh = timeMs([&] { grid.RefreshGrid(); });
    const double sort = timeMs([&] { grid.SortGrid(kColBPM); });
    grid.chkShowAll->click();
    const double filter = timeMs([&] { grid.chkHD->click(); });
    grid.Grid->setFocus();
    grid.MarkActiveColumn(kColTitle);
    const double search = timeMs([&] { key(grid.Grid, Qt::Key_R, QStringLiteral("r")); });
    // The move itself (current row, highlight, side panel), then the repaint it asks for.
    const double move = timeMs([&] { key(grid.Grid, Qt::Key_Down); });
    const double paint = timeMs([&] { grid.Grid->viewport()->repaint(); });
    std::printf("%8d %11.2f ms %11.2f ms %11.2f ms %11.3f ms %11.3f ms %11.3f ms\n", count,
                refresh, sort, filter, search, move, paint);
  }
  return 0;
}
