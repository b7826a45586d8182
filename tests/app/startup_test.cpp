/*
 * Runs the program's start-up inside the test process, against a temporary program folder, a fixed
 * clock, scripted message boxes and doubles for the rooms, and checks the files, windows, trace
 * lines and calls that come out of it. The tests prepare the folder first, then call start(),
 * which hands over the main window or null when start-up ended the program. The doubles write
 * their calls into one log, and a hook on that log lets a test look or act in the middle of
 * start-up. Program state is global, so it is reset before each test, and tests that start more
 * than once reset what they need between cases. The later tests raise a real SIGTERM and check how
 * far the shut-down goes and that the library file stays whole.
 */
#include "frame/frame_state.h"
#include "app/startup.h"
#include "frame/error_report.h"
#include "frame/session_end.h"
#include "frame/shell_settings.h"
#include "frame/shipped_defaults.h"
#include "frame/startup_state.h"
#include "frame/windows_services.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/byte_io.h"
#include "interfaces/date_text.h"
#include "interfaces/file_store.h"
#include "library/library_file.h"
#include "library/library_state.h"
#include "library_window/frm_shell.h"
#include "library_window/shell_state.h"
#include "player/player_state.h"

#include "support/fixed_clock.h"
#include "support/first_start_folder.h"
#include "support/scripted_message_box.h"
#include "support/service_doubles.h"
#include "support/temp_program_folder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace brv {
namespace {

// The field order matters: version, height, left, top, width, state, then an empty text. The
// shut-down test reads the same layout back by position, counted from 1, so height is field 2,
// width field 5 and state field 6. Sizes are in twips, 15 to a pixel.
QByteArray shellCfg(qint32 height, qint32 left, qint32 top, qint32 width, qint32 state) {
  RecordWriter w;
  w.text(QStringLiteral("v.1.1")).i32(height).i32(left).i32(top).i32(width).i32(state);
  w.text(QString());
  return w.data();
}


// A program folder holding only what is shipped, and doubles for every room start-up meets.
class StartupTest : public ::testing::Test {
 protected:
  // The globals outlive a test, so they are reset before anything else. The ender installed here
  // only notes the exit code, which keeps the test process alive and lets a test tell an end by
  // failure (1) from an end by the session (0).
  void SetUp() override {
    test::resetProgramState();
    setProgramEnder([this](int code) { ends.append(code); });
  }
  // The ender installed in SetUp captures this fixture, so it has to be replaced before the
  // fixture is destroyed.
  void TearDown() override { setProgramEnder({}); }

  // The shipped files as the build writes them, with a main window of 800 x 600 pixels.
  void shipDefaults() {
    QStringList failures;
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_TRUE(writeShippedDefaults(folder.file(QStringLiteral("\\default")), &failures));
    // Written after the defaults so that this shell.cfg is the one left in place. 12000 / 15 gives
    // the 800 pixels of width and 9000 / 15 the 600 of height that the first-run test expects.
    folder.write(QStringLiteral("\\default\\shell.cfg"), shellCfg(9000, 1500, 1200, 12000, 0));
  }

  // A library of one song, as the program writes it.
  QByteArray oneSongLibrary() const {
    // The same song gives the same bytes on every call, which is why tests can compare a file on
    // disk with a fresh call of this method.
    SongRecord song;
    song.Title = QStringLiteral("Rhythm of the Rain");
    song.PartNo = QStringLiteral("RR 101");
    song.Tracks.resize(1);
    return writeLibraryBytes({song}, kLibraryVersion);
  }

  // The started program's main window; none when start-up ended the program.
  std::unique_ptr<frmShell> start() {
    // The caller owns the window, and letting the pointer go destroys it. Tests that expect a
    // window must assert on the result before using it, since ProgramEnded becomes a null pointer
    // here.
    try {
      return std::unique_ptr<frmShell>(runStartup());
    } catch (const ProgramEnded&) {
      return nullptr;
    }
  }

  // The trace log's messages, each line without its date prefix.
  QStringList traced() const {
    // Works only because the clock stands still: the prefix computed now is the one the lines were
    // written with. A line with another prefix is kept whole, so it shows up in a comparison.
    const QString prefix = QLatin1Char('(') + formatDateTime(clock.now()) + QStringLiteral(") ");
    QStringList lines = fromAnsi(folder.read(QStringLiteral("trace.log"))).split(QStringLiteral("\r\n"));
    // The log ends in a line break, so the split leaves one empty string too many: "(date) A\r\n"
    // gives "(date) A" and "". Blank messages inside the log still carry their date prefix, and
    // come out as empty strings that the tests do expect.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
      if (line.startsWith(prefix)) line.remove(0, prefix.size());
    return lines;
  }

  test::TempProgramFolder folder;
  test::FixedClock clock;
  test::ScriptedMessageBoxes boxes;
  test::RoomDoubles rooms;
  // Refers into rooms, so it must stay declared after it.
  test::CallLog& log = rooms.log;
  QList<int> ends;
};

TEST_F(StartupTest, FirstRunMakesFoldersCopiesDefaultsAndShowsTheMainWindow) {
  shipDefaults();
  // Placed before the start so that the automatic backup has something to copy; libraryrestore.kel
  // must then equal it byte for byte.
  folder.write(QStringLiteral("\\library.kel"), oneSongLibrary());
  auto shell = start();
  ASSERT_TRUE(shell);
  EXPECT_TRUE(ends.isEmpty());
  EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(QLatin1Char('|')).toStdString();

  EXPECT_TRUE(QDir(folder.home() + QStringLiteral("/AutoLoad")).exists());
  EXPECT_TRUE(QDir(folder.file(QStringLiteral("\\Playlists"))).exists());
  EXPECT_TRUE(QDir(folder.file(QStringLiteral("\\config"))).exists());
  for (const char* name : {"sheet.cfg", "player.cfg", "grid.cfg", "shell.cfg", "patience.htm",
                           "pl.cfg", "pos.cfg"}) {
    const QString n = QLatin1String(name);
    EXPECT_EQ(folder.read(QStringLiteral("\\config\\") + n),
              folder.read(QStringLiteral("\\default\\") + n))
        << name;
  }
  // Start-up writes this file itself; it is not compared with a default as the files above are.
  // Two lines of "0" mean that both Word options are off, as readWordOptions reads them.
  EXPECT_EQ(folder.read(QStringLiteral("\\config\\ww.cfg")), QByteArray("0\r\n0\r\n"));
  EXPECT_EQ(folder.read(QStringLiteral("\\eqmark.hsh")),
            toAnsi(formatDateTime(clock.now()) + QStringLiteral("\r\n")));
  EXPECT_EQ(folder.read(QStringLiteral("\\libraryrestore.kel")), oneSongLibrary());
  EXPECT_EQ(libraryState().gSongs.size(), 1u);

  // The values below were set by the start-up steps, not by the test: SetUp reset the state, and
  // nothing here has touched it since.
  const StartupState& state = startupState();
  EXPECT_EQ(state.gFieldCount, 9);
  EXPECT_EQ(state.gFieldNames.at(1), QStringLiteral("LABEL & #"));
  EXPECT_EQ(state.gTypeFilter.keys(),
            (QStringList{"CLOG", "HD", "OTHER", "RD", "SC"}));
  EXPECT_EQ(state.gRefFiles.size(), 13);
  EXPECT_EQ(state.refPath(QStringLiteral("gRefTeachingOrder")),
            folder.path() + QStringLiteral("/CLab/BASIC_-_MAINSTREAM_-_LIST.pdf"));
  EXPECT_EQ(state.gWordVersion, QStringLiteral("7.4"));
  EXPECT_EQ(playerState().gTicks10th, 100);  // the test clock counts 1000 a second
  EXPECT_TRUE(playerState().gNoTrackLoaded);

  EXPECT_TRUE(shell->isVisible());
  EXPECT_FALSE(frameState().gStarting);
  EXPECT_TRUE(shell->item(QStringLiteral("mnuOpenBlank"))->isEnabled());
  EXPECT_TRUE(shell->item(QStringLiteral("mnuShowMenubar"))->isChecked());
  EXPECT_TRUE(shell->item(QStringLiteral("mnuShowToolbar"))->isChecked());
  // The shipped pos.cfg asks for child windows everywhere.
  EXPECT_FALSE(shell->item(QStringLiteral("mnuPLontop"))->isChecked());
  EXPECT_FALSE(shell->item(QStringLiteral("mnuCueSheetTop"))->isChecked());
  // The shipped shell.cfg places the window (twips).
  EXPECT_EQ(shell->size(), QSize(800, 600));
}

// The splash window on the screen, if any.
bool splashShown() {
  // Looks the splash up by its object name, as the tests hold no pointer to it. A splash that
  // exists but is hidden counts as not shown.
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
    return w->objectName() == QLatin1String("frmSplash") && w->isVisible();
  });
}

TEST_F(StartupTest, StepsRunAndTraceInTheirOrder) {
  shipDefaults();
  // The main window is on the screen, at its saved place, before the library is read, and
  // the splash above it until start-up ends.
  bool shownAtRead = false;
  bool splashAtRead = false;
  // The hook runs while the double's call is being made, so it samples the windows at the very
  // moment the library is read. Both flags start as false, so a hook that never ran would fail the
  // test.
  log.onCall = [&](const QString& made) {
    if (made != QLatin1String("DataFileRead")) return;
    shownAtRead = shellWindow() && shellWindow()->isVisible();
    splashAtRead = splashShown();
  };
  auto shell = start();
  // The hook captures locals of this test by reference and must be gone before they are.
  log.onCall = {};
  ASSERT_TRUE(shell);
  EXPECT_TRUE(shownAtRead);
  EXPECT_TRUE(splashAtRead);
  EXPECT_FALSE(splashShown());
  const QString library = folder.path() + QStringLiteral("/library.kel");
  // The full trace, compared line by line. The empty strings are blank messages traced between the
  // steps, so a step that gains or loses one changes this list.
  const QStringList expected = {
      QStringLiteral("initialize the sheet readers"), QString(),
      QStringLiteral("initialize and autobackup datafile"), QString(),
      QStringLiteral("EQHashvalues"), QString(),
      QStringLiteral("Read datafile"), QString(),
      QStringLiteral("initialize timing values"), library,
      QStringLiteral("initialize plist"), QString(),
      QStringLiteral("OS Info:") + GetOSVersion(),
      QStringLiteral("Word Version:7.4"),
      QStringLiteral("Player Loaded "),
      QStringLiteral("Play List Loaded"),
      QStringLiteral("Library Form Loaded"),
  };
  EXPECT_EQ(traced(), expected) << traced().join(QLatin1Char(QLatin1Char(0x7c))).toStdString();
  const QStringList calls = {
      QStringLiteral("ReadShellData"), QStringLiteral("ReadPosData"),
      QStringLiteral("ReadSheetData"),
      QStringLiteral("loadViewers"), QStringLiteral("AutoBackup(") + library + QLatin1Char(')'),
      QStringLiteral("DataFileRead"), QStringLiteral("createPlayList"),
      QStringLiteral("WhatsTheWord"), QStringLiteral("loadPlayerWindow"),
      QStringLiteral("loadPlaylistWindow"), QStringLiteral("grid.load"),
      QStringLiteral("InitGrid"), QStringLiteral("loadPlaylistFileDialog"),
      QStringLiteral("grid.show")};
  QStringList seen = log.calls();
  // Only calls named in the list are kept, and of repeated ones only the first. With A and B
  // listed, the log A, X, B, A becomes A, B. The test therefore fixes the order in which the steps
  // first happen, and a call that is not listed does not fail it.
  seen.erase(std::remove_if(seen.begin(), seen.end(),
                            [&](const QString& c) { return !calls.contains(c); }),
             seen.end());
  seen.removeDuplicates();
  EXPECT_EQ(seen, calls);
}

// The main window is on the screen while start-up goes on; a close its window manager asks
// for then neither stops start-up halfway nor closes the window, and once start-up is done the
// window closes as before.
TEST_F(StartupTest, AWindowCloseAskedDuringStartUpIsRefusedUntilStartUpIsDone) {
  shipDefaults();
  // Starts as true so that the check below also fails when the hook never got to ask.
  // QWidget::close() returns false when the window refuses the close event.
  bool closedDuringStartUp = true;
  log.onCall = [&](const QString& made) {
    if (made != QLatin1String("loadPlayerWindow") || !shellWindow()) return;
    closedDuringStartUp = shellWindow()->close();
  };
  auto shell = start();
  log.onCall = {};
  ASSERT_TRUE(shell);
  EXPECT_FALSE(closedDuringStartUp);
  EXPECT_TRUE(shell->isVisible());
  EXPECT_TRUE(ends.isEmpty());
  EXPECT_TRUE(log.calls().contains(QStringLiteral("grid.show")));
  EXPECT_TRUE(shell->close());
}

TEST_F(StartupTest, AnExistingLiveFileIsNeverOverwrittenAndAMissingDefaultIsNoFailure) {
  shipDefaults();
  // The content differs from the shipped grid.cfg, so a copy made over it would be noticed.
  folder.write(QStringLiteral("\\config\\grid.cfg"), "the caller's grid");
  QFile::remove(folder.file(QStringLiteral("\\default\\pl.cfg")));
  auto shell = start();
  ASSERT_TRUE(shell);
  EXPECT_EQ(folder.read(QStringLiteral("\\config\\grid.cfg")), QByteArray("the caller's grid"));
  EXPECT_FALSE(folder.exists(QStringLiteral("\\config\\pl.cfg")));
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(StartupTest, UnreadableWindowSettingsFallBack) {
  shipDefaults();
  // Both readers report failure, and the result is the opposite of the shipped pos.cfg: the
  // playlist and cue sheet windows are on top, and the viewers are placed with the default sheet
  // sizes.
  rooms.links.posReadable = false;
  rooms.links.sheetReadable = false;
  auto shell = start();
  ASSERT_TRUE(shell);
  EXPECT_TRUE(shell->item(QStringLiteral("mnuPLontop"))->isChecked());
  EXPECT_TRUE(shell->item(QStringLiteral("mnuCueSheetTop"))->isChecked());
  EXPECT_EQ(log.count(QStringLiteral("setViewerKind(true)")), 1);
  EXPECT_EQ(log.count(QStringLiteral("setPlaylistWindowKind(true)")), 1);
  EXPECT_EQ(log.count(QStringLiteral("placeViewers(10020,7710,0,0)")), 1);
  const QStringList lines = traced();
  const qsizetype revert = lines.indexOf(QStringLiteral("Revert Sheet Settings to default"));
  ASSERT_GE(revert, 0);
  EXPECT_EQ(lines.value(revert + 1), QString());
}

TEST_F(StartupTest, WithoutTheOfficeSuiteTheVersionIsZeroAndStartUpGoesOn) {
  shipDefaults();
  // An empty version stands for no suite: it is traced and stored as "0", and the blank cue sheet
  // item stays disabled.
  rooms.cue.version.clear();
  auto shell = start();
  ASSERT_TRUE(shell);
  EXPECT_TRUE(traced().contains(QStringLiteral("Word Version:0")));
  EXPECT_FALSE(shell->item(QStringLiteral("mnuOpenBlank"))->isEnabled());
}

// The first start does not wait for the suite to tell its version: "Create New Blank Cue
// Sheet" and the version's trace line come with its answer.
TEST_F(StartupTest, AnOfficeSuiteThatAnswersLaterNeverHoldsUpStartUp) {
  shipDefaults();
  struct Case {
    const char* answer;
    bool openBlank;
    const char* traced;
  } cases[] = {{"7.4.7.2", true, "Word Version:7.4.7.2"}, {"", false, "Word Version:0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    resetStartupState();
    resetShellState();
    resetPlayerState();
    resetLibraryState();
    rooms.cue.answersLater = true;
    // Emptied so that the assertion after the start proves that this start, and not the previous
    // case's, left a callback behind. The test then plays the suite by calling it.
    rooms.cue.laterAnswer = {};
    auto shell = start();
    ASSERT_TRUE(shell);
    EXPECT_EQ(startupState().gWordVersion, QStringLiteral("0"));
    EXPECT_FALSE(shell->item(QStringLiteral("mnuOpenBlank"))->isEnabled());
    EXPECT_TRUE(traced().filter(QStringLiteral("Word Version:")).isEmpty());
    EXPECT_EQ(traced().last(), QStringLiteral("Library Form Loaded"));
    ASSERT_TRUE(rooms.cue.laterAnswer);
    rooms.cue.laterAnswer(QLatin1String(c.answer));
    // An empty answer is stored as "0", just as when the suite is missing from the beginning.
    EXPECT_EQ(startupState().gWordVersion, QLatin1String(*c.answer ? c.answer : "0"));
    EXPECT_EQ(shell->item(QStringLiteral("mnuOpenBlank"))->isEnabled(), c.openBlank);
    EXPECT_EQ(traced().last(), QLatin1String(c.traced));
    // The window goes before the next case resets the state it works on.
    shell.reset();
    // The log is appended to across starts in one folder. Left in place, the first case's "Word
    // Version:" line would fail the second case's check that no version has been traced yet.
    QFile::remove(folder.file(QStringLiteral("trace.log")));
  }
}

// Calls the reader directly, without a start. An option is on when its line is anything but
// exactly "0"; the first line is gWordForced, the second gUseWordViewer. A bare line feed ends a
// line too, and lines after the second are ignored.
TEST_F(StartupTest, WordOptionsAreReadAsTheirLinesSay) {
  struct Case {
    QByteArray file;
    bool forced;
    bool viewer;
  } cases[] = {
      {"0\r\n0\r\n", false, false},
      {"1\r\n0\r\n", true, false},
      {"0\r\n\r\n", false, true},   // an empty line is not "0"
      {"0 \r\n0\r\n", true, false}, // nor is "0 "
      {"0\n1\nextra\n", false, true},
      {"1\r\n", true, false},       // a short file: the missing option is off
  };
  for (const Case& c : cases) {
    folder.write(QStringLiteral("\\config\\ww.cfg"), c.file);
    readWordOptions();
    EXPECT_EQ(startupState().gWordForced, c.forced) << c.file.constData();
    EXPECT_EQ(startupState().gUseWordViewer, c.viewer) << c.file.constData();
  }
}

TEST_F(StartupTest, AFailingStepIsReportedTracedAndEndsTheProgram) {
  shipDefaults();
  QDir(folder.path()).mkpath(QStringLiteral("config/ww.cfg"));  // a folder in the file's place
  auto shell = start();
  EXPECT_FALSE(shell);
  // The exit code for a failed start; the session's end during start-up gives 0 instead.
  EXPECT_EQ(ends, QList<int>{1});
  ASSERT_EQ(boxes.count(), 1);
  const QString path = folder.path() + QStringLiteral("/config/ww.cfg");
  // The same detail text goes to the box, after an introductory line, and to the trace, after
  // "ERROR:". Its last part is the error's description with its number, 75, in brackets.
  const QString detail = QStringLiteral("Could Not set field names| frmSplash_load|"
                                        "Path/File access error: not an ordinary file but a folder: ") +
                         path + QStringLiteral("(75)");
  EXPECT_EQ(boxes.shown().first().text,
            QStringLiteral("An error has occurred while loading Brevanto\r\n") + detail);
  EXPECT_TRUE(boxes.shown().first().title.isEmpty());  // the program's title
  EXPECT_EQ(traced().last(), QStringLiteral("ERROR:") + detail);
  EXPECT_EQ(shellWindow(), nullptr);
}

TEST_F(StartupTest, AFailureWhileSettingUpFilesIsReportedAndStartUpGoesOn) {
  shipDefaults();
  // A folder where the copy of pl.cfg should go makes the file set-up fail. Unlike the ww.cfg
  // failure above, this one is reported and start-up carries on to a visible window.
  QDir(folder.path()).mkpath(QStringLiteral("config/pl.cfg"));
  // The failure takes the splash away for the rest of start-up.
  bool splashAtRead = true;
  log.onCall = [&](const QString& made) {
    if (made == QLatin1String("DataFileRead")) splashAtRead = splashShown();
  };
  auto shell = start();
  log.onCall = {};
  ASSERT_TRUE(shell);
  EXPECT_FALSE(splashAtRead);
  EXPECT_TRUE(ends.isEmpty());
  ASSERT_EQ(boxes.count(), 1);
  const QString detail =
      QStringLiteral("Could Not create Playlist configuration file | frmSplash_FileCheck"
                     "Path/File access error: not an ordinary file but a folder: ") +
      folder.path() + QStringLiteral("/config/pl.cfg(75)");
  EXPECT_EQ(boxes.shown().first().text,
            QStringLiteral("An error has occurred while configuring Brevanto\r\n") + detail);
  // The file set-up comes before the steps that trace their names, so its error is the log's first
  // line.
  EXPECT_EQ(traced().first(), QStringLiteral("ERROR:") + detail);
  EXPECT_TRUE(shell->isVisible());
}

TEST_F(StartupTest, ALastUsedFileThatIsNotAnOrdinaryFileIsToldAndStartUpGoesOn) {
  shipDefaults();
  QDir(folder.path()).mkpath(QStringLiteral("lastused.kel"));
  auto shell = start();
  ASSERT_TRUE(shell);
  EXPECT_TRUE(ends.isEmpty());
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("The last-used dates file ") + folder.path() +
                                          QStringLiteral("/lastused.kel is not an ordinary file but a folder.")))
      << boxes.texts()[0].toStdString();
  EXPECT_TRUE(shell->isVisible());
}

TEST_F(StartupTest, ATraceLogThatCannotBeWrittenNeverEndsTheProgram) {
  shipDefaults();
  // With a folder of that name the log cannot be opened for writing, and the failure must stay
  // silent: no box, no end.
  QDir(folder.path()).mkdir(QStringLiteral("trace.log"));
  auto shell = start();
  ASSERT_TRUE(shell);
  EXPECT_TRUE(ends.isEmpty());
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_TRUE(shell->isVisible());
}

TEST_F(StartupTest, AMissingOrDamagedShellFileNeverGivesAnUnusableWindow) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* what;
    QByteArray file;  // empty: no shell.cfg at all
  } cases[] = {
      {"missing", {}},
      {"all zeros", shellCfg(0, 0, 0, 0, 0)},
      {"empty file", QByteArray("")},
      {"far off every screen", shellCfg(9000, -3000000, -3000000, 12000, 0)},
      {"garbage", QByteArray(300, '\xff')},
      {"closed minimised", shellCfg(9000, 1500, 1200, 12000, 1)},
  };
  for (const Case& c : cases) {
    // Each case gets a folder of its own without the shipped defaults, so a missing shell.cfg is
    // not filled in from default.
    test::TempProgramFolder fresh;
    resetShellState();
    // isNull, not isEmpty, tells the first case from the third: {} is a null array and writes
    // nothing, while QByteArray("") is empty but not null and makes a file of zero bytes.
    if (!c.file.isNull()) fresh.write(QStringLiteral("\\config\\shell.cfg"), c.file);
    auto shell = start();
    ASSERT_TRUE(shell) << c.what;
    const QRect placed(shell->pos(), shell->size());
    EXPECT_GE(placed.width(), 480) << c.what;
    EXPECT_GE(placed.height(), 320) << c.what;
    EXPECT_TRUE(screen.intersects(placed)) << c.what;
    // Touching the screen is not enough: at least 120 pixels of the width must be on it, so that
    // the user can get hold of the window.
    EXPECT_GE(screen.intersected(placed).width(), 120) << c.what;
    EXPECT_FALSE(shell->isMinimized()) << c.what;
  }
}

TEST_F(StartupTest, ClosingTheMainWindowRunsTheShutDownInOrder) {
  shipDefaults();
  folder.write(QStringLiteral("\\library.kel"), oneSongLibrary());
  auto shell = start();
  ASSERT_TRUE(shell);
  ASSERT_EQ(libraryState().gSongs.size(), 1u);
  libraryState().gSongs[0].BPM = 128;  // measured in this run, kept by the save
  shell->resize(900, 650);
  // Removed so that the file read below can only come from the shut-down, not from the copy made
  // at the start.
  QFile::remove(folder.file(QStringLiteral("\\config\\shell.cfg")));
  log.clear();
  QSignalSpy ended(shell.get(), &frmShell::unloaded);
  shell->close();
  EXPECT_EQ(ended.count(), 1);
  const QString library = folder.path() + QStringLiteral("/library.kel");
  QStringList seen = log.calls();
  const QStringList expected = {QStringLiteral("closePlaylistWindow(closing=false)"),
                                QStringLiteral("cancelLookupLoad"),
                                QStringLiteral("SaveData(") + library + QLatin1Char(')'),
                                QStringLiteral("WriteShellData"), QStringLiteral("WriteSheetData"),
                                QStringLiteral("quitWord")};
  // Compared without a filter, unlike the start-up order: an extra call during the shut-down fails
  // the test.
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(frameState().gClosing);
  RecordReader shellFile(folder.read(QStringLiteral("\\config\\shell.cfg")));
  EXPECT_EQ(shellFile.text(1), QStringLiteral("v.1.1"));
  // Pixels become twips on the way out: 650 * 15 = 9750 for the height and 900 * 15 = 13500 for
  // the width.
  EXPECT_EQ(shellFile.i32(2), 650 * 15);
  EXPECT_EQ(shellFile.i32(5), 900 * 15);
  EXPECT_EQ(shellFile.i32(6), 0);
  const QByteArray saved = folder.read(QStringLiteral("\\library.kel"));
  std::vector<SongRecord> songs;
  readLibraryBytes(saved, libraryVersionOf(saved), {}, songs);
  ASSERT_EQ(songs.size(), 1u);
  EXPECT_EQ(songs[0].BPM, 128);
}

TEST_F(StartupTest, TheSessionsEndClosesTheProgramAsItsCloseBoxDoes) {
  shipDefaults();
  SessionEndWatcher watcher;
  // The watcher has to be in place before the signal is raised, because SIGTERM's default action
  // would end the whole test process.
  ASSERT_TRUE(watcher.isWatching());
  auto shell = start();
  ASSERT_TRUE(shell);
  // The window is the connection's context object, so the connection ends with it.
  QObject::connect(&watcher, &SessionEndWatcher::sessionEnding, shell.get(),
                   [&] { shell->closeAsCloseBox(); });
  for (int number : {SIGTERM}) {
    log.clear();
    ::raise(number);
    // Waiting runs the event loop, which the close needs; it does not happen inside raise().
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shell->isVisible(); }, 30000));
    EXPECT_TRUE(log.calls().contains(QStringLiteral("SaveData(") + folder.path() +
                                     QStringLiteral("/library.kel)")));
  }
}

// The session's end arrives while start-up runs: with one of its boxes open, or while a room
// is being loaded. Start-up stops there and closes only what it had made before.
TEST_F(StartupTest, TheSessionsEndDuringStartUpShutsDownOnlyAsFarAsStartUpGot) {
  setMessageBoxes(nullptr);  // the real boxes, closed by the session's end
  QByteArray damaged = oneSongLibrary();
  damaged.chop(3);
  // The library before a save that did not finish: kept, since the library file does not read
  // whole.
  QByteArray before = oneSongLibrary();
  // One byte changed near the end gives a library of the same length that differs from the song
  // library, so the two files cannot be confused.
  before[before.size() - 2] = '\x01';
  struct Case {
    const char* what;
    QByteArray library;
    QByteArray leftTmp;          // a lib.tmp left by a save that did not finish
    const char* folderForFile;   // a folder in a settings file's place: the set-up fails
    const char* duringCall;      // none: while the first box is open
    // The calls logged from the signal on. The lists grow with the progress made: nothing before
    // the sheet settings are read, no save for a library that did not read, and a room still being
    // loaded is not closed, so "loading the player" has no player.closeRequest.
    QStringList shutDown;        // with "SAVE" for the library's save
  } cases[] = {
      {"the set-up failure's box", oneSongLibrary(), {}, "config/pl.cfg", nullptr, {}},
      {"the unfinished save's notice", damaged, before, nullptr, nullptr,
       {QStringLiteral("WriteSheetData")}},
      {"the damaged library's message", damaged, {}, nullptr, nullptr, {QStringLiteral("WriteSheetData")}},
      {"loading the player", oneSongLibrary(), {}, nullptr, "loadPlayerWindow",
       {QStringLiteral("SAVE"), QStringLiteral("WriteSheetData"), QStringLiteral("quitWord")}},
      {"loading the playlist window", oneSongLibrary(), {}, nullptr, "loadPlaylistWindow",
       {QStringLiteral("player.closeRequest"), QStringLiteral("SAVE"), QStringLiteral("WriteSheetData"),
        QStringLiteral("quitWord")}},
      {"loading the library grid", oneSongLibrary(), {}, nullptr, "grid.load",
       {QStringLiteral("closePlaylistWindow(closing=false)"), QStringLiteral("player.closeRequest"),
        QStringLiteral("SAVE"), QStringLiteral("WriteSheetData"), QStringLiteral("quitWord")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempProgramFolder fresh;
    resetStartupState();
    resetShellState();
    resetPlayerState();
    resetLibraryState();
    QStringList failures;
    ASSERT_TRUE(writeShippedDefaults(fresh.file(QStringLiteral("\\default")), &failures));
    fresh.write(QStringLiteral("\\library.kel"), c.library);
    if (!c.leftTmp.isEmpty()) fresh.write(QStringLiteral("\\lib.tmp"), c.leftTmp);
    if (c.folderForFile) QDir(fresh.path()).mkpath(QLatin1String(c.folderForFile));
    ends.clear();
    log.clear();
    SessionEndWatcher watcher;
    // Below zero means that the signal has not been sent. The log's length is noted just before
    // raising it, so mid(end) later leaves out what start-up had called until then.
    qsizetype end = -1;
    const auto endSession = [&] {
      end = log.calls().size();
      ::raise(SIGTERM);
    };
    test::WhenABoxIsUp whenBox(endSession);
    if (c.duringCall) {
      log.onCall = [&, call = QLatin1String(c.duringCall)](const QString& made) {
        // The check on end keeps a repeated call from raising a second signal.
        if (made == call && end < 0) endSession();
      };
    }
    auto shell = start();
    log.onCall = {};
    EXPECT_FALSE(shell);
    EXPECT_EQ(ends, QList<int>{0});
    ASSERT_GE(end, 0);
    EXPECT_EQ(whenBox.ran(), c.duringCall == nullptr);
    QStringList shutDown = log.calls().mid(end);
    // The save's entry holds the path of this case's temporary folder, so it is exchanged for the
    // fixed word used in the table.
    shutDown.replaceInStrings(QStringLiteral("SaveData(") + fresh.path() + QStringLiteral("/library.kel)"),
                              QStringLiteral("SAVE"));
    EXPECT_EQ(shutDown, c.shutDown);
    // Holds for the cases that save as well: nothing in the library was changed, so the save
    // writes the same bytes.
    EXPECT_EQ(fresh.read(QStringLiteral("\\library.kel")), c.library);
    const QString trace = QString::fromLatin1(fresh.read(QStringLiteral("trace.log")));
    EXPECT_TRUE(trace.contains(QStringLiteral("Session end during start-up"))) << trace.toStdString();
    EXPECT_EQ(trace.contains(QStringLiteral("Session end: the message box")), c.duringCall == nullptr);
  }
}

// A box open while the caller works closes with its safe answer; the program closes once the
// code that asked has had its answer, not under it.
TEST_F(StartupTest, TheSessionsEndWithABoxOpenClosesTheBoxThenTheProgram) {
  shipDefaults();
  SessionEndWatcher watcher;
  auto shell = start();
  ASSERT_TRUE(shell);
  QObject::connect(&watcher, &SessionEndWatcher::sessionEnding, shell.get(), [&] { shell->closeAsCloseBox(); });
  // Switched only after the start, so that scripted boxes serve start-up and a real box is opened
  // here for the signal to close.
  setMessageBoxes(nullptr);
  test::WhenABoxIsUp whenBox([] { ::raise(SIGTERM); });
  const MsgResult answer = msgBox(QStringLiteral("Are you sure you wish to delist this song?"),
                                  MsgButtons::YesNo, MsgIcon::None, QStringLiteral("Delete Song?"));
  EXPECT_TRUE(whenBox.ran());
  // For a Yes/No box the safe answer is No, so the song is not deleted because the session ended.
  EXPECT_EQ(answer, MsgResult::No);
  EXPECT_TRUE(shell->isVisible());  // still there while the asking code goes on
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shell->isVisible(); }, 30000));
  EXPECT_EQ(log.count(QStringLiteral("SaveData(") + folder.path() + QStringLiteral("/library.kel)")), 1);
}

TEST_F(StartupTest, TheSessionsEndClosesTheShutDownsBoxAndTheDamagedLibraryStaysAsItWas) {
  shipDefaults();
  QByteArray damaged = oneSongLibrary();
  damaged.chop(3);
  folder.write(QStringLiteral("\\library.kel"), damaged);
  // Not connected to the window here: the test closes it itself, and the signal's part is to close
  // the box that the shut-down opens.
  SessionEndWatcher watcher;
  auto shell = start();  // the script answers the message about the damage
  ASSERT_TRUE(shell);
  ASSERT_EQ(boxes.count(), 1);
  setMessageBoxes(nullptr);
  QSignalSpy ended(shell.get(), &frmShell::unloaded);
  test::WhenABoxIsUp whenBox([] { ::raise(SIGTERM); });
  // The shut-down says that the library was not saved, and would wait for an answer.
  shell->close();
  EXPECT_TRUE(whenBox.ran());
  EXPECT_EQ(ended.count(), 1);
  EXPECT_EQ(folder.read(QStringLiteral("\\library.kel")), damaged);
  EXPECT_TRUE(traced().contains(QStringLiteral("Session end: the message box \"The library was not saved.\" "
                                               "was closed with its safe answer")));
}

TEST_F(StartupTest, ASecondSignalDuringTheShutDownsSaveLeavesTheWholeLibrary) {
  shipDefaults();
  folder.write(QStringLiteral("\\library.kel"), oneSongLibrary());
  SessionEndWatcher watcher;
  auto shell = start();
  ASSERT_TRUE(shell);
  QObject::connect(&watcher, &SessionEndWatcher::sessionEnding, shell.get(), [&] { shell->closeAsCloseBox(); });
  libraryState().gSongs[0].BPM = 128;
  int secondSignals = 0;
  // Stands in for the library's file writer and raises the second signal just before the real
  // write, while the first signal's shut-down is in its save. Writes to other paths go straight
  // through.
  libraryState().writeFile = [&](const QString& path, const QByteArray& bytes) {
    if (path.endsWith(QLatin1String("library.kel"))) {
      ++secondSignals;
      ::raise(SIGTERM);
    }
    return writeWholeFile(path, bytes);
  };
  ::raise(SIGTERM);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->isVisible(); }, 30000));
  // Exactly one write of library.kel: the second signal did not start another save.
  EXPECT_EQ(secondSignals, 1);
  // The line about the further signal may be traced after the window has gone, hence a wait of its
  // own.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return traced().contains(QStringLiteral("Session end: a further SIGTERM, Brevanto is closing already")); },
      30000));
  // No unfinished save is left behind, and the file read back below has the BPM set in memory, so
  // the interrupted save ran to its end.
  EXPECT_FALSE(folder.exists(QStringLiteral("\\lib.tmp")));
  const QByteArray saved = folder.read(QStringLiteral("\\library.kel"));
  std::vector<SongRecord> songs;
  readLibraryBytes(saved, libraryVersionOf(saved), {}, songs);
  ASSERT_EQ(songs.size(), 1u);
  EXPECT_EQ(songs[0].BPM, 128);
}

}  // namespace
}  // namespace brv
