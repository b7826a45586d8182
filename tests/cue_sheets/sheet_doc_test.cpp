/*
 * Opens a .wpd sheet through CueSheets and checks that it goes to xdg-open while the host form is
 * loaded but hidden. The launcher double replaces the global ProgramLauncher, so calls are
 * recorded rather than run, and its ok flag chooses between the success path and the message box.
 * The steps build on one another: the .txt sheet must follow the .wpd one to show that the host
 * form is released.
 */
#include "cue_sheets/cue_sheet_state.h"
#include "cue_sheets/cue_sheets.h"
#include "cue_sheets/frm_sheet_doc.h"
#include "frame/startup_state.h"
#include "frame/windows_services.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace brv {
namespace {

// Registers itself for its own lifetime, so it has to outlive the ShowSheet calls.
class Launcher final : public ProgramLauncher {
 public:
  Launcher() { setProgramLauncher(this); }
  ~Launcher() override { setProgramLauncher(nullptr); }
  bool startDetached(const QString& program, const QStringList& arguments) override {
    programs << program;
    argumentLists << arguments;
    return ok;
  }
  QStringList programs;
  QList<QStringList> argumentLists;
  bool ok = true;
};

TEST(SheetDocTest, DocumentsOpenInTheirOwnApplicationAndTheHostWindowNeverShows) {
  resetCueSheetState();
  resetStartupState();
  test::TempProgramFolder folder;
  test::ScriptedMessageBoxes boxes;
  Launcher launcher;
  CueSheets& sheets = cueSheets();
  // A name a shell would read otherwise goes whole, as one argument.
  folder.write(QStringLiteral("\\cuesheets\\a; rm -rf x $(y).wpd"), "WPC");
  const QString wpd = folder.file(QStringLiteral("\\cuesheets\\a; rm -rf x $(y).wpd"));
  sheets.ShowSheet(wpd);
  EXPECT_EQ(launcher.programs, QStringList{"xdg-open"});
  EXPECT_EQ(launcher.argumentLists, QList<QStringList>{{wpd}});
  QPointer<frmSheetDoc> doc = sheets.loadedSheetDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(doc->isVisible());
  EXPECT_EQ(doc->windowTitle(), QStringLiteral("Cue Sheet"));
  EXPECT_EQ(doc->document(), wpd);
  EXPECT_EQ(boxes.count(), 0);

  // The next sheet releases the host window.
  folder.write(QStringLiteral("\\cuesheets\\b.txt"), "x");
  sheets.ShowSheet(folder.file(QStringLiteral("\\cuesheets\\b.txt")));
  EXPECT_EQ(sheets.loadedSheetDoc(), nullptr);
  // Deferred deletion waits for an event loop, which isn't running here, so it is delivered by
  // hand before the QPointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(doc.isNull());

  launcher.ok = false;
  sheets.ShowSheet(wpd);
  EXPECT_EQ(boxes.texts(), QStringList{"No program was found to open " + wpd + "."});
  sheets.unloadAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace brv
