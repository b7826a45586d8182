#include "frame/office_version.h"
#include "frame/session_end.h"
#include "frame/windows_services.h"
#include "interfaces/message_box.h"

#include "support/temp_program_folder.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QWheelEvent>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(SystemServices, TheRunningSystemNamesItsVersionAndHasNoRegistry) {
  const QString os = GetOSVersion();
  EXPECT_FALSE(os.isEmpty());
  QString value = QStringLiteral("left over");
  EXPECT_FALSE(ReadRegValue(QStringLiteral("HKEY_LOCAL_MACHINE"),
                            QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                            QStringLiteral("PATH"), value));
  EXPECT_TRUE(value.isEmpty());

  QString text = QStringLiteral("C:\\Windows") + QChar(0) + QStringLiteral("junk");
  EXPECT_EQ(TrimNull(text), QStringLiteral("C:\\Windows"));
  EXPECT_EQ(text, QStringLiteral("C:\\Windows"));
}

struct WheelLog final : MouseWheelTarget {
  QList<QList<int>> calls;
  void MouseWheel(int& keys, int& rotation, int& x, int& y) override {
    calls.append({keys, rotation, x, y});
  }
};

void turn(QWidget* target, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier,
          quint64 stamp = 0) {
  static quint64 next = 1000;
  QWheelEvent event(QPointF(5, 5), QPointF(105, 205), QPoint(), QPoint(0, delta), Qt::NoButton,
                    mods, Qt::NoScrollPhase, false);
  event.setTimestamp(stamp ? stamp : ++next);
  QCoreApplication::sendEvent(target, &event);
}

TEST(SystemServices, TheWheelHookReportsWholeNotchesAndSwallowsNothing) {
  QWidget window;
  auto* child = new QPlainTextEdit(&window);
  QWidget elsewhere;
  WheelLog log;
  HookMouseWheel(&window, &log);
  turn(child, 120, Qt::ControlModifier);
  turn(child, -120);
  turn(&elsewhere, 120);  // not the hooked window
  for (int i = 0; i < 3; ++i) turn(child, 40);  // a touchpad: a third of a notch at a time
  turn(child, 240);
  ASSERT_EQ(log.calls.size(), 4);
  EXPECT_EQ(log.calls.at(0), (QList<int>{8, 120, 105, 205}));
  EXPECT_EQ(log.calls.at(1), (QList<int>{0, -120, 105, 205}));
  EXPECT_EQ(log.calls.at(2).at(1), 120);
  EXPECT_EQ(log.calls.at(3).at(1), 240);
  UnhookMouseWheel();
  turn(child, 120);
  EXPECT_EQ(log.calls.size(), 4);
}

TEST(SystemServices, StayOnTopIsTheWindowSystemsFlag) {
  QWidget window;
  window.show();
  setStayOnTop(&window, true);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window.isVisible());
  setStayOnTop(&window, false);
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(SystemServices, TheDesktopShortcutStartsThisProgram) {
  QTemporaryDir desktop;
  const QString exe = QStringLiteral("/opt/Brevanto 4/brevanto");
  ASSERT_TRUE(createDesktopShortcut(desktop.path(), exe));
  const QString path = desktop.filePath(QStringLiteral("Brevanto.desktop"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(text.contains("\nType=Application\n"));
  EXPECT_TRUE(text.contains("\nName=Brevanto\n"));
  EXPECT_TRUE(text.contains("\nExec=\"/opt/Brevanto 4/brevanto\"\n"));
  EXPECT_TRUE(QFile::permissions(path) & QFile::ExeOwner);
  // A second one replaces the first; special characters are escaped.
  ASSERT_TRUE(createDesktopShortcut(desktop.path(), QStringLiteral("/a$b/100%/c")));
  file.close();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("\nExec=\"/a\\\\$b/100%%/c\"\n"));
  // A desktop folder not there yet is made; one that cannot be made fails.
  ASSERT_TRUE(createDesktopShortcut(desktop.filePath(QStringLiteral("missing/Desktop")), exe));
  EXPECT_TRUE(QFile::exists(desktop.filePath(QStringLiteral("missing/Desktop/Brevanto.desktop"))));
  EXPECT_FALSE(createDesktopShortcut(path + QStringLiteral("/Desktop"), exe));
}

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }

 private:
  const char* m_name;
  bool m_had;
  QByteArray m_old;
};

TEST(SystemServices, TheDesktopFolderIsTheOneTheUsersSettingsName) {
  QTemporaryDir home;
  const ScopedEnv homeEnv("HOME", home.path().toLocal8Bit());
  const ScopedEnv configEnv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
  // No settings: the desktop folder is Desktop in the home, there or not.
  EXPECT_EQ(desktopFolder(), home.filePath(QStringLiteral("Desktop")));

  // A desktop in the user's language, not yet made.
  ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".config")));
  QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  dirs.close();
  const QString folder = desktopFolder();
  EXPECT_EQ(folder, home.filePath(QStringLiteral("Schreibtisch")));
  ASSERT_TRUE(createDesktopShortcut(folder, QStringLiteral("/usr/bin/brevanto")));
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Schreibtisch/Brevanto.desktop"))));
}

class OfficeVersion : public ::testing::Test {
 protected:
  QString script(const char* body) {
    const QString path = dir.filePath(QStringLiteral("soffice"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QByteArray("#!/bin/sh\n") + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(OfficeVersion, ComesFromTheSuitesOwnAnswerWithinATimeLimit) {
  struct Case {
    QByteArray output;
    QString version;
  } cases[] = {
      {"LibreOffice 7.4.7.2 40(Build:2)\n", "7.4.7.2"},
      {"LibreOffice 24.2.1.2 420(Build:2)", "24.2.1.2"},
      {"no version here", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parseOfficeVersion(c.output), c.version) << c.output.constData();

  EXPECT_EQ(officeVersionText(script("echo 'LibreOffice 7.5.9.2 50(Build:2)'"), 5000),
            QStringLiteral("7.5.9.2"));
  // One that never answers is given up on.
  EXPECT_EQ(officeVersionText(script("exec sleep 30"), 300), QString());
  EXPECT_EQ(officeVersionText(dir.filePath(QStringLiteral("missing")), 300), QString());
  EXPECT_EQ(officeVersionText(QStringLiteral("no-such-office-program-here"), 300), QString());
}

// The suite's binary is asked once; the kept answer serves until the binary changes.
TEST_F(OfficeVersion, IsAskedOncePerInstalledBinary) {
  const QString cache = dir.filePath(QStringLiteral("office.cfg"));
  const QString asked = dir.filePath(QStringLiteral("asked"));
  auto office = [&](const char* version) {
    return script(QByteArray("echo x >> '" + asked.toUtf8() + "'; echo 'LibreOffice " + version +
                             " 40(Build:2)'")
                      .constData());
  };
  auto timesAsked = [&] {
    QFile f(asked);
    return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
  };
  const QString program = office("7.4.7.2");
  EXPECT_EQ(cachedOfficeVersion(cache, program, 5000), QStringLiteral("7.4.7.2"));
  EXPECT_EQ(cachedOfficeVersion(cache, program, 5000), QStringLiteral("7.4.7.2"));
  EXPECT_EQ(timesAsked(), 1);

  // An update replaces the binary: it is asked again, and the new answer is kept.
  office("24.2.1.2");
  EXPECT_EQ(cachedOfficeVersion(cache, program, 5000), QStringLiteral("24.2.1.2"));
  EXPECT_EQ(cachedOfficeVersion(cache, program, 5000), QStringLiteral("24.2.1.2"));
  EXPECT_EQ(timesAsked(), 2);

  // A damaged cache is asked past, and mended.
  QFile damaged(cache);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  damaged.write("garbage\n");
  damaged.close();
  EXPECT_EQ(cachedOfficeVersion(cache, program, 5000), QStringLiteral("24.2.1.2"));
  EXPECT_EQ(cachedOfficeVersion(cache, program, 5000), QStringLiteral("24.2.1.2"));
  EXPECT_EQ(timesAsked(), 3);

  // A link to the binary is the same binary.
  ASSERT_TRUE(QFile::link(program, dir.filePath(QStringLiteral("link"))));
  EXPECT_EQ(cachedOfficeVersion(cache, dir.filePath(QStringLiteral("link")), 5000),
            QStringLiteral("24.2.1.2"));
  EXPECT_EQ(timesAsked(), 3);

  // No answer is kept from a suite that gave none, nor from one that is gone.
  const QString silentCache = dir.filePath(QStringLiteral("silent.cfg"));
  script("echo x >> '" + asked.toUtf8() + "'");
  EXPECT_EQ(cachedOfficeVersion(silentCache, program, 5000), QString());
  EXPECT_EQ(cachedOfficeVersion(silentCache, program, 5000), QString());
  EXPECT_EQ(timesAsked(), 5);
  EXPECT_FALSE(QFile::exists(silentCache));
  EXPECT_EQ(cachedOfficeVersion(cache, dir.filePath(QStringLiteral("missing")), 300), QString());
}

// Asked without waiting: a kept answer or a missing program answers at once; otherwise the
// suite answers from the event loop, and its answer is kept as a waited-for one is.
TEST_F(OfficeVersion, AskedWithoutWaitingAnswersLaterAndKeepsTheAnswer) {
  const QString cache = dir.filePath(QStringLiteral("office.cfg"));
  const QString go = dir.filePath(QStringLiteral("go"));
  // The suite answers only once the test lets it, so that "later" does not hang on speed.
  const QString program = script(QByteArray("while [ ! -e '" + go.toUtf8() + "' ]; do sleep 0.01; done; "
                                            "echo 'LibreOffice 7.6.4.1 60(Build:1)'").constData());
  struct Answer {
    bool given = false;
    QString version;
  };
  const auto ask = [&](const QString& asked, int timeoutMs, QObject* context = qApp) {
    auto answer = std::make_shared<Answer>();
    askOfficeVersion(cache, context, [answer](const QString& v) { *answer = {true, v}; }, asked, timeoutMs);
    return answer;
  };

  const auto missing = ask(dir.filePath(QStringLiteral("missing")), 300);
  EXPECT_TRUE(missing->given);
  EXPECT_EQ(missing->version, QString());

  auto later = ask(program, 60000);
  EXPECT_FALSE(later->given);
  QFile(go).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QTest::qWaitFor([&] { return later->given; }, 60000));
  EXPECT_EQ(later->version, QStringLiteral("7.6.4.1"));
  EXPECT_EQ(cachedOfficeVersion(cache, dir.filePath(QStringLiteral("missing")), 300), QString());
  const auto kept = ask(program, 60000);
  EXPECT_TRUE(kept->given);
  EXPECT_EQ(kept->version, QStringLiteral("7.6.4.1"));

  // One that never answers is given up on, and nothing is kept of it; a question whose
  // asker has gone answers nobody.
  const QString silentCache = dir.filePath(QStringLiteral("silent.cfg"));
  const QString silent = script("exec sleep 30");
  auto givenUp = std::make_shared<Answer>();
  askOfficeVersion(silentCache, qApp, [givenUp](const QString& v) { *givenUp = {true, v}; }, silent, 200);
  EXPECT_FALSE(givenUp->given);
  ASSERT_TRUE(QTest::qWaitFor([&] { return givenUp->given; }, 60000));
  EXPECT_EQ(givenUp->version, QString());
  EXPECT_FALSE(QFile::exists(silentCache));
  auto asker = std::make_unique<QObject>();
  const auto orphan = ask(silent, 200, asker.get());
  asker.reset();
  QTest::qWait(400);
  EXPECT_FALSE(orphan->given);
}

// The installed LibreOffice answers with its real version, and a second start reads it back.
TEST_F(OfficeVersion, TheInstalledSuiteIsReadAndKept) {
  const QString cache = dir.filePath(QStringLiteral("office.cfg"));
  const QString version = cachedOfficeVersion(cache);
  ASSERT_FALSE(version.isEmpty()) << "LibreOffice (soffice) is not installed";
  EXPECT_EQ(version, officeVersionText());
  EXPECT_TRUE(QFile::exists(cache));
  EXPECT_EQ(cachedOfficeVersion(cache, QStringLiteral("soffice"), 1), version);
}

TEST(SessionEnd, TheFirstSignalArrivesOnTheEventLoopAndAFurtherOneChangesNothing) {
  test::TempProgramFolder folder;
  SessionEndWatcher watcher;
  ASSERT_TRUE(watcher.isWatching());
  QList<int> seen;
  QObject::connect(&watcher, &SessionEndWatcher::sessionEnding, [&](int n) { seen.append(n); });
  ::raise(SIGHUP);
  EXPECT_TRUE(sessionEndRequested());  // seen at once, before the event loop runs
  ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 30000));
  EXPECT_EQ(seen, QList<int>{SIGHUP});
  ::raise(SIGTERM);
  const auto traced = [&] { return QString::fromLatin1(folder.read(QStringLiteral("trace.log"))); };
  EXPECT_TRUE(QTest::qWaitFor([&] { return traced().contains(QStringLiteral("a further SIGTERM")); }, 30000));
  EXPECT_EQ(seen, QList<int>{SIGHUP});
  EXPECT_TRUE(traced().contains(QStringLiteral("Session end: SIGHUP, Brevanto closes")));
}

// With a deadline, a program that does not close in time is ended, but never while the
// library is being saved.
TEST(SessionEnd, TheDeadlineEndsTheProgramOnlyOnceNoSaveRuns) {
  SessionEndWatcher watcher;
  auto ended = std::make_shared<std::atomic<bool>>(false);
  watcher.setExitDeadline(0, [ended] { ended->store(true); });
  {
    const SessionEndHold saving;
    ::raise(SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([] { return boxesClosedForSessionEnd(); }, 30000));
    QTest::qWait(300);
    EXPECT_FALSE(ended->load());
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return ended->load(); }, 30000));
}

// A save that would start once the forced end has begun waits for it, instead of slipping
// in between the check for running saves and the end and being cut short.
TEST(SessionEnd, ASaveThatStartsWhileTheForcedEndRunsWaitsForIt) {
  SessionEndWatcher watcher;
  auto ending = std::make_shared<std::atomic<bool>>(false);
  auto release = std::make_shared<std::atomic<bool>>(false);
  watcher.setExitDeadline(0, [ending, release] {
    ending->store(true);
    while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  ::raise(SIGTERM);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ending->load(); }, 30000));
  std::atomic<bool> saving{false};
  std::thread save([&] {
    const SessionEndHold hold;
    saving.store(true);
  });
  QTest::qWait(300);
  EXPECT_FALSE(saving.load()) << "the save started under the forced end";
  release->store(true);
  save.join();
  EXPECT_TRUE(saving.load());
}

// The handler leaves errno as the interrupted code had it, also once the pipe is full and
// its write fails.
TEST(SessionEnd, TheSignalLeavesErrnoAsItWas) {
  SessionEndWatcher watcher;
  ASSERT_TRUE(watcher.isWatching());
  for (int n = 0; n < 10000; ++n) {
    errno = EINTR;
    ::raise(SIGTERM);
    ASSERT_EQ(errno, EINTR) << "after " << n << " signals";
  }
}

// A dialog that is not a message box is cancelled, which writes nothing.
TEST(SessionEnd, AnOpenDialogIsCancelled) {
  SessionEndWatcher watcher;
  QDialog dialog;
  dialog.setModal(true);
  QTimer::singleShot(50, [] { ::raise(SIGTERM); });
  QTimer::singleShot(10000, &dialog, &QDialog::accept);  // a fault fails instead of hanging
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

}  // namespace
}  // namespace brv
