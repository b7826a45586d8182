// Writes the shipped default settings files into the folder named on the command line,
// with the program's own writers, so the defaults are always in the current layouts.
#include "frame/shipped_defaults.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: brv_make_defaults FOLDER\n");
    return 2;
  }
  QStringList failures;
  if (!brv::writeShippedDefaults(QString::fromLocal8Bit(argv[1]), &failures)) {
    std::fprintf(stderr, "cannot write %s in %s\n", qPrintable(failures.join(QStringLiteral(", "))), argv[1]);
    return 1;
  }
  return 0;
}
