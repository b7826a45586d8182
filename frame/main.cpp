#include "frame/frame_state.h"
#include "frame/trace_log.h"
#include "interfaces/program_folder.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brevanto"));

  brv::resetFrameState(brv::locateProgramFolder(QCoreApplication::applicationDirPath()));
  brv::WriteTrace(QStringLiteral("Brevanto starting in ") + brv::frameState().programFolder);

  QMainWindow shell;
  shell.setWindowTitle(QStringLiteral("Brevanto"));
  shell.setCentralWidget(new QMdiArea(&shell));
  shell.resize(1024, 720);
  shell.show();
  brv::WriteTrace(QStringLiteral("Main window shown"));
  return QApplication::exec();
}
