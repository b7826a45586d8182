#pragma once

#include "playlists/playlist_services.h"

namespace brv {

// The playlists as the other rooms reach them: the current playlist, its files, the
// maintenance after library edits and the play sequence.
class Playlists : public PlaylistServices {
 public:
  void AdjustPlaylistsForRemoval(qint32 song, qint32 track) override;
  void RemapPlaylistTracks(qint32 song, const QList<qint16>& table) override;


  void songChanged(qint32 song) override;
  void songsChanged() override;
  bool AutoPlay() const override;
  bool FileQueued() const override;
  void PLStart() override;
  void PLQueueNext() override;
  void PLCont() override;
  void setPlaylistExitLoopEnabled(bool enabled) override;
  void showPlaylistContinue() override;
  void focusPlaylistWindow() override;

  void PLNew() override;
  void Add(qint32 song, qint32 track) override;
  qint32 count() const override;
  void SaveIfNeeded() override;
  void LoadPLByID(const QString& name) override;
  void DeleteMenu() override;
  void FillPlayListForm() override;
  void FillPLMenu() override;

  bool playlistWindowVisible() const override;
  void minimizePlaylistWindow() override;
  void showPlaylistWindow() override;
  void closePlaylistWindow() override;
  void showBreakTimer() override;

  void setPlaylistWindowKind(bool onTop) override;
  void loadPlaylistWindow() override;
  QFont playlistFont() const override;
  void setPlaylistFont(const QFont& font) override;
  void createPlayList() override;
  void loadPlaylistFileDialog() override;
};

// Installs the playlists as the program's playlist services (start-up).
void installPlaylistServices();

}  // namespace brv
