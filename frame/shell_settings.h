#pragma once

#include "frame/window_geometry.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace brv {

// How the main window uses these files:
// - Start-up, once the splash window is gone: ReadShellData(gShellFile, &s) then
//   applyShellSettings(main window, s), and show the library grid when s.showLibraryGrid.
// - Writing: WriteShellData(gShellFile, shellSettingsOf(main window, last normal geometry
//   kept by its resize handler)); on false the caller shows "Couldn't write to Shell File!".
// - Start-up calls ReadPosData(gPosFile, makers) where the makers create the window kinds
//   into the four slots and tick "Cue Sheet on Top" / "Play List on Top"; on false it creates
//   the top-level kinds itself. The two "on Top" commands call WritePosData.

// shell.cfg: the main window's normal geometry and state, and the WinAmp path that the program
// only carries. Fixed records; "v.1.1" is current, "v.1.0" has no version text.
//
//   v.1.1: 1 "v.1.1", 2 height, 3 left, 4 top, 5 width, 6 state (all 32-bit), 7 WinAmp path
//   v.1.0: 1 height, 2 left, 3 top, 4 width, 5 state, 6 16-bit -1 = show the library grid,
//          7 16-bit unused, 8 WinAmp path
struct ShellSettings {
  QString version = QStringLiteral("v.1.1");  // as read; always written as "v.1.1"
  WindowGeometry geometry;                    // twips, normal state
  qint32 windowState = StateNormal;           // 0 normal, 1 minimised, 2 maximised
  QString winAmpPath;                         // gWinAmpPath
  bool showLibraryGrid = false;               // a "v.1.0" file asked to show the library grid

  static ShellSettings builtIn();
  bool operator==(const ShellSettings&) const = default;
};

QByteArray encodeShellData(const ShellSettings& settings);  // "v.1.1"
// Either version; throws BrvError for a short file or values no window can take.
ShellSettings decodeShellData(const QByteArray& bytes);

// Writes shell.cfg whole in "v.1.1"; false on any failure (a text over 126 bytes included).
bool WriteShellData(const QString& path, const ShellSettings& settings);

// Reads shell.cfg into *out and sets gWinAmpPath. True when the file itself was read; when it
// is missing or damaged, false, traced, and *out holds the shipped default's values, or the
// built-in ones when that fails too.
bool ReadShellData(const QString& path, ShellSettings* out);

// What WriteShellData stores for the main window: its state, and the last normal geometry that
// its resize handler keeps when it is maximised or minimised, else its current geometry.
ShellSettings shellSettingsOf(const QWidget* shell, const WindowGeometry& lastNormal);

// Sets the stored state on the main window, then, when that leaves it in the normal state, its
// geometry (a geometry of size 0 or on no screen gives way to the built-in one). The caller
// shows the library grid when showLibraryGrid is set.
void applyShellSettings(QWidget* shell, const ShellSettings& settings);

// pos.cfg: which kind the cue-sheet viewers (record 1) and the playlist window (record 2) are
// created in; 1 is top-level, any other value an MDI child. Missing records read as 0.
enum class WindowKind { MdiChild = 0, TopLevel = 1 };

struct PosSettings {
  WindowKind cueSheets = WindowKind::MdiChild;  // "Cue Sheet on Top"
  WindowKind playlist = WindowKind::MdiChild;   // "Play List on Top"

  static PosSettings builtIn();
  bool operator==(const PosSettings&) const = default;
};

QByteArray encodePosData(const PosSettings& settings);
PosSettings decodePosData(const QByteArray& bytes);

// Writes pos.cfg from the two "on Top" check marks; false when it cannot be written.
bool WritePosData(const QString& path, const PosSettings& settings);

// The window code's part of reading pos.cfg: put new windows of the chosen kind into the slots
// (gSheetForm, gWebSheetForm, gWordSheetForm; gPLForm) and set the menu check mark.
struct PosWindowMakers {
  std::function<void(WindowKind)> cueSheetWindows;
  std::function<void(WindowKind)> playlistWindow;
};

// Reads pos.cfg and calls the makers, each step under its context text. A missing or short
// file reads as 0 (MDI children). On a failure: the message "An error has occurred while
// reading setttings data form Brevanto" with the step's context, the trace "ERROR:" + it, and
// false; the caller then makes the top-level kinds itself.
bool ReadPosData(const QString& path, const PosWindowMakers& makers, PosSettings* out = nullptr);

}  // namespace brv
