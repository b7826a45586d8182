/*
 * Keeps one pointer to the installed main window, without owning it, and forwards calls to it;
 * with none installed the answer is nullptr.
 */
#include "frame/main_window.h"

namespace brv {
namespace {

MainWindow* gMainWindow = nullptr;

}  // namespace

MainWindow* mainWindow() { return gMainWindow; }

void setMainWindow(MainWindow* window) { gMainWindow = window; }

QWidget* mainWindowWidget() { return gMainWindow ? gMainWindow->mainWidget() : nullptr; }

QMdiArea* mainMdiArea() { return gMainWindow ? gMainWindow->mdiArea() : nullptr; }

QAction* mainWindowItem(const QString& name) {
  return gMainWindow ? gMainWindow->item(name) : nullptr;
}

}  // namespace brv
