/*
 * Opens a real song grid window over songs held in memory and lets a test click it and read its
 * rows. The fixture resets the program-wide state, the player and playlist doubles register
 * themselves as the services the grid reaches, and open() then fills the library and builds the
 * window. The click and read helpers use the window, so they need open() first. Grid rows count
 * from 1 in cell(), cellCentre() and clickCell(), but from 0 in the model beneath.
 */
#pragma once

#include "frame/frame_state.h"
#include "frame/startup_state.h"
#include "interfaces/paths.h"
#include "library/library_state.h"
#include "library_window/frm_song_grid.h"
#include "library_window/song_grid_model.h"
#include "library_window/song_grid_state.h"
#include "player/player_services.h"
#include "player/player_state.h"
#include "playlists/playlist_services.h"
#include "playlists/playlist_state.h"
#include "support/fixed_clock.h"
#include "support/scripted_message_box.h"
#include "support/service_doubles.h"
#include "support/temp_program_folder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brv::test {

// The player and the playlists as the grid reaches them, every call written to the log.
class GridPlayer final : public PlayerServices {
 public:
  // Registration is program-wide, so one instance may live at a time: the destructor sets the
  // services to null whichever object is registered.
  explicit GridPlayer(CallLog& log) : m_log(log) { setPlayerServices(this); }
  ~GridPlayer() override { setPlayerServices(nullptr); }
  void StopTrack(bool) override {}
  void hide() override {}
  bool loadTrack(const PlayerLoad& load) override {
    // The player takes the track the load names.
    playerState().gCurSong = load.song;
    playerState().gCurTrack = load.track;
    // A load is logged as file and caption with a bar between them, in the form
    // "Load(file|caption)".
    m_log.add(QStringLiteral("Load(") + load.file + QStringLiteral("|") + load.caption + u')');
    return true;
  }
  void closeRequest() override {}
  bool savePlayerSettings() override { return true; }
  void showSoundCardSettings() override {}
  void loadPlayerWindow() override {}

 private:
  CallLog& m_log;
};

// Reports an empty, hidden playlist and logs the calls that add to it or open a window; the
// remaining calls leave no trace in the log.
class GridPlaylists final : public PlaylistServices {
 public:
  explicit GridPlaylists(CallLog& log) : m_log(log) { setPlaylistServices(this); }
  ~GridPlaylists() override { setPlaylistServices(nullptr); }
  void AdjustPlaylistsForRemoval(qint32, qint32) override {}
  void RemapPlaylistTracks(qint32, const QList<qint16>&) override {}
  void PLNew() override { m_log.add(QStringLiteral("PLNew")); }
  void Add(qint32 song, qint32 track) override {
    m_log.add(QStringLiteral("Add(%1,%2)").arg(song).arg(track));
  }
  qint32 count() const override { return 0; }
  void SaveIfNeeded() override {}
  void LoadPLByID(const QString&) override {}
  void DeleteMenu() override {}
  void FillPlayListForm() override { m_log.add(QStringLiteral("FillPlayListForm")); }
  void FillPLMenu() override {}
  bool playlistWindowVisible() const override { return false; }
  void minimizePlaylistWindow() override {}
  void showPlaylistWindow() override { m_log.add(QStringLiteral("showPlaylistWindow")); }
  void closePlaylistWindow() override {}
  void showBreakTimer() override { m_log.add(QStringLiteral("showBreakTimer")); }
  void setPlaylistWindowKind(bool) override {}
  void loadPlaylistWindow() override {}
  void createPlayList() override {}
  void loadPlaylistFileDialog() override {}
  QFont playlistFont() const override { return {}; }
  void setPlaylistFont(const QFont&) override {}

 private:
  CallLog& m_log;
};

// A song of the test library: one track per description, files not created.
inline SongRecord gridSong(const QString& title, const QString& type = QStringLiteral("SC"),
                           const QStringList& tracks = {QStringLiteral("Called")}) {
  SongRecord song;
  song.Title = title;
  song.SongType = type;
  for (const QString& description : tracks) {
    TrackRecord track;
    track.Description = description;
    // Title and description together make the path, so "Bravo" with the track "Called" gets
    // c:\MP3\Bravo-Called.mp3. Two songs of the same title would share their paths.
    track.FileName = QStringLiteral("c:\\MP3\\") + title + u'-' + description + QStringLiteral(".mp3");
    song.Tracks.push_back(track);
  }
  return song;
}

// A library grid window over a library the test makes, with every service doubled.
class SongGridTest : public ::testing::Test {
 protected:
  // The doubles are built before this body runs, and the resets then clear what an earlier test
  // left in the shared state. The type filters are switched on last, after resetStartupState(), so
  // that a test starts with these types shown.
  SongGridTest() : cueSheets(log), player(log), playlists(log) {
    resetLibraryState();
    resetSongGridState();
    resetStartupState();
    resetPlayerState();
    resetPlaylistState();
    for (const QString& key : kTypeFilterKeys) startupState().gTypeFilter[key] = true;
  }

  // Puts the songs into the library and builds the grid window over them.
  void open(std::vector<SongRecord> songs) {
    LibraryState& lib = libraryState();
    // Emptiness is read before the move below, which leaves the vector without dependable
    // contents.
    lib.gLibraryEmpty = songs.empty();
    lib.gSongs = std::move(songs);
    grid = std::make_unique<frmSongGrid>();
    grid->resize(700, 500);
    grid->show();
    grid->InitGrid();
    // Pending show and layout events run here, so that the positions the click helpers compute
    // match what is on screen.
    QApplication::processEvents();
  }

  // The titles of the rows in grid order.
  QStringList titles() const {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      out.append(grid->model()->data(grid->model()->index(r, kColTitle)).toString());
    return out;
  }
  // Takes a grid row, so cell(1, col) reads model row 0.
  QString cell(int row, int col) const {
    return grid->model()->data(grid->model()->index(row - 1, col)).toString();
  }
  QPoint cellCentre(int row, int col) const {
    // The rectangle is in viewport coordinates, which is why clicks go to the viewport and not to
    // the table itself. A row scrolled out of view has its centre outside it.
    return grid->Grid->visualRect(grid->model()->index(row - 1, col)).center();
  }
  void clickCell(int row, int col, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(grid->Grid->viewport(), Qt::LeftButton, mods, cellCentre(row, col));
  }
  void clickHeading(int col, Qt::KeyboardModifiers mods = {}) {
    QHeaderView* header = grid->Grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, mods, at);
  }
  // Writes an empty file where a song's track (or any stored path) points.
  void makeFile(const QString& stored) {
    const QString local = localPathOf(stored);
    QDir().mkpath(QFileInfo(local).absolutePath());
    QFile file(local);
    // A failed assertion leaves this helper but not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  static QString localPathOf(const QString& stored) { return localPath(stored); }

  TempProgramFolder folder;
  ScriptedMessageBoxes msgs;
  FixedClock clockDouble;
  // The log stands before the doubles because they keep references to it: members are built in
  // this order and destroyed in reverse.
  CallLog log;
  CueSheetsDouble cueSheets;
  GridPlayer player;
  GridPlaylists playlists;
  // Declared last so that the window is destroyed first, while the services and the log still
  // exist.
  std::unique_ptr<frmSongGrid> grid;
};

}  // namespace brv::test
