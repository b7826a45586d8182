#pragma once

#include "cue_sheets/cue_sheet_services.h"
#include "library_window/room_links.h"
#include "library_window/song_grid_services.h"
#include "online/online_services.h"
#include "player/player_services.h"
#include "playlists/playlist_services.h"

#include <QStringList>

#include <functional>

namespace brv::test {

// Doubles of the services the program frame and the main window reach, all writing into
// one call log so that a test can check the order across rooms. Each installs itself for
// its lifetime.

class CallLog {
 public:
  void add(const QString& call) {
    m_calls.append(call);
    if (onCall) onCall(call);
  }
  // Runs after each call is logged (a test that lets something happen during a call).
  std::function<void(const QString&)> onCall;
  const QStringList& calls() const { return m_calls; }
  void clear() { m_calls.clear(); }
  int count(const QString& call) const { return int(m_calls.count(call)); }

 private:
  QStringList m_calls;
};

// The program's own links, with the library calls logged; optional failures.
class RecordingLinks final : public RoomLinks {
 public:
  explicit RecordingLinks(CallLog& log);
  ~RecordingLinks() override;

  bool posReadable = true;
  bool sheetReadable = true;
  bool shellWritable = true;
  bool empty = true;

  bool ReadPosData(const QString& path) override;
  bool WritePosData(const QString& path) override;
  bool ReadSheetData(const QString& path) override;
  bool WriteSheetData(const QString& path) override;
  bool ReadShellData(const QString& path) override;
  bool WriteShellData(const QString& path) override;
  void AutoBackup(const QString& path) override;
  void DataFileRead() override;
  void SaveData(const QString& path) override;
  bool libraryEmpty() override { return empty; }
  void cancelLookupLoad() override;
  void clearLastUsedDates() override;
  void RemoveSong() override;
  void ReadImportFile() override;
  void PickMusicFolder() override;
  // Reading import.cfg is part of other commands; it asks nothing here.
  void LoadMusicFolder() override {}

 private:
  CallLog& m_log;
};

class CueSheetsDouble final : public CueSheetServices {
 public:
  explicit CueSheetsDouble(CallLog& log);
  ~CueSheetsDouble() override;

  QString version = QStringLiteral("7.4");
  bool barsReport = false;
  // A suite whose version is not kept: start-up's question waits here for the test to answer.
  bool answersLater = false;
  std::function<void(const QString&)> laterAnswer;

  QString WhatsTheWord() override;
  void WhatsTheWordLater(std::function<void(const QString&)> answer) override;
  void quitWord() override;
  void ShowSheet(const QString& file) override;
  void ShowReference(const QString& file, int mode) override;
  void CloseSheets() override;
  void setViewerKind(bool onTop) override;
  void loadViewers() override;
  void placeViewers(const SheetSettings& settings) override;
  bool createNewDocument() override;
  bool setWordMenuBar(bool shown) override;
  bool setWordToolbars(bool shown) override;
  void showWordSettings() override;

 private:
  CallLog& m_log;
};

class PlaylistsDouble final : public PlaylistServices {
 public:
  explicit PlaylistsDouble(CallLog& log);
  ~PlaylistsDouble() override;

  qint32 entries = 0;
  QFont font;

  void AdjustPlaylistsForRemoval(qint32, qint32) override {}
  void RemapPlaylistTracks(qint32, const QList<qint16>&) override {}
  void PLNew() override {}
  void Add(qint32, qint32) override {}
  qint32 count() const override { return entries; }
  void SaveIfNeeded() override;
  void LoadPLByID(const QString& name) override;
  void DeleteMenu() override;
  void FillPlayListForm() override {}
  void FillPLMenu() override {}
  bool playlistWindowVisible() const override { return false; }
  void minimizePlaylistWindow() override {}
  void showPlaylistWindow() override {}
  void closePlaylistWindow() override;
  void showBreakTimer() override;
  void setPlaylistWindowKind(bool onTop) override;
  void loadPlaylistWindow() override;
  void createPlayList() override;
  void loadPlaylistFileDialog() override;
  QFont playlistFont() const override { return font; }
  void setPlaylistFont(const QFont& f) override { font = f; }

 private:
  CallLog& m_log;
};

class PlayerDouble final : public PlayerServices {
 public:
  explicit PlayerDouble(CallLog& log);
  ~PlayerDouble() override;

  void StopTrack(bool) override {}
  void hide() override {}
  void closeRequest() override;
  bool savePlayerSettings() override;
  void showSoundCardSettings() override;
  void loadPlayerWindow() override;

 private:
  CallLog& m_log;
};

// The grid: no window, a settable current row.
class GridDouble final : public SongGridServices {
 public:
  explicit GridDouble(CallLog& log);
  ~GridDouble() override;

  QString current;
  QFont body;
  QFont header;

  void load(QMdiArea*) override;
  void InitGrid() override;
  void show() override;
  QString currentIndexText() const override { return current; }
  void ClickAddtoPlayList() override;
  void refillAfterClearingDates() override;
  QFont bodyFont() const override { return body; }
  void setBodyFont(const QFont& f) override { body = f; }
  QFont headerFont() const override { return header; }
  void setHeaderFont(const QFont& f) override { header = f; }

 private:
  CallLog& m_log;
};

class OnlineDouble final : public OnlineServices {
 public:
  explicit OnlineDouble(CallLog& log);
  ~OnlineDouble() override;
  void loadQfolder() override;
  void showDownloadCueSheets() override;
  void updateDataLookup() override;

 private:
  CallLog& m_log;
};

// Every double above on one log, for a test that starts the whole program.
struct RoomDoubles {
  CallLog log;
  RecordingLinks links{log};
  CueSheetsDouble cue{log};
  PlaylistsDouble playlists{log};
  PlayerDouble player{log};
  GridDouble grid{log};
  OnlineDouble online{log};
};

}  // namespace brv::test
