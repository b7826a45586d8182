/*
 * Carries start-up and shut-down requests to the main window, the cue-sheet, playlist and
 * song-grid services, and the pos and shell settings files. Callers get the object from
 * roomLinks(), which prefers an installed replacement over the built-in one. The WinAmp path and
 * music folder sit in file-level variables, not in the object. Window state is read from the live
 * menu marks and main window at each write, so those must still exist at shut-down.
 */
#include "frame/startup_links.h"

#include "cue_sheets/cue_sheet_services.h"
#include "frame/trace_log.h"
#include "interfaces/brv_error.h"
#include "interfaces/byte_io.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "library_window/frm_shell.h"
#include "library_window/song_grid_services.h"
#include "playlists/playlist_services.h"

#include <QAction>

// The program's own links. Until the settings files and the library store are joined to
// this frame, these carry the few values start-up and shut-down need themselves.
namespace brv {
namespace {

RoomLinks* gInstalled = nullptr;
// Filled by ReadShellData and written back by WriteShellData; a write before any successful read
// stores an empty path.
QString gWinAmpPath;
QString gMusicFolderLink;

// Without a main window or an item of that name this does nothing.
void setMark(const char* name, bool checked) {
  if (frmShell* shell = shellWindow())
    if (QAction* action = shell->item(QLatin1String(name))) action->setChecked(checked);
}

// A missing window or item counts as unchecked, so WritePosData then stores 0 for it.
bool mark(const char* name) {
  frmShell* shell = shellWindow();
  QAction* action = shell ? shell->item(QLatin1String(name)) : nullptr;
  return action && action->isChecked();
}

}  // namespace

void RoomLinks::PrepareMsgBox() {
  if (playlistServices().playlistWindowVisible()) playlistServices().minimizePlaylistWindow();
}

bool RoomLinks::ReadPosData(const QString& path) {
  // Names the step in progress, so the handler below can report which one failed.
  QString context = QStringLiteral("Could not open or read from ") + path;
  try {
    QByteArray bytes;
    if (!touchFile(path) || !readWholeFile(path, &bytes)) raiseError(BrvError::PathFileAccess);
    RecordReader reader(bytes);
    const qint16 viewers = reader.i16(1);
    const qint16 playlist = reader.i16(2);
    context = QStringLiteral("Could not set cuesheet forms ") + path;
    // Both records are read before this first change, so a failed read alters no window. A failure
    // in the playlist step leaves the viewers' kind and mark already set.
    cueSheetServices().setViewerKind(viewers == 1);
    setMark("mnuCueSheetTop", viewers == 1);
    context = QStringLiteral("Could not set Playlist form") + path;
    playlistServices().setPlaylistWindowKind(playlist == 1);
    setMark("mnuPLontop", playlist == 1);
    return true;
  } catch (const BrvError& e) {
    const QString text = context + QStringLiteral("|GuiOperations_ReadPosData|") + e.description +
                         QStringLiteral("(%1)").arg(e.number);
    msgBox(QStringLiteral("An error has occurred while reading setttings data form Brevanto\r\n") +
           text);
    WriteTrace(QStringLiteral("ERROR:") + text);
    return false;
  }
}

bool RoomLinks::WritePosData(const QString& path) {
  RecordWriter writer;
  // The order must match ReadPosData: cue sheets in record 1, playlist in record 2.
  writer.i16(mark("mnuCueSheetTop") ? 1 : 0).i16(mark("mnuPLontop") ? 1 : 0);
  return writeWholeFile(path, writer.data());
}

bool RoomLinks::ReadSheetData(const QString& path) {
  QByteArray bytes;
  return readWholeFile(path, &bytes) && !bytes.isEmpty();
}

bool RoomLinks::WriteSheetData(const QString&) { return true; }

bool RoomLinks::ReadShellData(const QString& path) {
  frmShell* shell = shellWindow();
  if (!shell) return false;
  try {
    QByteArray bytes;
    if (!touchFile(path) || !readWholeFile(path, &bytes)) return false;
    RecordReader reader(bytes);
    QString version;
    try {
      version = reader.text(1);
    } catch (const BrvError&) {
      // An old file starts with a number whose low half is no text length.
    }
    // The prefix decides, not the success of the read: an old height whose low half passes as a
    // length gives some other text.
    const bool old = !version.startsWith(QLatin1String("v."));
    // The five numbers keep their order in both layouts, shifted by one record: the state is
    // record 5 in an old file and 6 in a current one.
    const int first = old ? 1 : 2;
    ShellGeometry g;
    g.height = reader.i32(first);
    g.left = reader.i32(first + 1);
    g.top = reader.i32(first + 2);
    g.width = reader.i32(first + 3);
    g.state = reader.i32(first + 4);
    const qint16 showGrid = old ? reader.i16(6) : 0;
    gWinAmpPath = reader.text(old ? 8 : 7);
    // Every record has been read by now, so a damaged file leaves both the window and the kept
    // WinAmp path unchanged.
    shell->applyShellGeometry(g);
    if (old && showGrid == -1) songGridServices().show();
    return true;
  } catch (const BrvError&) {
    // Unlike in ReadPosData, nothing is shown or traced; the caller learns of the failure only
    // from the result.
    return false;
  }
}

bool RoomLinks::WriteShellData(const QString& path) {
  const frmShell* shell = shellWindow();
  if (!shell) return false;
  try {
    const ShellGeometry g = shell->shellGeometry();
    RecordWriter writer;
    // Always the current layout, so an old file is converted at the first write and its show-grid
    // record is dropped.
    writer.text(QStringLiteral("v.1.1")).i32(g.height).i32(g.left).i32(g.top).i32(g.width);
    writer.i32(g.state).text(gWinAmpPath);
    return writeWholeFile(path, writer.data());
  } catch (const BrvError&) {
    return false;
  }
}

// Copies the file to libraryrestore.kel beside it: "data/songs.kel" gives
// "data/libraryrestore.kel", and a path without "/" gives the bare name. A missing or unreadable
// source leaves the earlier copy alone.
void RoomLinks::AutoBackup(const QString& path) {
  QByteArray bytes;
  if (fileExists(path) && readWholeFile(path, &bytes))
    writeWholeFile(path.left(path.lastIndexOf(QLatin1Char('/')) + 1) +
                       QStringLiteral("libraryrestore.kel"),
                   bytes);
}

void RoomLinks::DataFileRead() {}
void RoomLinks::SaveData(const QString&) {}
bool RoomLinks::libraryEmpty() { return true; }
void RoomLinks::setEQMarkFound(bool) {}
void RoomLinks::cancelLookupLoad() {}

void RoomLinks::EnableDataControls() {
  if (frmShell* shell = shellWindow()) shell->setDataControlsEnabled(true);
}

void RoomLinks::DisableDataControls() {
  if (frmShell* shell = shellWindow()) shell->setDataControlsEnabled(false);
}

void RoomLinks::clearLastUsedDates() {}
void RoomLinks::RemoveSong() { msgBox(kLibraryNotAvailable); }
void RoomLinks::ReadImportFile() { msgBox(kLibraryNotAvailable); }
void RoomLinks::PickMusicFolder() { msgBox(kLibraryNotAvailable); }
void RoomLinks::LoadMusicFolder() {}
QString RoomLinks::musicFolder() { return gMusicFolderLink; }
void RoomLinks::setMusicFolder(const QString& folder) { gMusicFolderLink = folder; }

RoomLinks& roomLinks() {
  static RoomLinks own;
  return gInstalled ? *gInstalled : own;
}

// The pointer is not owned, so the object must outlive its use here; null brings back the built-in
// one.
void setRoomLinks(RoomLinks* links) { gInstalled = links; }

}  // namespace brv
