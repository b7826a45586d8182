#include "app/startup.h"

#include "app/first_start.h"
#include "app/program_links.h"
#include "cue_sheets/cue_sheet_services.h"
#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/frm_splash.h"
#include "frame/session_end.h"
#include "frame/startup_state.h"
#include "frame/trace_log.h"
#include "frame/unfinished_writes.h"
#include "frame/windows_services.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/brv_error.h"
#include "interfaces/byte_io.h"
#include "interfaces/clock.h"
#include "interfaces/date_text.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "interfaces/paths.h"
#include "library/data_operations.h"
#include "library/import_state.h"
#include "library/last_used_file.h"
#include "library/library_preread.h"
#include "library_window/frm_shell.h"
#include "library_window/room_links.h"
#include "library_window/shell_state.h"
#include "library_window/song_grid_services.h"
#include "player/player_services.h"
#include "player/player_state.h"
#include "playlists/playlist_services.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace brv {
namespace {

// The splash window of the run; a failure of FileCheck or RefFileCheck closes it early, or
// keeps it from being shown when it comes before the splash.
QPointer<frmSplash> gSplash;
bool gSplashRefused = false;

QString failureText(const QString& context, const BrvError& e) {
  return context + e.description + QStringLiteral("(%1)").arg(e.number);
}

// Runs a step body and turns any failure into a BrvError with a description.
template <typename Body>
void guarded(Body body) {
  try {
    body();
  } catch (const BrvError&) {
    throw;
  } catch (const std::exception& e) {
    throw BrvError(BrvError::InvalidCall, QString::fromLocal8Bit(e.what()));
  }
}

void makeFolder(const QString& folder) {
  if (!QDir().mkpath(folder)) raiseError(BrvError::PathFileAccess, folder);
}

// A live file that is missing gets a copy of its default; an existing one is never touched.
// Anything else in its place refuses the copy, which is reported.
void copyDefault(const QString& live, const QString& defaultName) {
  if (fileExists(live)) return;
  const QString source =
      findCaseBlind(frameState().path(QStringLiteral("\\default")), defaultName);
  if (!fileExists(source)) return;
  QByteArray bytes;
  if (!readWholeFile(source, &bytes)) raiseFileError(BrvError::PathFileAccess, source);
  if (!writeWholeCopy(live, bytes)) raiseFileError(BrvError::PathFileAccess, live);
}

// A failure inside the path set-up is reported and start-up goes on without the splash.
void reportConfiguring(const QString& context, const BrvError& e) {
  const QString text = failureText(context, e);
  msgBox(QStringLiteral("An error has occurred while configuring Brevanto\r\n") + text);
  WriteTrace(QStringLiteral("ERROR:") + text);
  if (gSplash) gSplash->close();
  gSplashRefused = true;
}

// Shows a window and lets it reach the screen: start-up takes no user input until it ends, so
// only the display's own events (the window mapped and exposed, its paint) are handled.
void showPainted(QWidget* window) {
  window->show();
  QElapsedTimer waited;
  waited.start();
  // A window the display never exposes (no window manager maps it) is not waited for long.
  QTimer wake;
  wake.start(20);
  const auto exposed = [window] { return window->windowHandle() && window->windowHandle()->isExposed(); };
  while (!exposed() && waited.elapsed() < 1000)
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  // An exposed window has been painted as it was exposed.
  if (!exposed()) window->repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The splash, shown and painted as the display exposes it, so that it is on the screen during
// the work that follows (drawn before the window manager has mapped it, it would stay an empty
// frame until start-up ends). It belongs to the main window, so that window managers keep it
// above that window, a maximized one too.
void showSplash(QWidget* mainWindow) {
  gSplash = new frmSplash(mainWindow);
  gSplash->setAttribute(Qt::WA_DeleteOnClose);
  showPainted(gSplash);
}

// The main window is on the screen while the rest of start-up runs: a close asked of it by
// the window manager then is refused, since start-up cannot stop halfway for it; the session's
// end and start-up's own failures end start-up as before.
class HoldCloseWhileStarting final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    event->ignore();
    return true;
  }
};

// The office suite's version as start-up learns it.
struct WordAnswer {
  bool known = false;
  bool traceWhenKnown = false;
};

void traceWordVersion() { WriteTrace(QStringLiteral("Word Version:") + startupState().gWordVersion); }

bool isOff(const QString& line) { return line.compare(QLatin1String("0"), Qt::CaseInsensitive) == 0; }

// The desktop session ended while start-up ran.
struct SessionEnded {};

// How far start-up got, in the order of its steps: what the shut-down may close and write.
// A step during which the session ended counts as not reached.
enum class Reached { Nothing, SheetData, Library, Word, Player, PlaylistWindow };

// The load handler's steps, each under the context that names it.
class StartupRun {
 public:
  frmShell* run();

 private:
  void at(const char* context) {
    stopIfSessionEnded();
    m_context = QLatin1String(context);
  }
  void reached(Reached step) {
    stopIfSessionEnded();
    m_reached = step;
  }
  void stopIfSessionEnded() {
    if (!sessionEndRequested()) return;
    beginSessionEnd();
    throw SessionEnded{};
  }
  void shutDownAsFarAsReached();
  void traceGap(const QString& text) { WriteTrace(text + QStringLiteral("\r\n")); }

  QString m_context;
  HoldCloseWhileStarting holdClose;
  frmShell* m_shell = nullptr;
  Reached m_reached = Reached::Nothing;
};

// The shut-down's order, each step only when start-up made what it closes or writes: a
// settings file or library that was not read yet is never written over.
void StartupRun::shutDownAsFarAsReached() {
  WriteTrace(QStringLiteral("Session end during start-up: Brevanto closes what it has started"));
  const auto got = [this](Reached step) { return m_reached >= step; };
  const auto quietly = [](auto&& step) {
    try {
      step();
    } catch (...) {
    }
  };
  if (got(Reached::PlaylistWindow)) quietly([] { playlistServices().closePlaylistWindow(); });
  frameState().gClosing = true;
  // The player is the one window whose closing writes a file; the grid is never whole here,
  // since start-up then has no step left to stop at.
  if (got(Reached::Player)) quietly([] { playerServices().closeRequest(); });
  if (got(Reached::Library)) quietly([] { roomLinks().SaveData(frameState().gDataFile); });
  if (got(Reached::SheetData)) quietly([] { roomLinks().WriteSheetData(frameState().gSheetFile); });
  if (got(Reached::Word)) quietly([] { cueSheetServices().quitWord(); });
}

frmShell* StartupRun::run() {
  try {
    guarded([&] {
      FrameState& frame = frameState();
      playerState().gSoundCard = 0;
      installProgramLinks();
      gSplashRefused = false;

      at("Could not establish path settings | frmSplash_load|");
      frame.gCueSheetFolder = frame.path(QStringLiteral("\\cuesheets\\"));
      FileCheck();
      RefFileCheck();

      at("Could not set PosFile | frmSplash_load|");
      if (!fileExists(frame.gPosFile)) {
        const QString source = frame.path(QStringLiteral("\\default\\pos.cfg"));
        QByteArray bytes;
        if (fileExists(source)) {
          if (!readWholeFile(source, &bytes)) raiseFileError(BrvError::PathFileAccess, source);
          if (!writeWholeCopy(frame.gPosFile, bytes)) raiseFileError(BrvError::PathFileAccess, frame.gPosFile);
        }
      }

      at("Could not load Shell Form| frmSplash_load|");
      m_shell = new frmShell;
      // The main window, with its menus and toolbar, is shown at its saved place and painted
      // before the window kinds are made and the library, the player and the grid are; the
      // splash comes up above it then, so that the main window is not kept waiting for the
      // splash's own drawing.
      m_shell->installEventFilter(&holdClose);
      frame.gStarting = true;
      // A missing or damaged file gives the shipped or built-in place, never an unusable one.
      roomLinks().ReadShellData(frame.gShellFile);
      releaseLibraryPreread();
      showPainted(m_shell);
      frame.gStarting = false;
      if (!gSplashRefused) showSplash(m_shell);

      at("Could not read PosFile| frmSplash_load|");
      if (!roomLinks().ReadPosData(frame.gPosFile)) {
        cueSheetServices().setViewerKind(true);
        m_shell->item(QStringLiteral("mnuCueSheetTop"))->setChecked(true);
        playlistServices().setPlaylistWindowKind(true);
        m_shell->item(QStringLiteral("mnuPLontop"))->setChecked(true);
      }
      m_shell->item(QStringLiteral("mnuShowToolbar"))->setChecked(true);
      m_shell->item(QStringLiteral("mnuShowMenubar"))->setChecked(true);

      at("Could not read Sheet Data| frmSplash_load|");
      if (!roomLinks().ReadSheetData(frame.gSheetFile)) {
        revertSheetSettings(&sheetSettings());
        cueSheetServices().placeViewers(sheetSettings());
        traceGap(QStringLiteral("Revert Sheet Settings to default"));
      }
      reached(Reached::SheetData);

      at("Could not load Sheet forms| frmSplash_load|");
      traceGap(QStringLiteral("initialize the sheet readers"));
      cueSheetServices().loadViewers();

      at("Could not auto-backup| frmSplash_load|");
      traceGap(QStringLiteral("initialize and autobackup datafile"));
      frame.gDataFile = frame.path(QStringLiteral("\\library.kel"));
      roomLinks().AutoBackup(frame.gDataFile);
      removeUnfinishedWrites();

      at("Could process EQ hash| frmSplash_load|");
      traceGap(QStringLiteral("EQHashvalues"));
      recordEqMark();

      at("Could Not Read Data File| frmSplash_load|");
      traceGap(QStringLiteral("Read datafile"));
      roomLinks().DataFileRead();
      createEqMarkIfMissing();
      reportOddLastUsedFile();
      reached(Reached::Library);

      at("Could Not initialize timing values| frmSplash_load|");
      WriteTrace(QStringLiteral("initialize timing values\r\n") + frame.gDataFile);
      PlayerState& player = playerState();
      playerServices().setNoTrackLoaded(true);
      player.gQPCFreq = clock().counterFrequency();
      player.gTicks10th = roundHalfEven(static_cast<double>(player.gQPCFreq) / 10.0);
      importState().gLookupOnDrop = false;
      traceGap(QStringLiteral("initialize plist"));

      at("Could Not initialize PList| frmSplash_load|");
      playlistServices().createPlayList();

      at("Could Not set field names| frmSplash_load|");
      fieldnames();
      startupState().gFieldCount = static_cast<qint16>(startupState().gFieldNames.size());
      readWordOptions();
      // A suite whose version is not kept yet (the first start) answers in the background:
      // until then "Create New Blank Cue Sheet" is off and the version is "0", and the
      // version's trace line waits for the answer.
      auto word = std::make_shared<WordAnswer>();
      startupState().gWordVersion = QStringLiteral("0");
      cueSheetServices().WhatsTheWordLater([word, shell = QPointer<frmShell>(m_shell)](const QString& found) {
        word->known = true;
        startupState().gWordVersion = found.isEmpty() ? QStringLiteral("0") : found;
        if (shell) shell->setOpenBlankEnabled(!found.isEmpty());
        if (word->traceWhenKnown) traceWordVersion();
      });
      if (!word->known) m_shell->setOpenBlankEnabled(false);
      reached(Reached::Word);

      at("Could not get OS version information| frmSplash_frmLoad |");
      const QString os = GetOSVersion();
      if (!os.isEmpty() && os.compare(QLatin1String("failed"), Qt::CaseInsensitive) != 0)
        WriteTrace(QStringLiteral("OS Info:") + os);
      else
        WriteTrace(QStringLiteral("OS Info:Not Determined"));
      if (word->known)
        traceWordVersion();
      else
        word->traceWhenKnown = true;

      at("Could not load Player | frmSplash_frmLoad |");
      playerServices().loadPlayerWindow();
      WriteTrace(QStringLiteral("Player Loaded "));
      reached(Reached::Player);

      at("Could not load Playlist Form| frmSplash_frmLoad |");
      playlistServices().loadPlaylistWindow();
      WriteTrace(QStringLiteral("Play List Loaded"));
      reached(Reached::PlaylistWindow);

      at("Could not load Library Grid Form| frmSplash_frmLoad |");
      songGridServices().load(m_shell->mdiArea());
      WriteTrace(QStringLiteral("Library Form Loaded"));

      at("Could not initialize Grid Values| frmSplash_frmLoad |");
      for (const char* type : {"SC", "HD", "RD", "CLOG", "OTHER"})
        startupState().gTypeFilter.insert(QLatin1String(type), true);
      songGridServices().InitGrid();
      playlistServices().loadPlaylistFileDialog();
      if (gSplash) gSplash->close();
      songGridServices().show();
      fitShippedPlaces(m_shell);
      // The main window may have been activated before the library was read.
      if (m_shell->isActiveWindow()) {
        if (roomLinks().libraryEmpty())
          roomLinks().DisableDataControls();
        else
          roomLinks().EnableDataControls();
      }
      m_shell->removeEventFilter(&holdClose);
    });
    return m_shell;
  } catch (const SessionEnded&) {
    shutDownAsFarAsReached();
    frameState().gStarting = false;
    if (gSplash) gSplash->close();
    delete m_shell;
    m_shell = nullptr;
    endProgram(0);
  } catch (const BrvError& e) {
    const QString text = failureText(m_context, e);
    msgBox(QStringLiteral("An error has occurred while loading Brevanto\r\n") + text);
    WriteTrace(QStringLiteral("ERROR:") + text);
    frameState().gStarting = false;
    // Nothing of the half-made program is left behind when a test watches the end.
    if (gSplash) gSplash->close();
    delete m_shell;
    m_shell = nullptr;
    endProgram(1);
  }
}

}  // namespace

void FileCheck() {
  QString context;
  try {
    guarded([&] {
      FrameState& frame = frameState();
      context = QStringLiteral("Could Not set configuration paths | frmSplash_FileCheck");
      const struct {
        QString FrameState::*member;
        const char* literal;
      } paths[] = {
          {&FrameState::gPlayerFile, "\\config\\player.cfg"},
          {&FrameState::gSheetFile, "\\config\\sheet.cfg"},
          {&FrameState::gShellFile, "\\config\\shell.cfg"},
          {&FrameState::gPosFile, "\\config\\pos.cfg"},
          {&FrameState::gGridFile, "\\config\\grid.cfg"},
          {&FrameState::gLookupDatFile, "\\lookup.dat"},
          {&FrameState::gLookupPtrFile, "\\lookup.ptr"},
          {&FrameState::gPatienceFile, "\\config\\patience.htm"},
          {&FrameState::gPLFile, "\\config\\pl.cfg"},
          {&FrameState::gInstructionsFile, "\\ReadMeFirst.doc"},
          {&FrameState::gImportFile, "\\config\\import.cfg"},
      };
      for (const auto& p : paths) frame.*(p.member) = frame.path(QLatin1String(p.literal));

      context = QStringLiteral("Could Not create ImportPath | frmSplash_FileCheck");
      makeFolder(localPath(QStringLiteral("c:\\AutoLoad\\")));
      context = QStringLiteral("Could Not creat playlist paths | frmSplash_FileCheck");
      makeFolder(frame.path(QStringLiteral("\\Playlists\\")));
      context = QStringLiteral("Could Not create configuration paths | frmSplash_FileCheck");
      makeFolder(frame.path(QStringLiteral("\\config")));

      const struct {
        const QString* live;
        const char* defaultName;
        const char* context;
      } defaults[] = {
          {&frame.gSheetFile, "sheet.cfg",
           "Could Not create sheet configuration file | frmSplash_FileCheck"},
          {&frame.gPlayerFile, "Player.cfg",
           "Could Not create player configuration file | frmSplash_FileCheck"},
          {&frame.gGridFile, "Grid.cfg",
           "Could Not create grid configuration file | frmSplash_FileCheck"},
          {&frame.gShellFile, "Shell.cfg",
           "Could Not create shell configuration file | frmSplash_FileCheck"},
          {&frame.gPatienceFile, "patience.htm",
           "Could Not create patience file | frmSplash_FileCheck"},
          {&frame.gPLFile, "pl.cfg",
           "Could Not create Playlist configuration file | frmSplash_FileCheck"},
      };
      for (const auto& d : defaults) {
        context = QLatin1String(d.context);
        copyDefault(*d.live, QLatin1String(d.defaultName));
      }
    });
  } catch (const BrvError& e) {
    reportConfiguring(context, e);
  }
}

void RefFileCheck() {
  QString context;
  try {
    guarded([&] {
      StartupState& state = startupState();
      context = QStringLiteral("Unable to set CLab list/def file paths | frmSplash_RefFileCheck|");
      state.gCLabFolder = frameState().path(QStringLiteral("\\CLab\\"));
      context = QStringLiteral("Unable to set CLab list/def file names| frmSplash_RefFileCheck|");
      for (const RefFile& ref : kRefFiles)
        state.gRefFiles.insert(QLatin1String(ref.name),
                               state.gCLabFolder + QLatin1String(ref.fileName));
    });
  } catch (const BrvError& e) {
    reportConfiguring(context, e);
  }
}

void fieldnames() {
  try {
    startupState().gFieldNames = {
        QStringLiteral("TITLE"), QStringLiteral("LABEL & #"),   QStringLiteral("ARTIST"),
        QStringLiteral("TYPE"),  QStringLiteral("DANCE LISTS"), QStringLiteral("THEME"),
        QStringLiteral("BPM"),   QStringLiteral("LAST USED"),   QStringLiteral("COMMENTS")};
  } catch (const std::exception& e) {
    WriteTrace(QStringLiteral("Unable to set field names |frmSplash_fieldnames| ") +
               QString::fromLocal8Bit(e.what()));
  }
}

void readWordOptions() {
  StartupState& state = startupState();
  const QString path = frameState().path(QStringLiteral("\\config\\ww.cfg"));
  if (pathKind(path) == PathKind::Missing) {
    if (!writeWholeFile(path, toAnsiLines({QStringLiteral("0"), QStringLiteral("0")})))
      raiseFileError(BrvError::PathFileAccess, path);
    state.gWordForced = false;
    state.gUseWordViewer = false;
    return;
  }
  QByteArray bytes;
  if (!readWholeFile(path, &bytes)) raiseFileError(BrvError::PathFileAccess, path);
  QStringList lines = fromAnsiLines(bytes);
  // A short file would stop every start of the program for good: its missing lines are off.
  if (lines.size() < 2) {
    WriteTrace(QStringLiteral("ww.cfg holds fewer than two lines; the missing options are off"));
    while (lines.size() < 2) lines.append(QStringLiteral("0"));
  }
  state.gWordForced = !isOff(lines.at(0));
  state.gUseWordViewer = !isOff(lines.at(1));
}

frmShell* runStartup() {
  StartupRun run;
  return run.run();
}

}  // namespace brv
