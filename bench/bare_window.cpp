// The yardstick of startup_bench: a bare Qt Widgets main window, built with nothing but Qt
// Widgets, that reports its first paint as the program does.
#include "interfaces/first_paint.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  brv::reportFirstPaintWhenAsked(app);
  QMainWindow window;
  window.resize(800, 600);
  window.show();
  brv::reportStartUpFinished(&window);
  return QApplication::exec();
}
