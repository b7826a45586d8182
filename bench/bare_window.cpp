// The yardstick of startup_bench: a bare Qt Widgets main window, built with nothing but Qt
// Widgets, that reports its first paint as the program does. It is 800 x 600 pixels, or the
// place --geometry WxH+X+Y gives it. With --hold it shows nothing and only stays connected to
// the display until it is ended, as a desktop's other programs do.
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
  int width = 0, height = 0, x = 0, y = 0;
  if (argc > 2 && QByteArray(argv[1]) == "--geometry" &&
      std::sscanf(argv[2], "%dx%d%d%d", &width, &height, &x, &y) == 4)
    window.setGeometry(x, y, width, height);
  window.show();
  brv::reportStartUpFinished(&window);
  return QApplication::exec();
}
