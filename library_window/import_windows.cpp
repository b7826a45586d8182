/*
 * Puts the import engine's questions, progress window, pickers and wait pointer on screen, with
 * the main window as their owner, or the active window when there is no main window. One static
 * object serves every caller and is handed to the engine by installSharedImportDialogs. Its
 * progress window and busy flag therefore last from one call to the next.
 */
#include "library_window/import_windows.h"

#include "library/import_dialogs.h"

#include "frame/dialog.h"
#include "frame/error_report.h"
#include "frame/frm_auto_prog.h"
#include "frame/frm_pick_path.h"
#include "library_window/frm_get_data.h"
#include "library_window/frm_shell.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>


namespace brv {
namespace {

// The program's shared dialogs over the main window.
class SharedImportDialogs final : public ImportDialogs {
 public:
  ImportAnswer Ask(const QString& message, const QString& title) override {
    Dialog dialog(owner());
    // An answer that is neither Yes nor YesToAll ends as No.
    switch (dialog.Ask(message, title)) {
      case AskResult::Yes: return ImportAnswer::Yes;
      case AskResult::YesToAll: return ImportAnswer::YesToAll;
      case AskResult::No: break;
    }
    return ImportAnswer::No;
  }

  void progressLoad() override {
    // m_progress can hold one window only, so an earlier one is deleted before its pointer is
    // overwritten.
    progressClose();
    m_progress = new frmAutoProg(owner());
  }
  void progressMax(qint32 n) override { progress().Max(n); }
  void progressSay(const QString& text) override { progress().Say(text); }
  void progressShow() override { progress().show(); }
  void progressTick() override { progress().Tick(); }
  // The QPointer turns null by itself when its window is deleted, so closing twice deletes nothing
  // the second time.
  void progressClose() override { delete m_progress.data(); }

  QString pickFolder(const QString& preset) override {
    frmPickPath& picker = pickPathWindow(owner());
    picker.SetPath(preset);
    PrepareMsgBox();
    picker.exec();
    return picker.PickedPath;
  }

  QString chooseImportFile() override {
    return QFileDialog::getOpenFileName(owner(), QStringLiteral("Select Import File..."), QString(),
                                        QStringLiteral("BRV Import Files (*.imp *.IMP)"));
  }

  void loadLookupIndex() override { showGetData(owner()); }

  void setBusyPointer(bool busy) override {
    // Qt stacks override cursors, and each one set needs its own restore. Skipping a repeated
    // request keeps the stack at one: true, true, false brings the normal pointer back.
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  }

  // Handlers of waiting events run inside this call, so state may have changed when it returns.
  void yield() override { QCoreApplication::processEvents(); }

 private:
  static QWidget* owner() {
    QWidget* shell = shellWindow();
    return shell ? shell : QApplication::activeWindow();
  }
  // Created when a step forgets to load it, so that no call lands on nothing.
  frmAutoProg& progress() {
    if (!m_progress) progressLoad();
    return *m_progress;
  }

  // Owned by the main window too, which may go first at exit.
  QPointer<frmAutoProg> m_progress;
  bool m_busy = false;
};

}  // namespace

ImportDialogs& sharedImportDialogs() {
  static SharedImportDialogs shared;
  return shared;
}

void installSharedImportDialogs() { setProgramImportDialogs(&sharedImportDialogs()); }

}  // namespace brv
