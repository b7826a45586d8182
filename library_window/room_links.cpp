/*
 * Connects start-up, shut-down and the main window's commands to the functions that read and write
 * settings and the song library. Most methods forward to a function of the same name, and the
 * settings methods add what it needs from the running program. The two "on Top" marks in the menu
 * hold the chosen window kinds between reading and writing. Without a main window those marks
 * count as unchecked, and the shell settings are neither read nor written.
 */
#include "library_window/room_links.h"

#include "cue_sheets/cue_sheet_services.h"
#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/sheet_settings.h"
#include "frame/shell_settings.h"
#include "interfaces/byte_io.h"
#include "interfaces/message_box.h"
#include "library/data_operations.h"
#include "library/import_file.h"
#include "library/import_state.h"
#include "library/library_state.h"
#include "library/music_folder.h"
#include "library/record_operations.h"
#include "library/song_store.h"
#include "library_window/frm_shell.h"
#include "library_window/shell_state.h"
#include "library_window/song_grid_services.h"
#include "playlists/playlist_services.h"

#include <QAction>

namespace brv {
namespace {

// Not owned: whoever installs an object must put nullptr back before that object goes.
RoomLinks* gInstalled = nullptr;

void setMark(const char* name, bool checked) {
  if (frmShell* shell = shellWindow())
    if (QAction* action = shell->item(QLatin1String(name))) action->setChecked(checked);
}

bool mark(const char* name) {
  frmShell* shell = shellWindow();
  QAction* action = shell ? shell->item(QLatin1String(name)) : nullptr;
  return action && action->isChecked();
}

// The main window's last normal geometry, as its resize handler keeps it.
WindowGeometry lastNormalGeometry() {
  const ShellState& s = shellState();
  return {static_cast<qint32>(roundHalfEven(s.gShellLeft)),
          static_cast<qint32>(roundHalfEven(s.gShellTop)),
          static_cast<qint32>(roundHalfEven(s.gShellWidth)),
          static_cast<qint32>(roundHalfEven(s.gShellHeight))};
}

}  // namespace

// The brv:: prefix is essential here and in the forwards below: without it a method with the same
// parameters would call itself without end.
void RoomLinks::PrepareMsgBox() { brv::PrepareMsgBox(); }

bool RoomLinks::ReadPosData(const QString& path) {
  PosWindowMakers makers;
  makers.cueSheetWindows = [](WindowKind kind) {
    // The kind goes to the service and to the menu mark together, because WritePosData later takes
    // the kind from the mark alone.
    cueSheetServices().setViewerKind(kind == WindowKind::TopLevel);
    setMark("mnuCueSheetTop", kind == WindowKind::TopLevel);
  };
  makers.playlistWindow = [](WindowKind kind) {
    playlistServices().setPlaylistWindowKind(kind == WindowKind::TopLevel);
    setMark("mnuPLontop", kind == WindowKind::TopLevel);
  };
  return brv::ReadPosData(path, makers);
}

bool RoomLinks::WritePosData(const QString& path) {
  PosSettings settings;
  settings.cueSheets = mark("mnuCueSheetTop") ? WindowKind::TopLevel : WindowKind::MdiChild;
  settings.playlist = mark("mnuPLontop") ? WindowKind::TopLevel : WindowKind::MdiChild;
  return brv::WritePosData(path, settings);
}

bool RoomLinks::ReadSheetData(const QString& path) {
  // The data is read straight into the shared settings, and the callback places the viewers from
  // the settings it is given.
  return brv::ReadSheetData(path, &sheetSettings(),
                            [](const SheetSettings& s) { cueSheetServices().placeViewers(s); });
}

bool RoomLinks::WriteSheetData(const QString& path) {
  // A BrvError becomes a plain false for the caller; exceptions of other types pass through.
  try {
    return brv::WriteSheetData(path, sheetSettings());
  } catch (const BrvError&) {
    return false;
  }
}

bool RoomLinks::ReadShellData(const QString& path) {
  frmShell* shell = shellWindow();
  if (!shell) return false;
  ShellSettings settings;
  const bool read = brv::ReadShellData(path, &settings);
  // A program closed while minimised would start out of sight, which a caller at a dance
  // takes for a program that did not start.
  if (frameState().gStarting && settings.windowState == StateMinimized)
    settings.windowState = StateNormal;
  // The settings are applied whether or not the read succeeded; after a failure they are whatever
  // the object then holds, and only the return value tells the caller.
  applyShellSettings(shell, settings);
  if (settings.windowState != StateNormal) {
    // The file's geometry is the last normal one the next write must keep.
    ShellState& s = shellState();
    s.gShellLeft = settings.geometry.left;
    s.gShellTop = settings.geometry.top;
    s.gShellWidth = settings.geometry.width;
    s.gShellHeight = settings.geometry.height;
  }
  if (settings.showLibraryGrid) songGridServices().show();
  return read;
}

bool RoomLinks::WriteShellData(const QString& path) {
  const frmShell* shell = shellWindow();
  if (!shell) return false;
  // The last normal geometry is handed over separately, so that the size of a maximised or
  // minimised window is not stored as its normal one.
  return brv::WriteShellData(path, shellSettingsOf(shell, lastNormalGeometry()));
}

void RoomLinks::AutoBackup(const QString& path) { brv::AutoBackup(path); }
void RoomLinks::DataFileRead() { brv::DataFileRead(); }
void RoomLinks::SaveData(const QString& path) { brv::SaveData(path); }
bool RoomLinks::libraryEmpty() { return libraryState().gLibraryEmpty; }
// This only raises a flag and returns; it does not wait for a load to end.
void RoomLinks::cancelLookupLoad() { libraryState().gCancelLoad = true; }
void RoomLinks::EnableDataControls() { brv::EnableDataControls(); }
void RoomLinks::DisableDataControls() { brv::DisableDataControls(); }

void RoomLinks::clearLastUsedDates() {
  // The whole list is changed in one changeAll call, not in one store change per song.
  songStore().changeAll([](std::vector<SongRecord>& songs) {
    for (SongRecord& song : songs) song.LastUsed = 0;
  });
}

void RoomLinks::RemoveSong() { brv::RemoveSong(); }
void RoomLinks::ReadImportFile() { brv::ReadImportFile(); }
void RoomLinks::PickMusicFolder() { brv::PickMusicFolder(); }
void RoomLinks::LoadMusicFolder() { brv::LoadMusicFolder(); }
QString RoomLinks::musicFolder() { return importState().gMusicFolder; }
// Changes the folder in memory only; nothing is written to disk here.
void RoomLinks::setMusicFolder(const QString& folder) { importState().gMusicFolder = folder; }

RoomLinks& roomLinks() {
  static RoomLinks own;
  // The choice is made at each call, so a change by setRoomLinks counts from the next call on,
  // while a reference kept from earlier still leads to the former object.
  return gInstalled ? *gInstalled : own;
}

void setRoomLinks(RoomLinks* links) { gInstalled = links; }

}  // namespace brv
