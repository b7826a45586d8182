/*
 * Connects the rest of the program to the one library grid window. Requests arrive by three
 * routes: the free functions, the view that the library store calls, and the services used by
 * start-up and the main window. Code that needs the grid looks it up at the moment of the call and
 * does nothing, or answers empty or 0, while there is none. The services' load has to run first,
 * since it creates the window, registers the view and installs the player's BPM hook.
 */
#include "library_window/song_grid.h"

#include "frame/startup_state.h"
#include "library/library_hooks.h"
#include "library/library_state.h"
#include "library_window/frm_shell.h"
#include "library_window/frm_song_grid.h"
#include "library_window/song_grid_model.h"
#include "library_window/song_grid_rows.h"
#include "library_window/song_grid_services.h"
#include "library_window/song_grid_state.h"
#include "player/player_neighbours.h"

#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace brv {
namespace {

// What the library store asks of the grid window.
class GridLibraryView final : public LibraryView {
 public:
  int currentRow() const override { return gridCurrentRow(); }
  QString songIndexText(int row) const override {
    frmSongGrid* grid = songGridWindow();
    return grid ? grid->indexText(row) : QString();
  }
  // The refill has to stay between beginRemoval and endRemoval, and endRemoval gets the row once
  // the rows have been rebuilt. The first argument is not used.
  void refillAfterRemoval(int, int row) override {
    frmSongGrid* grid = songGridWindow();
    if (!grid) return;
    grid->beginRemoval();
    grid->RefreshGrid();
    grid->endRemoval(row);
  }
  void setLibraryItemsEnabled(bool enabled) override {
    if (frmShell* shell = shellWindow()) shell->setDataControlsEnabled(enabled);
  }
  void setSongCountLabels(const QString& total, const QString& shown) override {
    if (frmSongGrid* grid = songGridWindow()) {
      grid->lblSongCountLabel->setText(total);
      grid->lblFilteredSongsLabel->setText(shown);
    }
  }
  // Read from the shared grid state, so it needs no window.
  int shownCount() const override { return songGridState().gShownCount; }
  // close() sends the shell a close event, which it can act on or refuse; the window is not
  // destroyed here.
  void unloadMainWindow() override {
    if (frmShell* shell = shellWindow()) shell->close();
  }
};

// What start-up and the main window ask of the grid window.
class GridWindowServices final : public SongGridServices {
 public:
  void load(QMdiArea* area) override {
    // A second call changes nothing while the sub-window exists, so the signals are not connected
    // twice.
    if (m_window) return;
    auto* grid = new frmSongGrid;
    // The MDI area wraps the grid in a sub-window and owns both from here on.
    m_window = area->addSubWindow(grid);
    // Qt deletes such a sub-window on closing by default. With the attribute off, closing only
    // hides it, and show() can bring the same grid back with its contents.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->setWindowTitle(grid->windowTitle());
    m_window->setMinimumSize(m_window->minimumSizeHint());
    m_window->hide();
    // The grid is also the connection's context, so the connection ends with it. The shell is
    // looked up when the signal arrives, because it may not exist at either time.
    QObject::connect(grid, &frmSongGrid::addToPlaylistEnabled, grid, [](bool enabled) {
      if (frmShell* shell = shellWindow()) shell->setAddToPlaylistEnabled(enabled);
    });
    QObject::connect(grid, &frmSongGrid::contextMenuRequested, grid, [](const QPoint& at) {
      if (frmShell* shell = shellWindow()) shell->gridMenu()->popup(at);
    });
    // The view is a member of the static services object, so the pointer stays good even if the
    // window goes.
    setLibraryView(&m_view);
    // A BPM the player measured shows in the song's row; the record keeps its own.
    playerNeighbours().showGridBpm = [](qint16 row, const QString& text) {
      // songRowOf turns the player's grid row into a model row. The text is laid over the cell,
      // and setCellText ignores a row that shows no song.
      if (frmSongGrid* window = songGridWindow())
        window->model()->setCellText(songRowOf(row), kColBPM, text);
    };
  }

  void InitGrid() override {
    if (frmSongGrid* grid = songGridWindow()) grid->InitGrid();
  }

  void show() override {
    if (m_window) m_window->show();
  }

  QString currentIndexText() const override {
    frmSongGrid* grid = songGridWindow();
    return grid ? grid->indexText(grid->currentRow()) : QString();
  }

  void ClickAddtoPlayList() override {
    if (frmSongGrid* grid = songGridWindow()) grid->ClickAddtoPlayList();
  }

  void refillAfterClearingDates() override {
    frmSongGrid* grid = songGridWindow();
    if (!grid) return;
    // The first song row must become the current one before ReListSong, which fills the side panel
    // from the current row.
    grid->RowDarken(1);
    grid->ReListSong();
  }

  QFont bodyFont() const override {
    frmSongGrid* grid = songGridWindow();
    return grid ? grid->Grid->font() : QFont();
  }
  void setBodyFont(const QFont& font) override {
    if (frmSongGrid* grid = songGridWindow()) grid->Grid->setFont(font);
  }
  QFont headerFont() const override {
    frmSongGrid* grid = songGridWindow();
    return grid ? grid->Grid->horizontalHeader()->font() : QFont();
  }
  void setHeaderFont(const QFont& font) override {
    if (frmSongGrid* grid = songGridWindow()) grid->Grid->horizontalHeader()->setFont(font);
  }

 private:
  // Becomes null by itself when Qt deletes the sub-window, which is what load and show test.
  QPointer<QMdiSubWindow> m_window;
  GridLibraryView m_view;
};

}  // namespace

void ReListSong() {
  if (frmSongGrid* grid = songGridWindow()) grid->ReListSong();
}

qint16 FindGridRow(qint32 song) {
  frmSongGrid* grid = songGridWindow();
  return grid ? static_cast<qint16>(grid->FindGridRow(song)) : 0;
}

void RedrawGridSong(qint32 song) {
  if (frmSongGrid* grid = songGridWindow()) grid->redrawSong(song);
}

void RowDarken(int row) {
  if (frmSongGrid* grid = songGridWindow()) grid->RowDarken(row);
}

int gridCurrentRow() {
  frmSongGrid* grid = songGridWindow();
  return grid ? grid->currentRow() : 0;
}

QList<QStringList> gridVisibleRows() {
  frmSongGrid* grid = songGridWindow();
  return grid ? grid->visibleRows() : QList<QStringList>();
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
SongGridServices& programSongGridServices() {
  static GridWindowServices services;
  return services;
}

}  // namespace brv
