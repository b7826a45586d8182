#include "frame/error_report.h"
#include "app/startup.h"
#include "frame/frame_state.h"
#include "frame/session_end.h"
#include "frame/trace_log.h"
#include "interfaces/first_paint.h"
#include "interfaces/message_box.h"
#include "interfaces/paths.h"
#include "interfaces/program_folder.h"
#include "interfaces/setup_ahead.h"
#include "library/library_hooks.h"
#include "library/library_preread.h"
#include "library_window/frm_shell.h"
#include "playlists/playlists.h"

#include <QApplication>
#include <QTimer>

#include <memory>

int main(int argc, char* argv[]) {
  brv::SetUpAhead fonts(brv::setUpFontconfig);  // meanwhile the display is connected and the program set up
  // The library is read and parsed on a thread of its own once the main window is built, while
  // that window reaches the screen; start-up's copy of it takes the read when the files are
  // still the ones read (the program folder's own set-up may yet change them).
  const QString programFolder = brv::programFolderPath();
  brv::startLibraryPreread(brv::joinPath(programFolder, QStringLiteral("\\library.kel")),
                           brv::joinPath(programFolder, QStringLiteral("\\libraryrestore.kel")),
                           brv::joinPath(programFolder, QStringLiteral("\\lastused.kel")));
  QApplication app(argc, argv);
  // Fontconfig is ready by now (its set-up is shorter than the display's). Qt's own font list
  // and the session bus are made next, beside the building of the main window.
  fonts.wait();
  const brv::SetUpAhead fontList(brv::setUpQtFontsAndImages);
  const brv::SetUpAhead sessionBus(brv::connectSessionBus);
  QApplication::setApplicationName(QStringLiteral("Brevanto"));
  QApplication::setDesktopFileName(QStringLiteral("Brevanto"));
  brv::reportFirstPaintWhenAsked(app);

  // The session's end closes the program as its close box does, so nothing is lost, at any
  // moment from here on; a program that cannot close in time ends anyway, after three seconds
  // or the time BRV_CLOSE_DEADLINE_MS names (a test on a busy machine).
  brv::SessionEndWatcher sessionEnd;
  bool named = false;
  const int deadline = qEnvironmentVariableIntValue("BRV_CLOSE_DEADLINE_MS", &named);
  sessionEnd.setExitDeadline(named && deadline > 0 ? deadline : 3000);
  std::unique_ptr<brv::frmShell> shell;
  QObject::connect(&sessionEnd, &brv::SessionEndWatcher::sessionEnding, &app, [&shell] {
    if (shell) shell->closeAsCloseBox();  // during start-up, start-up itself stops
  });

  const brv::ProgramFolderChoice folder =
      brv::locateProgramFolder(QCoreApplication::applicationDirPath());
  brv::resetFrameState(folder.folder);
  brv::installPlaylistServices();

  // A fatal data error is shown in the error-report window, logged, and ends the program; at
  // the shut-down it is logged at once and the shut-down goes on.
  brv::setFatalReporter([](int number, const QString& description, const QString& source,
                           const QString& originator, const QString& otherInfo) {
    brv::ReportFatalError(brv::BrvError(number, description, source), originator, otherInfo);
  });

  const QString moved = brv::programFolderMoveText(folder);
  if (!moved.isEmpty()) {
    brv::WriteTrace(moved);
    brv::msgBox(moved, brv::MsgButtons::Ok, brv::MsgIcon::Information);
  }

  shell.reset(brv::runStartup());
  if (!shell) return 1;
  brv::reportStartUpFinished(shell.get());
  // The shut-down ends the program, even while a top-level playlist or viewer window is open.
  QObject::connect(shell.get(), &brv::frmShell::unloaded, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  // A session end that came during start-up's last step closes the program now.
  if (brv::sessionEndRequested()) {
    QTimer::singleShot(0, shell.get(), [&shell] {
      brv::beginSessionEnd();
      shell->closeAsCloseBox();
    });
  }
  return QApplication::exec();
}
