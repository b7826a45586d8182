/*
 * Drives the real dialogs behind the import code, with no double in their place, and checks the
 * answers they hand back. The question and folder dialogs block their caller, so each click is
 * arranged before the call that opens the window. The progress window does not block and is
 * inspected between calls.
 */
#include "library/import_dialogs.h"

#include "frame/dialog.h"
#include "frame/frm_auto_prog.h"
#include "frame/frm_pick_path.h"

#include "support/temp_program_folder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace brv {
namespace {

// Runs once the next modal window is open.
template <typename Window>
void whenOpen(std::function<void(Window*)> act) {
  // A zero timer fires once an event loop runs, here the dialog's own, so this must come before
  // the blocking call. If another kind of window is active, nothing is clicked.
  QTimer::singleShot(0, [act] {
    auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
    if (window) act(window);
  });
}

TEST(ImportDialogs, TheSharedDialogsAnswerWithoutADouble) {
  test::TempProgramFolder folder;
  ImportDialogs& dialogs = importDialogs();

  whenOpen<Dialog>([](Dialog* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Replace File?"));
    EXPECT_EQ(d->Label1->text(), QStringLiteral("Replace it?"));
    d->cmdYesToAll->click();
  });
  EXPECT_EQ(dialogs.Ask(QStringLiteral("Replace it?"), QStringLiteral("Replace File?")), ImportAnswer::YesToAll);
  whenOpen<Dialog>([](Dialog* d) { d->cmdNo->click(); });
  EXPECT_EQ(dialogs.Ask(QStringLiteral("?"), QStringLiteral("t")), ImportAnswer::No);

  dialogs.progressLoad();
  dialogs.progressMax(4);
  dialogs.progressSay(QStringLiteral("Recognizing Files..."));
  dialogs.progressShow();
  dialogs.progressTick();
  frmAutoProg* progress = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* p = qobject_cast<frmAutoProg*>(w); p && p->isVisible()) progress = p;
  }
  // Stops here if no visible progress window was found, since the next lines use the pointer.
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->Label1->text(), QStringLiteral("Recognizing Files..."));
  EXPECT_EQ(progress->pbar->value(), 1);
  EXPECT_EQ(progress->pbar->maximum(), 4);
  dialogs.progressClose();
  dialogs.progressClose();  // closing twice is harmless

  const QString music = folder.home() + QStringLiteral("/Music");
  QDir().mkpath(music);
  whenOpen<frmPickPath>([](frmPickPath* p) { p->cmdOK->click(); });
  // OK without another choice returns the starting folder; Cancel gives an empty text.
  EXPECT_EQ(dialogs.pickFolder(music), music);
  whenOpen<frmPickPath>([](frmPickPath* p) { p->cmdCancel->click(); });
  EXPECT_EQ(dialogs.pickFolder(music), QString());
}

}  // namespace
}  // namespace brv
