#pragma once

#include "interfaces/byte_io.h"
#include "library/library_state.h"
#include "player/player_state.h"
#include "playlists/play_list.h"
#include "playlists/playlist_links.h"
#include "playlists/playlist_state.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace brv::test {

// The playlist window as the logic drives it: what a user would see of it.
class ViewDouble final : public PlaylistView {
 public:
  ViewDouble() { setPlaylistView(this); }
  ~ViewDouble() override { setPlaylistView(nullptr); }
  QString caption;
  QList<PlaylistRow> rows;
  QList<RowColour> colours;
  bool cont = false, stop = false, remove = true, save = false, autoPlay = false, shown = false;
  int unloads = 0;
  void setCaption(const QString& c) override { caption = c; }
  void setRows(const QList<PlaylistRow>& r, int) override { rows = r; }
  void setRowColours(const QList<RowColour>& c) override { colours = c; }
  void setContEnabled(bool on) override { cont = on; }
  void setStopEnabled(bool on) override { stop = on; }
  void setRemoveEnabled(bool on) override { remove = on; }
  void setSaveEnabled(bool on) override { save = on; }
  void setAutoPlayBox(bool on) override { autoPlay = on; }
  bool isShown() const override { return shown; }
  void showWindow() override { shown = true; }
  void unloadWindow() override {
    shown = false;
    ++unloads;
  }
};

// The player and the other windows: loads and plays are logged; a play "ends" at once
// unless the test runs something inside it.
class LinksDouble final : public PlaylistLinks {
 public:
  LinksDouble() { setPlaylistLinks(this); }
  ~LinksDouble() override { setPlaylistLinks(nullptr); }
  QStringList log;
  QList<PlayerLoad> loads;
  bool menuEnabled = true;
  bool playerShown = false;
  QStringList menu;
  QString saveAsPath;
  std::function<void()> duringPlay;
  bool playing() const override { return playerState().gPlaying; }
  void StopTrack(bool stop) override {
    log.append(stop ? QStringLiteral("stop") : QStringLiteral("stop(keep)"));
    playerState().gPlaying = false;
    // The player queues the next entry when a running sequence's track is stopped.
    if (playlistState().gPLStarted) gPlayList().PLQueueNext();
  }
  bool loadIntoPlayer(const PlayerLoad& load) override {
    // The player takes the track the load names.
    playerState().gCurSong = load.song;
    playerState().gCurTrack = load.track;
    loads.append(load);
    log.append(QStringLiteral("load ") + load.file.section(QLatin1Char('/'), -1));
    playerShown = true;
    return true;
  }
  void PlayLoadedTrack() override {
    log.append(QStringLiteral("play"));
    playerShown = true;
    playerState().gPlaying = true;
    if (duringPlay) {
      auto step = std::move(duringPlay);
      duringPlay = nullptr;
      step();
    }
  }
  void hidePlayer() override { playerShown = false; }
  void ShowSheet(const QString& file) override { log.append(QStringLiteral("sheet ") + file); }
  void CloseSheets() override { log.append(QStringLiteral("close sheets")); }
  void setPlaylistsMenuEnabled(bool on) override { menuEnabled = on; }
  void setPlaylistMenu(const QStringList& names) override { menu = names; }
  QString askSaveAsPath(const QString&) override { return saveAsPath; }
  void showDeleteDialog() override { log.append(QStringLiteral("delete dialog")); }
};

// A fresh program folder with a "\Playlists\" folder, fresh playlist, library and player
// state, scripted message boxes and the window doubles.
class PlaylistFixture : public ::testing::Test {
 protected:
  PlaylistFixture() {
    QDir().mkpath(folder.file(QStringLiteral("\\Playlists")));
    QDir().mkpath(folder.file(QStringLiteral("\\config")));
    resetPlaylistState();
    resetLibraryState();
    resetPlayerState();
  }
  ~PlaylistFixture() override {
    resetPlaylistState();
    resetLibraryState();
  }

  // A library of songs, song s having tracks[s] tracks; each track's file exists unless its
  // name is listed as missing. Files are named "s<song>t<track>.mp3".
  void makeLibrary(const std::vector<int>& tracks, const QStringList& missing = {}) {
    auto& songs = libraryState().gSongs;
    songs.clear();
    for (size_t s = 0; s < tracks.size(); ++s) {
      SongRecord song;
      song.Title = QStringLiteral("Song %1").arg(s);
      song.PartNo = QStringLiteral("LBL-%1").arg(s);
      song.SongType = QStringLiteral("SC");
      for (int t = 0; t < tracks[s]; ++t) {
        TrackRecord track;
        const QString name = QStringLiteral("s%1t%2.mp3").arg(s).arg(t);
        track.FileName = folder.file(QStringLiteral("\\music\\") + name);
        track.Description = QStringLiteral("Track %1").arg(t);
        if (!missing.contains(name)) folder.write(QStringLiteral("\\music\\") + name, "ID3");
        song.Tracks.push_back(track);
      }
      songs.push_back(song);
    }
    libraryState().gLibraryEmpty = songs.empty();
  }

  QString plFile(const QString& name) const { return QStringLiteral("\\Playlists\\") + name + QStringLiteral(".bvl"); }
  void writePlaylist(const QString& name, const QByteArray& bytes) const { folder.write(plFile(name), bytes); }
  QByteArray readPlaylist(const QString& name) const { return folder.read(plFile(name)); }

  TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
  ViewDouble view;
  LinksDouble links;
};

using Pairs = std::vector<std::pair<qint32, qint32>>;

// The bytes of an index playlist, built field by field from the layouts.
inline QByteArray v12Bytes(qint32 autoPlay, const Pairs& pairs) {
  ByteWriter w;
  w.bytes("v.1.2").i32(autoPlay).i32(qint32(pairs.size()));
  for (auto [s, t] : pairs) w.i32(s).i32(t);
  return w.data();
}

// The same with an entry count of its own, as a damaged file has.
inline QByteArray v12Counted(qint32 count, const Pairs& pairs) {
  ByteWriter w;
  w.bytes("v.1.2").i32(0).i32(count);
  for (auto [s, t] : pairs) w.i32(s).i32(t);
  return w.data();
}

// Track 0 of count songs from first on.
inline Pairs firstTracks(qint32 first, qint32 count) {
  Pairs out;
  for (qint32 s = first; s < first + count; ++s) out.emplace_back(s, 0);
  return out;
}

inline QByteArray v11Bytes(const Pairs& pairs) {
  ByteWriter w;
  w.bytes("v.1.1").i32(qint32(pairs.size()));
  for (auto [s, t] : pairs) w.i32(s).i32(t);
  return w.data();
}

inline Pairs pairsOf(const colPlayList& list) {
  Pairs out;
  for (qint32 k = 1; k <= list.count(); ++k) out.emplace_back(list.item(k)->SIdx, list.item(k)->TIdx);
  return out;
}

}  // namespace brv::test
