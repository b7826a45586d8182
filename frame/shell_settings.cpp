/*
 * Saves and restores the main window's place, state and WinAmp path, and the choice of window kind
 * for the cue sheets and the playlist. The WinAmp path lives in the shared frame state between the
 * two: ReadShellData puts it there and shellSettingsOf picks it up for the next save, so reading
 * has to come before the first save. Both writers turn a BrvError into false. ReadShellData falls
 * back to default values, whereas ReadPosData reports a failure to the user.
 */
#include "frame/shell_settings.h"

#include "frame/error_context.h"
#include "frame/frame_state.h"
#include "frame/settings_files.h"
#include "interfaces/byte_io.h"
#include "interfaces/file_store.h"

#include <QFileInfo>
#include <QWidget>

namespace brv {
namespace {

// Both ends of the range are valid states.
void checkState(qint32 state) {
  if (state < StateNormal || state > StateMaximized) {
    raiseError(BrvError::InvalidCall, QStringLiteral("window state out of range"));
  }
}

void checkGeometry(const WindowGeometry& g) {
  checkCoordinate(g.left);
  checkCoordinate(g.top);
  checkSize(g.width);
  checkSize(g.height);
}

}  // namespace

ShellSettings ShellSettings::builtIn() {
  // About 1200 x 800 pixels, near the top left of a laptop screen.
  ShellSettings s;
  s.geometry = {600, 600, 18000, 12000};
  return s;
}

// The version text takes record 1, which moves the numbers to records 2 to 6 and the path to
// record 7.
QByteArray encodeShellData(const ShellSettings& s) {
  RecordWriter out;
  out.text(QStringLiteral("v.1.1"))
      .i32(s.geometry.height)
      .i32(s.geometry.left)
      .i32(s.geometry.top)
      .i32(s.geometry.width)
      .i32(s.windowState)
      .text(s.winAmpPath);
  return out.data();
}

ShellSettings decodeShellData(const QByteArray& bytes) {
  ShellSettings s;
  s.version = randomSaveVersion(bytes);
  RecordReader in(bytes);
  // A "v.1.0" file has no version record: height is record 1 and the state record 5. Any other
  // version starts one record later, with height in 2 and the state in 6.
  const int first = s.version == kVersionUnknown ? 1 : 2;
  s.geometry.height = in.i32(first);
  s.geometry.left = in.i32(first + 1);
  s.geometry.top = in.i32(first + 2);
  s.geometry.width = in.i32(first + 3);
  s.windowState = in.i32(first + 4);
  if (s.version == kVersionUnknown) {
    // Only a stored -1 turns the grid on. The later layout has no such record and leaves the
    // member at its default.
    s.showLibraryGrid = in.i16(6) == -1;
    in.i16(7);  // read and not used
    s.winAmpPath = in.text(8);
  } else {
    s.winAmpPath = in.text(7);
  }
  // An empty file gets this far as "v.1.0", since its version cannot be read, and is refused here,
  // which sends loadWithFallback to the shipped default.
  requireWholeLayout(in.wentPastEnd());
  checkGeometry(s.geometry);
  checkState(s.windowState);
  return s;
}

bool WriteShellData(const QString& path, const ShellSettings& settings) {
  try {
    const QByteArray bytes = encodeShellData(settings);
    // The window is written at every activation and resize: a file that already holds its
    // place is not written and flushed to disk again.
    QByteArray held;
    // One byte more than the new content is asked for, so that a longer file with the same
    // beginning compares unequal and is rewritten.
    if (readFileStart(path, bytes.size() + 1, &held) && held == bytes) return true;
    writeSettingsFile(path, bytes);
    return true;
  } catch (const BrvError&) {
    return false;
  }
}

bool ReadShellData(const QString& path, ShellSettings* out) {
  const auto loaded = loadWithFallback(path, defaultSettingsPath(QStringLiteral("shell.cfg")),
                                       decodeShellData, ShellSettings::builtIn());
  *out = loaded.value;
  // Set after a fall-back too, so the path then comes from the shipped default or the built-in
  // values.
  frameState().gWinAmpPath = loaded.value.winAmpPath;
  return loaded.fromFile();
}

ShellSettings shellSettingsOf(const QWidget* shell, const WindowGeometry& lastNormal) {
  ShellSettings s;
  s.windowState = windowStateValueOf(shell);
  // A minimised or maximised window does not have the place it should return to, so the caller's
  // last normal geometry is saved instead.
  s.geometry = s.windowState == StateNormal ? geometryOf(shell) : lastNormal;
  s.winAmpPath = frameState().gWinAmpPath;
  return s;
}

void applyShellSettings(QWidget* shell, const ShellSettings& settings) {
  applyWindowState(shell, settings.windowState);
  // The state is read back from the window, not taken from the settings, and a window that is not
  // normal now is neither moved nor resized.
  if (windowStateValueOf(shell) == StateNormal) {
    applyGeometry(shell, settings.geometry, ShellSettings::builtIn().geometry,
                  QStringLiteral("the main window"));
  }
}

PosSettings PosSettings::builtIn() { return {}; }

QByteArray encodePosData(const PosSettings& s) {
  RecordWriter out;
  out.i16(s.cueSheets == WindowKind::TopLevel ? 1 : 0).i16(s.playlist == WindowKind::TopLevel ? 1 : 0);
  return out.data();
}

PosSettings decodePosData(const QByteArray& bytes) {
  // Both choices are valid at 0, so a short file needs no fall-back: it reads as MDI children.
  RecordReader in(bytes);
  PosSettings s;
  // Exactly 1 means a top-level window; another value, such as -1 or 2, gives an MDI child.
  s.cueSheets = in.i16(1) == 1 ? WindowKind::TopLevel : WindowKind::MdiChild;
  s.playlist = in.i16(2) == 1 ? WindowKind::TopLevel : WindowKind::MdiChild;
  return s;
}

bool WritePosData(const QString& path, const PosSettings& settings) {
  try {
    writeSettingsFile(path, encodePosData(settings));
    return true;
  } catch (const BrvError&) {
    return false;
  }
}

bool ReadPosData(const QString& path, const PosWindowMakers& makers, PosSettings* out) {
  PosSettings settings;
  StepRunner steps;
  steps.step(QStringLiteral("Could not open or read from ") + path, [&] {
    // A missing file is no failure: the defaults stay and the window makers run with them.
    if (QFileInfo::exists(path)) settings = decodePosData(readSettingsFile(path));
  });
  steps.step(QStringLiteral("Could not set cuesheet forms ") + path, [&] {
    if (makers.cueSheetWindows) makers.cueSheetWindows(settings.cueSheets);
  });
  steps.step(QStringLiteral("Could not set Playlist form") + path, [&] {
    if (makers.playlistWindow) makers.playlistWindow(settings.playlist);
  });
  // The output is filled even when a step failed; if reading was what failed, it receives the
  // defaults.
  if (out) *out = settings;
  if (!steps.failed()) return true;
  const StepFailure& f = steps.failure();
  const QString text = f.context + QStringLiteral("|GuiOperations_ReadPosData|") + f.error.description +
                       QLatin1Char('(') + QString::number(f.error.number) + QLatin1Char(')');
  reportFailure(QStringLiteral("An error has occurred while reading setttings data form Brevanto"), text);
  return false;
}

}  // namespace brv
