/*
 * Wraps the system services the program needs: version text, registry lookups, wheel turns,
 * windows that stay on top, starting programs and the desktop shortcut. The registry and the
 * launcher are each reached through an accessor that returns a replaceable object, or a built-in
 * one when none is set. Wheel turns arrive through one event filter on the application, which
 * HookMouseWheel points at a window and its target and UnhookMouseWheel takes off again. For the
 * shortcut, createDesktopShortcut joins the path from desktopShortcutPath with the text from
 * desktopEntry.
 */
#include "frame/windows_services.h"

#include "interfaces/file_store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QWheelEvent>
#include <QWidget>

namespace brv {

QString GetOSVersion() {
  const QString product = QSysInfo::prettyProductName();
  if (product.isEmpty()) return QStringLiteral("Failed");
  const QString kernel = QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion();
  // With neither a kernel name nor a version, kernel is a single space, hence the trimming before
  // the test.
  return kernel.trimmed().isEmpty() ? product : product + QStringLiteral(", ") + kernel;
}

// Changes the caller's text as well as returning it; a text without a NUL stays as it is.
QString TrimNull(QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0) text.truncate(nul);
  return text;
}

// --- Registry --------------------------------------------------------------------------

namespace {

class NoRegistry final : public RegistryReader {
 public:
  bool read(const QString&, const QString&, const QString&, QString*) override { return false; }
};

RegistryReader* gRegistry = nullptr;

}  // namespace

RegistryReader& registryReader() {
  static NoRegistry none;
  return gRegistry ? *gRegistry : none;
}

// The reader is not owned: it must outlive its use here, or be taken out with nullptr first.
void setRegistryReader(RegistryReader* reader) { gRegistry = reader; }

bool ReadRegValue(const QString& rootKey, const QString& keyPath, const QString& valueName,
                  QString& value) {
  // Read into a local, so that whatever a failing reader leaves behind does not reach the caller.
  QString read;
  if (!registryReader().read(rootKey, keyPath, valueName, &read)) {
    value.clear();
    return false;
  }
  value = TrimNull(read);
  return true;
}

// --- Mouse wheel -----------------------------------------------------------------------

namespace {

class WheelHook final : public QObject {
 public:
  // The window pointer clears itself when the window is deleted; the target is a plain pointer and
  // must stay valid for as long as the window is hooked.
  QPointer<QWidget> window;
  MouseWheelTarget* target = nullptr;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel || !target || !window) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sits on the application and sees the events of every widget, so anything outside
    // the hooked window is dropped here. A dialog owned by the window is a window of its own and
    // does not count.
    if (!widget || (widget != window && !window->isAncestorOf(widget))) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    // An event that a child left unaccepted is passed to its parent again: count it once.
    if (wheel->timestamp() == m_lastStamp && wheel->globalPosition() == m_lastPos &&
        wheel->angleDelta() == m_lastDelta)
      return false;
    // Remembered even when the turn does not complete a notch, or the parent's copy of the event
    // would add the same fraction again.
    m_lastStamp = wheel->timestamp();
    m_lastPos = wheel->globalPosition();
    m_lastDelta = wheel->angleDelta();

    // 120 units make a notch. Three events of 50 give 50, 100 and 150: the third reports one notch
    // and leaves 30 for the next. The division rounds towards zero, so turns in the other
    // direction work alike: -130 reports -1 and leaves -10.
    m_pending += wheel->angleDelta().y();
    const int notches = m_pending / 120;
    if (notches == 0) return false;
    m_pending -= notches * 120;
    int keys = 0;
    const Qt::MouseButtons buttons = wheel->buttons();
    const Qt::KeyboardModifiers mods = wheel->modifiers();
    if (buttons & Qt::LeftButton) keys |= 1;
    if (buttons & Qt::RightButton) keys |= 2;
    if (mods & Qt::ShiftModifier) keys |= 4;
    if (mods & Qt::ControlModifier) keys |= 8;
    if (buttons & Qt::MiddleButton) keys |= 16;
    // MouseWheel takes its arguments by reference, so they need variables; what the target writes
    // into them is not used. Two notches at once make one call with 240.
    int rotation = notches * 120;
    int x = qRound(wheel->globalPosition().x());
    int y = qRound(wheel->globalPosition().y());
    target->MouseWheel(keys, rotation, x, y);
    return false;  // never swallowed
  }

  // Drops the fraction gathered over one window before another is hooked.
  void reset() { m_pending = 0; }

 private:
  int m_pending = 0;
  quint64 m_lastStamp = 0;
  QPointF m_lastPos;
  QPoint m_lastDelta;
};

// Made on first use as a child of the application object, which deletes it. The first call must
// therefore come after that object is created, and no call may follow its end.
WheelHook& wheelHook() {
  static WheelHook* hook = [] {
    auto* h = new WheelHook;
    h->setParent(qApp);
    return h;
  }();
  return *hook;
}

}  // namespace

void HookMouseWheel(QWidget* window, MouseWheelTarget* target) {
  WheelHook& hook = wheelHook();
  hook.window = window;
  hook.target = target;
  hook.reset();
  // Qt moves a filter that is already installed instead of adding it twice, so hooking again only
  // changes the window and target, and one UnhookMouseWheel is enough.
  qApp->installEventFilter(&hook);
}

void UnhookMouseWheel() {
  WheelHook& hook = wheelHook();
  qApp->removeEventFilter(&hook);
  hook.window = nullptr;
  hook.target = nullptr;
}

void setStayOnTop(QWidget* window, bool onTop) {
  // Changing the flag hides the window, so nothing is done when it already has the wanted value.
  if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const bool shown = window->isVisible();
  window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);  // hides the window
  // Only a window that was visible is shown again; a hidden one stays hidden.
  if (shown) window->show();
}

// --- Programs --------------------------------------------------------------------------

namespace {

class RealLauncher final : public ProgramLauncher {
 public:
  bool startDetached(const QString& program, const QStringList& arguments) override {
    // The started program runs on after this one ends; the result tells only whether it started.
    return QProcess::startDetached(program, arguments);
  }
};

ProgramLauncher* gLauncher = nullptr;

}  // namespace

ProgramLauncher& programLauncher() {
  static RealLauncher real;
  return gLauncher ? *gLauncher : real;
}

// Not owned either, so the launcher must stay alive until it is replaced.
void setProgramLauncher(ProgramLauncher* launcher) { gLauncher = launcher; }

// In order of preference, since findSystemInfoProgram takes the first that is installed.
QStringList systemInfoCandidates() {
  return {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
          QStringLiteral("lshw-gtk"), QStringLiteral("gnome-system-monitor")};
}

QString findSystemInfoProgram() {
  for (const QString& name : systemInfoCandidates()) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return found;
  }
  return {};
}

// --- Desktop shortcut ------------------------------------------------------------------

QString desktopFolder() {
  // The desktop's own tool names the folder in the user's language and as the user moved it;
  // without the tool, Qt reads the same settings file.
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-user-dir"));
  if (!tool.isEmpty()) {
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(tool, {QStringLiteral("DESKTOP")});
    // A tool that is missing, crashes, fails or needs more than five seconds leads to Qt's answer
    // below. Its error text goes to our own error output and so cannot end up in the folder name.
    if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
      const QString folder = QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
      if (!folder.isEmpty()) return folder;
    }
  }
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString desktopShortcutPath(const QString& folder) {
  return QDir(folder).filePath(QStringLiteral("Brevanto.desktop"));
}

QByteArray desktopEntry(const QString& executable) {
  // Exec takes a quoted argument with ", `, $ and \ escaped; a string value escapes \ again.
  QString quoted;
  for (const QChar c : executable) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    // A single % would start a field code in Exec, so it is doubled.
    if (c == QLatin1Char('%')) quoted += QLatin1Char('%');
    quoted += c;
  }
  // Must follow the loop, because the backslashes added there need doubling too. The path
  // /opt/a$b%c becomes /opt/a\$b%%c in the loop and /opt/a\\$b%%c here.
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  const QString text = QStringLiteral(
                           "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Brevanto\n"
                           "Comment=Song library, player and playlists for callers and cuers\n"
                           "Exec=\"%1\"\n"
                           "Terminal=false\n"
                           "Categories=AudioVideo;Audio;Player;\n")
                           .arg(quoted);
  return text.toUtf8();
}

bool createDesktopShortcut(const QString& folder, const QString& executable) {
  // A fresh home has no desktop folder until something puts a file there.
  if (folder.isEmpty() || (!folderExists(folder) && !QDir().mkpath(folder))) return false;
  const QString path = desktopShortcutPath(folder);
  if (!writeWholeFile(path, desktopEntry(executable))) return false;
  // Adds the execute bits to the permissions the file has. If this fails the result is false,
  // though the file has been written.
  return QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner |
                                         QFile::ExeGroup | QFile::ExeOther);
}

}  // namespace brv
