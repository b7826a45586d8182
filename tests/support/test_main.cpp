// The test programs' entry point: a QApplication on the offscreen platform, so that window
// tests drive real widgets without a screen.
#include "app/program_links.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The windows answer the rooms below them as in the program.
  brv::installProgramLinks();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
