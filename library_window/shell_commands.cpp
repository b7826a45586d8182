/*
 * Carries out the main window's menu commands by calling the playlist, cue-sheet, grid and player
 * services and the room links. The check marks in the menu hold the on-top and Word bar choices,
 * and a command usually finds its mark already turned by the click. The playlist and cue-sheet
 * on-top commands call each other so that both marks do not stay on together. The three font
 * commands share one path, which leaves a font alone when it cannot be changed.
 */
#include "library_window/shell_commands.h"

#include "cue_sheets/cue_sheet_services.h"
#include "frame/frame_state.h"
#include "frame/frm_about.h"
#include "frame/windows_services.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "library_window/frm_manual_data.h"
#include "library_window/frm_shell.h"
#include "library_window/frm_song_location.h"
#include "library_window/room_links.h"
#include "library_window/song_grid_services.h"
#include "player/player_services.h"
#include "player/player_state.h"
#include "playlists/playlist_services.h"
#include "playlists/playlist_state.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFontDialog>

namespace brv {
namespace {

// Empty by default, which means Qt's font dialog is used; setFontPicker puts another chooser in
// its place.
FontPicker gFontPicker;

QFont pickFont(const QFont& given) {
  QWidget* parent = shellWindow();
  // A picker has no way to report a cancel, so it must return the given font when nothing was
  // chosen.
  if (gFontPicker) return gFontPicker(given, parent);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, given, parent);
  return ok ? chosen : given;
}

// Only the four properties the dialog offers move across; the rest of the font stays.
QFont withDialogChoice(QFont font, const QFont& chosen) {
  font.setBold(chosen.bold());
  font.setItalic(chosen.italic());
  font.setFamily(chosen.family());
  // Qt reports a point size of -1 for a font sized in pixels and accepts only sizes above 0, so in
  // that case the old size stays.
  if (chosen.pointSizeF() > 0) font.setPointSizeF(chosen.pointSizeF());
  return font;
}

template <typename Get, typename Set>
void pickFontFor(Get get, Set set) {
  try {
    // The try covers reading, choosing and setting alike. After a cancel the setter still runs,
    // with the font unchanged.
    const QFont current = get();
    set(withDialogChoice(current, pickFont(current)));
  } catch (...) {
    // A font that cannot be changed stays as it is.
  }
}

}  // namespace

void ClearLastUsedInfo() {
  if (roomLinks().libraryEmpty()) return;
  if (msgBox(QStringLiteral("Are you sure you wish to clear all the information from the "
                            "'Last Used' column?"),
             MsgButtons::YesNo) != MsgResult::Yes)
    return;
  roomLinks().clearLastUsedDates();
  const QString lastUsed = frameState().path(QStringLiteral("\\lastused.kel"));
  // The old file is removed before touchFile, so that its earlier contents do not remain. The grid
  // is refilled last, when the store's dates are already cleared.
  if (fileExists(lastUsed)) removeFile(lastUsed);
  touchFile(lastUsed);
  songGridServices().refillAfterClearingDates();
}

void PlayListOnTop(frmShell& shell, bool markTurned) {
  QAction* plOnTop = shell.item(QStringLiteral("mnuPLontop"));
  if (!markTurned) plOnTop->setChecked(!plOnTop->isChecked());
  // The window is closed before its kind changes and loaded again below, so that it is opened anew
  // in the new kind.
  playlistServices().closePlaylistWindow();
  playlistServices().setPlaylistWindowKind(plOnTop->isChecked());
  QAction* cueOnTop = shell.item(QStringLiteral("mnuCueSheetTop"));
  // Passing false makes the other command turn its own mark off first. Its check for two marks
  // then fails, so it does not call back and the recursion ends after one level.
  if (plOnTop->isChecked() && cueOnTop->isChecked()) CueSheetOnTop(shell, false);
  playlistServices().loadPlaylistWindow();
  // WritePosData reads both marks, so it must come after they have settled.
  roomLinks().WritePosData(frameState().gPosFile);
}

void CueSheetOnTop(frmShell& shell, bool markTurned) {
  QAction* cueOnTop = shell.item(QStringLiteral("mnuCueSheetTop"));
  if (!markTurned) cueOnTop->setChecked(!cueOnTop->isChecked());
  // The open sheets are closed before the kind changes. Unlike the playlist window, they are not
  // opened again here.
  cueSheetServices().CloseSheets();
  cueSheetServices().setViewerKind(cueOnTop->isChecked());
  QAction* plOnTop = shell.item(QStringLiteral("mnuPLontop"));
  if (cueOnTop->isChecked() && plOnTop->isChecked()) PlayListOnTop(shell, false);
  roomLinks().WritePosData(frameState().gPosFile);
}

void PlaylistEntry(int index) {
  // Position 0 of gPLNames is not loaded from here: with three names, only indexes 1 and 2 do
  // anything.
  if (index <= 0) return;
  const QStringList& names = playlistState().gPLNames;
  if (index < names.size()) playlistServices().LoadPLByID(names.at(index));
}

void EditSong() {
  const QString text = songGridServices().currentIndexText().trimmed();
  if (text.isEmpty()) return;
  bool ok = false;
  const int index = text.toInt(&ok);
  // The editor takes a 16-bit index. Without this check 40000 would turn into -25536 in the cast
  // and ask for a different song.
  if (!ok || index < -32768 || index > 32767) return;
  ShowSongEditor(static_cast<qint16>(index));
}

void setFontPicker(FontPicker picker) { gFontPicker = std::move(picker); }

void PickGridFont() {
  pickFontFor([] { return songGridServices().bodyFont(); },
              [](const QFont& f) { songGridServices().setBodyFont(f); });
}

void PickHeaderFont() {
  pickFontFor([] { return songGridServices().headerFont(); },
              [](const QFont& f) { songGridServices().setHeaderFont(f); });
}

void PickPlaylistFont() {
  pickFontFor([] { return playlistServices().playlistFont(); },
              [](const QFont& f) { playlistServices().setPlaylistFont(f); });
}

void CreateDesktopIcon() {
  const QString folder = desktopFolder();
  if (!createDesktopShortcut(folder, QCoreApplication::applicationFilePath())) {
    roomLinks().PrepareMsgBox();
    msgBox(QStringLiteral("The desktop icon could not be created in ") + folder +
               QStringLiteral("."),
           MsgButtons::Ok, MsgIcon::Exclamation);
  }
}

void SaveAllSettings() {
  const FrameState& frame = frameState();
  // The results of WriteShellData and WriteSheetData are not looked at, so a false from one does
  // not hold up the later saves. The window kinds are not written here, since the on-top commands
  // store them at each change.
  roomLinks().SaveData(frame.gDataFile);
  roomLinks().WriteShellData(frame.gShellFile);
  roomLinks().WriteSheetData(frame.gSheetFile);
  // The playlist is saved only while the player is in use and its count is above 0.
  if (playerState().gPlayerInUse) {
    playerServices().savePlayerSettings();
    if (playlistServices().count() > 0) playlistServices().SaveIfNeeded();
  }
}

void CreateNewBlankCueSheet() {
  try {
    cueSheetServices().createNewDocument();
  } catch (...) {
  }
}

void ShowMenubar(frmShell& shell) {
  QAction* mark = shell.item(QStringLiteral("mnuShowMenubar"));
  // The click turned the mark over; the bar takes the opposite of the mark it had.
  const bool wanted = mark->isChecked();
  try {
    // The mark follows what setWordMenuBar returns, not what was wanted, so it can end up
    // different from what the click made it.
    mark->setChecked(cueSheetServices().setWordMenuBar(wanted));
  } catch (...) {
  }
}

void ShowToolbar(frmShell& shell) {
  QAction* mark = shell.item(QStringLiteral("mnuShowToolbar"));
  // Works as in ShowMenubar: the click has already turned the mark, and the service's answer sets
  // it in the end.
  const bool wanted = mark->isChecked();
  try {
    mark->setChecked(cueSheetServices().setWordToolbars(wanted));
  } catch (...) {
  }
}

void ChangeSongLocation() {
  // The stored folder is loaded first, so the preset below is used only when there is none.
  roomLinks().LoadMusicFolder();
  if (roomLinks().musicFolder().isEmpty()) roomLinks().setMusicFolder(QStringLiteral("C:\\MP3\\"));
  ShowSongLocation();
}

void ShowAbout(frmShell& shell) {
  roomLinks().PrepareMsgBox();
  frmAbout about(&shell);
  about.exec();
}

}  // namespace brv
