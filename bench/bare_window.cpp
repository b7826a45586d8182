// The yardstick of startup_bench: a bare Qt Widgets main window, built with nothing but Qt
// Widgets, that reports its first paint as the program does. With --hold it shows nothing and
// only stays connected to the display until it is ended, as a desktop's other programs do.
#include "interfaces/first_paint.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc > 1 && QByteArray(argv[1]) == "--hold") {
    std::printf("held\n");
    std::fflush(stdout);
    return QApplication::exec();
  }
  brv::reportFirstPaintWhenAsked(app);
  QMainWindow window;
  window.resize(800, 600);
  window.show();
  brv::reportStartUpFinished(&window);
  return QApplication::exec();
}
