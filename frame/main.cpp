#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/session_end.h"
#include "frame/startup.h"
#include "interfaces/program_folder.h"
#include "library/library_hooks.h"
#include "library_window/frm_shell.h"
#include "playlists/playlists.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brevanto"));
  QApplication::setDesktopFileName(QStringLiteral("Brevanto"));

  brv::resetFrameState(brv::locateProgramFolder(QCoreApplication::applicationDirPath()));
  brv::installPlaylistServices();

  // A fatal data error is shown in the error-report window, logged, and ends the program.
  brv::setFatalReporter([](int number, const QString& description, const QString& source,
                           const QString& originator, const QString& otherInfo) {
    brv::PromptToSend(brv::BrvError(number, description, source), originator, otherInfo);
  });

  // The session's end closes the program as its close box does, so nothing is lost.
  brv::SessionEndWatcher sessionEnd;
  std::unique_ptr<brv::frmShell> shell(brv::runStartup());
  if (!shell) return 1;
  // The shut-down ends the program, even while a top-level playlist or viewer window is open.
  QObject::connect(shell.get(), &brv::frmShell::unloaded, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  QObject::connect(&sessionEnd, &brv::SessionEndWatcher::sessionEnding, shell.get(),
                   [&shell] { shell->closeAsCloseBox(); });
  return QApplication::exec();
}
