// Times the library grid with a full library: a refill with its sort, a type filter, one
// type-ahead key and a move of the selection by one row, on the real window.
#include "bench/bench_library.h"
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

using bench::makeLibrary;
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
