#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace brv {

// The few system services the program calls directly, each the nearest Linux equivalent of
// what it used to ask of Windows. (The old search for the office program's window by class
// name has no equivalent on Linux and is not offered; the document viewer finds its own
// process.)

// The running system's version text for the start-up trace, such as
// "Debian GNU/Linux 12 (bookworm), linux 6.1.0"; "Failed" when the system names itself not.
QString GetOSVersion();

// Cuts the text at its first NUL and returns it.
QString TrimNull(QString& text);

// --- Registry --------------------------------------------------------------------------
// Linux has no registry: the reader finds nothing. It stays an interface so that the code
// that falls back on other sources can be driven by a test.
class RegistryReader {
 public:
  virtual ~RegistryReader() = default;
  virtual bool read(const QString& rootKey, const QString& keyPath, const QString& valueName,
                    QString* value) = 0;
};

RegistryReader& registryReader();
void setRegistryReader(RegistryReader* reader);  // nullptr puts the empty registry back

// True with the value when read; false with an empty value otherwise. Never fails.
bool ReadRegValue(const QString& rootKey, const QString& keyPath, const QString& valueName,
                  QString& value);

// --- Mouse wheel -----------------------------------------------------------------------
// The window that is told about wheel turns over it. keys: the mouse-key flags (1 left,
// 2 right, 4 Shift, 8 Ctrl, 16 middle); rotation: 120 per notch, positive away from the user;
// x, y: the pointer on the screen.
class MouseWheelTarget {
 public:
  virtual ~MouseWheelTarget() = default;
  virtual void MouseWheel(int& keys, int& rotation, int& x, int& y) = 0;
};

// One window at a time. The hook only listens: the wheel still scrolls what it scrolled.
// Touchpads give fractions of a notch; they are summed to whole notches.
void HookMouseWheel(QWidget* window, MouseWheelTarget* target);
void UnhookMouseWheel();

// The status boxes' scrolling (ScrollTextBox) lives with the string functions.

// A top-level window that stays above all other windows, or not.
void setStayOnTop(QWidget* window, bool onTop);

// --- Programs --------------------------------------------------------------------------
// Starts outside programs, always with an argument list, never through a shell.
class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

ProgramLauncher& programLauncher();
void setProgramLauncher(ProgramLauncher* launcher);  // nullptr puts the real one back

// The system information tool: the first known one found on the PATH, or empty.
QStringList systemInfoCandidates();
QString findSystemInfoProgram();

// --- Desktop shortcut ------------------------------------------------------------------
// The user's desktop folder (as xdg-user-dir names it) and the shortcut in it.
QString desktopFolder();
QString desktopShortcutPath(const QString& folder);
// The text of a .desktop file that starts the executable.
QByteArray desktopEntry(const QString& executable);
// Writes the shortcut (replacing one of the same name) and makes it executable, as
// desktops ask of a launcher; the folder is made when missing. False when it cannot be made
// or written.
bool createDesktopShortcut(const QString& folder, const QString& executable);

}  // namespace brv
