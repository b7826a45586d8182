/*
 * Runs the Word cue sheet viewer against a real LibreOffice: documents are converted to PDF, and
 * the text is read back from the PDF on show. Calls go through the shared CueSheets object, which
 * loads and unloads the viewer form, while the office helper records conversions and opened
 * documents and scripted boxes answer the questions. Other tests follow a file through later
 * saves, offer it to a library song, and check layout, stored geometry and menu marks. Much of the
 * state is global, so the fixture resets it for each test.
 */
#include "cue_sheet_test_support.h"
#include "cue_sheets/cue_sheet_services.h"
#include "cue_sheets/cue_sheet_state.h"
#include "cue_sheets/cue_sheets.h"
#include "cue_sheets/frm_word_viewer.h"
#include "cue_sheets/sheet_browser.h"
#include "frame/startup_state.h"
#include "frame/window_geometry.h"
#include "interfaces/office_converter.h"
#include "library/library_hooks.h"
#include "library/library_state.h"
#include "library_window/frm_shell.h"
#include "support/real_office.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brv {
namespace {

// The library grid with one current row.
class GridDouble final : public LibraryViewStandIn {
 public:
  // Registers itself as the global library view for as long as it lives; the destructor clears the
  // pointer, so later tests cannot reach a dead object.
  GridDouble() { setLibraryView(this); }
  ~GridDouble() override { setLibraryView(nullptr); }
  int currentRow() const override { return row; }
  // The row is ignored and the index is text, so a test can offer an empty or out-of-range value.
  // The default "1" selects gSongs[1].
  QString songIndexText(int) const override { return index; }
  int row = 1;
  QString index = QStringLiteral("1");
};

class WordViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a missing office is reported
    // once with its remedy.
    ASSERT_TRUE(test::RealOffice::installed()) << "LibreOffice (soffice) is missing: run tools/install-deps.sh";
    resetCueSheetState();
    resetStartupState();
    // Any test that wants the path without an office overwrites this with "0".
    startupState().gWordVersion = QStringLiteral("7.4");
    libraryState() = LibraryState();
    // Two records make index 1 valid, and the old sheet name in it shows whether a test replaced
    // it or left it alone.
    libraryState().gSongs.resize(2);
    libraryState().gSongs[1].CueSheet = QStringLiteral("/old/sheet.doc");
    sheetSettings() = SheetSettings();
  }
  void TearDown() override {
    cueSheets().unloadAll();
    // Forms closed with deleteLater go away here, before the state they may use is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetCueSheetState();
    libraryState() = LibraryState();
  }
  // The default bytes are not a Word file. They are enough for tests that look at windows, names
  // and saves and not at the text.
  QString write(const QString& literal, const QByteArray& bytes = "word bytes") {
    folder.write(literal, bytes);
    return folder.file(literal);
  }
  // A Word document made by LibreOffice, with a bold word and an accented letter.
  QString makeDoc(const QString& literal, const QString& text) {
    return office.make(folder.file(literal), test::cueSheetHtml(text, QStringLiteral("Allemande")),
                       QStringLiteral("html"), QStringLiteral("doc:MS Word 97"));
  }
  // Fetched anew at each use, because showing another sheet can unload the form; the answer is
  // then null.
  FMainApplication* word() const { return cueSheets().loadedWordSheetForm(); }
  QString shownText() const {
    // An empty answer for no viewer or no PDF lets the wait loops below poll this while a document
    // is being replaced.
    if (!word() || !word()->oFramer->isPdfDocument()) return QString();
    QPdfDocument* pdf = word()->oFramer->pdfDocument();
    QString text;
    for (int p = 0; p < pdf->pageCount(); ++p) text += pdf->getAllText(p).text();
    return text;
  }
  QStringList pdfFolder() const {
    // Without NoDotAndDotDot the list would hold the two directory entries and never be empty.
    return QDir(office.workFolder() + QStringLiteral("/office-pdf")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  }
  // The document saved again a little later, as LibreOffice's own window would.
  void saveLater(const QString& file) {
    QFile f(file);
    // ReadWrite opens the file without cutting it, so the bytes stay as they are and only the time
    // moves on. Five seconds is enough to show even where file times are coarse.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QFileInfo(file).lastModified().addSecs(5), QFileDevice::FileModificationTime));
  }

  test::TempProgramFolder folder;
  test::ScriptedMessageBoxes boxes;
  // Takes its path from folder, so it must stay declared after it: members are built in order of
  // declaration.
  test::PdfPrinting printing{folder.file(QStringLiteral("\\printed"))};
  test::RealOffice office;
  CueSheets& sheets = cueSheets();
};

// The extension is compared by case, and a name without a known one has .doc added at its end, not
// put in place of the old ending. So "/s/a.DOC" becomes "/s/a.DOC.doc", while "/s/a.xls" stays as
// it is.
TEST(WordViewerNames, SavedNamesAreOfferedWithAWordExtension) {
  struct Case {
    const char* saved;
    const char* offered;
  } cases[] = {
      {"/s/new", "/s/new.doc"},          {"/s/a.doc", "/s/a.doc"},   {"/s/a.docx", "/s/a.docx"},
      {"/s/a.xls", "/s/a.xls"},          {"/s/a.DOC", "/s/a.DOC.doc"}, {"/s/a.odt", "/s/a.odt.doc"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(attachableDocumentName(QString::fromUtf8(c.saved)), QString::fromUtf8(c.offered)) << c.saved;
}

TEST_F(WordViewerTest, DocumentShowsAsPdfInTheWordViewerOfEitherKind) {
  const QString doc = office.make(folder.file(QStringLiteral("\\cuesheets\\Patter.docx")),
                                  test::cueSheetHtml(QStringLiteral("Heads lead right, café"), QStringLiteral("Swing")),
                                  QStringLiteral("html"), QStringLiteral("docx:MS Word 2007 XML"));
  ASSERT_FALSE(doc.isEmpty());
  for (bool onTop : {false, true}) {
    // The kind is set before the sheet is shown, and the second pass has to replace the child
    // viewer with the top one although the document is the same.
    sheets.setViewerKind(onTop);
    sheets.ShowSheet(doc);
    ASSERT_NE(word(), nullptr);
    EXPECT_EQ(word()->objectName(), onTop ? QStringLiteral("FMainApplicationTop") : QStringLiteral("FMainApplicationChild"));
    EXPECT_TRUE(word()->frameWindow()->isVisible());
    EXPECT_EQ(word()->windowTitle(), "Cue Sheet Viewer: " + doc);
    EXPECT_TRUE(word()->oFramer->isPdfDocument());
    // The helper's bold word follows the body text, hence "café Swing"; the accent shows that the
    // encoding survives the conversion.
    EXPECT_TRUE(shownText().contains(QStringLiteral("Heads lead right, café Swing"))) << shownText().toStdString();
    EXPECT_EQ(word()->document(), doc);
  }
  EXPECT_EQ(boxes.count(), 0);
  // One conversion for each pass of the loop; documents made by office.make are not counted.
  EXPECT_EQ(office.converted.size(), 2);
  // One sheet at a time: a text sheet unloads the Word viewer.
  sheets.ShowSheet(write(QStringLiteral("\\cuesheets\\a.txt")));
  EXPECT_EQ(word(), nullptr);
}

TEST_F(WordViewerTest, NoLibreOfficeOrADamagedDocumentIsToldAndNothingIsLost) {
  const QString whole = makeDoc(QStringLiteral("\\cuesheets\\whole.doc"), QStringLiteral("Scoot back"));
  ASSERT_FALSE(whole.isEmpty());
  // Cut short: the Word format's header, then nothing of the file's directory.
  const QString doc = write(QStringLiteral("\\cuesheets\\a.doc"), folder.read(QStringLiteral("\\cuesheets\\whole.doc")).left(3000));
  // No version and not forced: the user is told before any conversion is tried, so the converted
  // list stays empty.
  startupState().gWordVersion = QStringLiteral("0");
  sheets.ShowSheet(doc);
  EXPECT_EQ(boxes.texts(), QStringList{kNoOffice});
  EXPECT_TRUE(office.converted.isEmpty());
  EXPECT_EQ(word(), nullptr);

  // Forced, but the document is damaged: the file and the reason, no empty viewer left
  // behind, and no half-made PDF either.
  boxes.clear();
  // Forcing overrides the "0" version, so the same call now gets as far as the converter.
  startupState().gWordForced = true;
  sheets.ShowSheet(doc);
  EXPECT_EQ(boxes.texts(), QStringList{"Cue Sheet File " + doc +
                                       " could not be shown. LibreOffice could not read it: the document may be damaged."});
  EXPECT_TRUE(pdfFolder().isEmpty()) << pdfFolder().join(' ').toStdString();
  EXPECT_EQ(word(), nullptr) << "no empty \"Cue Sheet Viewer: [None]\" window";
  boxes.clear();
  // Unlike ShowSheet, this path keeps the form after the failure, which gives the print check
  // below an empty viewer to work on.
  ASSERT_TRUE(sheets.gWordSheetForm()->JustOpen(doc)) << "a failed open answers true";
  EXPECT_EQ(word()->windowTitle(), QStringLiteral("Cue Sheet Viewer: [None]"));
  // Nothing to print then.
  boxes.clear();
  // The button still takes the click; the answer is a message and no print job.
  word()->cmdPrint->click();
  EXPECT_EQ(boxes.texts(), QStringList{"The Print command is currently disabled."});
  EXPECT_TRUE(printing.jobs.isEmpty());
  // The preference for LibreOffice's own window opens it there, not here.
  startupState().gUseWordViewer = true;
  // The empty viewer left by JustOpen has to go as well, since the document is now shown
  // elsewhere.
  sheets.ShowSheet(doc);
  EXPECT_EQ(office.opened, QStringList{doc});
  EXPECT_EQ(word(), nullptr);
}

TEST_F(WordViewerTest, PrintEditAndNewBlankDocument) {
  const QString doc = makeDoc(QStringLiteral("\\cuesheets\\Round.doc"), QStringLiteral("Waltz away"));
  ASSERT_FALSE(doc.isEmpty());
  sheets.ShowSheet(doc);
  ASSERT_NE(word(), nullptr);
  word()->cmdPrint->click();
  ASSERT_EQ(printing.jobs.size(), 1);
  QPdfDocument printed;
  // The print job is itself a PDF, so it can be loaded again and its pages counted.
  ASSERT_EQ(printed.load(printing.jobs[0]), QPdfDocument::Error::None);
  EXPECT_EQ(printed.pageCount(), 1);
  test::expectSharpPrint(printing.jobs[0], 1);

  word()->cmdEdit->click();
  EXPECT_EQ(office.opened, QStringList{doc});
  // The office now refuses to open anything, which the user is told in the same words as when none
  // is installed.
  office.canOpen = false;
  word()->cmdEdit->click();
  EXPECT_EQ(boxes.texts(), QStringList{kNoOffice});

  boxes.clear();
  office.opened.clear();
  EXPECT_FALSE(sheets.createNewDocument());
  EXPECT_EQ(boxes.texts(), QStringList{kNoOffice});
  office.canOpen = true;
  EXPECT_TRUE(sheets.createNewDocument());
  // Two entries, because the refused attempt is recorded as well as the one that worked. An empty
  // name stands for a new blank document.
  EXPECT_EQ(office.opened, (QStringList{QString(), QString()}));
  EXPECT_TRUE(word()->frameWindow()->isVisible());
  // The new document has no file yet, so the title no longer names the sheet that was on show.
  EXPECT_EQ(word()->windowTitle(), QStringLiteral("Cue Sheet Viewer: Unsaved Document"));
}

TEST_F(WordViewerTest, ASavedDocumentIsShownAgainAndOfferedToTheSelectedSong) {
  GridDouble grid;
  const QString doc = write(QStringLiteral("\\cuesheets\\Singing.doc"));
  sheets.ShowSheet(doc);
  ASSERT_NE(word(), nullptr);
  // A save is noticed by the file's time, which is the one thing saveLater changes. Here it is
  // still the time the document was shown with.
  EXPECT_FALSE(word()->refreshIfSaved()) << "unchanged: nothing to show again";
  EXPECT_EQ(boxes.count(), 0);

  saveLater(doc);
  // The answer is queued first, because the question is asked and answered inside refreshIfSaved.
  boxes.answer(MsgResult::No);
  EXPECT_TRUE(word()->refreshIfSaved());
  // One conversion from ShowSheet and one from the refresh; answering No does not stop the new
  // contents from being shown.
  EXPECT_EQ(office.converted.size(), 2);
  ASSERT_EQ(boxes.texts(),
            QStringList{"Do you wish to assign " + doc + " to the currently selected library item?"});
  EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(libraryState().gSongs[1].CueSheet, QStringLiteral("/old/sheet.doc"));
  EXPECT_FALSE(word()->refreshIfSaved()) << "asked once per save";

  boxes.clear();
  saveLater(doc);
  boxes.answer(MsgResult::Yes);
  word()->refreshIfSaved();
  // The grid's row 1 gives index "1", so the path lands in gSongs[1], and AutoSheet is set along
  // with it.
  EXPECT_EQ(libraryState().gSongs[1].CueSheet, doc);
  EXPECT_EQ(libraryState().gSongs[1].AutoSheet, 1);

  // The song holds the name already: nothing is asked.
  boxes.clear();
  saveLater(doc);
  word()->refreshIfSaved();
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(WordViewerTest, AnEditSavedInLibreOfficeShowsWithoutTheViewerBeingTouched) {
  const QString doc = makeDoc(QStringLiteral("\\cuesheets\\Hoedown.doc"), QStringLiteral("First draft"));
  ASSERT_FALSE(doc.isEmpty());
  sheets.ShowSheet(doc);
  ASSERT_TRUE(shownText().contains(QStringLiteral("First draft")));
  // LibreOffice's way: the document stays locked while it is open, and a save writes a new
  // file that is renamed over the old one. No window event reaches the viewer.
  const QString lock = folder.file(QStringLiteral("\\cuesheets\\.~lock.Hoedown.doc#"));
  folder.write(QStringLiteral("\\cuesheets\\.~lock.Hoedown.doc#"), "Caller,host,1,19.12.2026 10:00,;");
  // Made in another folder, so that the sheet's own folder sees a finished file arrive and not one
  // being written.
  const QString saved = makeDoc(QStringLiteral("\\saving\\Hoedown.doc"), QStringLiteral("Second draft"));
  ASSERT_FALSE(saved.isEmpty());
  // The C function replaces an existing target, which QFile::rename refuses to do. The path then
  // names a different file, so a watch tied to the old file alone would miss this save and the
  // next.
  ASSERT_EQ(::rename(QFile::encodeName(saved).constData(), QFile::encodeName(doc).constData()), 0);
  // qWaitFor keeps the event loop running, so the viewer's own watching can do its work. It
  // returns as soon as the text appears; the four minutes are only an upper limit for a slow
  // conversion.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownText().contains(QStringLiteral("Second draft")); }, 240000))
      << shownText().toStdString();
  EXPECT_EQ(word()->document(), doc);
  // No grid is registered in this test, so there is no song to offer the document to.
  EXPECT_EQ(boxes.count(), 0);
  // Saved again, while LibreOffice still holds the lock.
  const QString again = makeDoc(QStringLiteral("\\saving\\Hoedown.doc"), QStringLiteral("Third draft"));
  ASSERT_EQ(::rename(QFile::encodeName(again).constData(), QFile::encodeName(doc).constData()), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownText().contains(QStringLiteral("Third draft")); }, 240000));
  QFile::remove(lock);
}

TEST_F(WordViewerTest, ASaveShowsEvenWhileAnotherFileInItsFolderKeepsChanging) {
  const QString doc = makeDoc(QStringLiteral("\\cuesheets\\Contra.doc"), QStringLiteral("First draft"));
  ASSERT_FALSE(doc.isEmpty());
  sheets.ShowSheet(doc);
  ASSERT_TRUE(shownText().contains(QStringLiteral("First draft")));
  // The viewer's activation looks for a save itself: it comes first, so only the watcher
  // can show the save below.
  (void)QTest::qWaitFor([&] { return word()->isActiveWindow(); }, 5000);
  QTest::qWait(200);  // and its activation event
  // Another program keeps replacing a file of its own beside the sheet, more often than the
  // save needs to settle; the sheet itself is saved once and then left alone.
  QTimer neighbour;
  // The neighbour file appears or vanishes every 200 ms. A settling delay that started over at
  // each change in the folder would never run out, so the wait has to depend on the sheet itself.
  neighbour.setInterval(200);
  bool present = false;
  QObject::connect(&neighbour, &QTimer::timeout, [&] {
    const QString literal = QStringLiteral("\\cuesheets\\playing.txt");
    if (present) QFile::remove(folder.file(literal));
    else folder.write(literal, "now playing");
    present = !present;
  });
  neighbour.start();
  const QString saved = makeDoc(QStringLiteral("\\saving\\Contra.doc"), QStringLiteral("Second draft"));
  ASSERT_FALSE(saved.isEmpty());
  ASSERT_EQ(::rename(QFile::encodeName(saved).constData(), QFile::encodeName(doc).constData()), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownText().contains(QStringLiteral("Second draft")); }, 240000))
      << shownText().toStdString();
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(WordViewerTest, TwoDocumentsOpenedQuicklyOneAfterTheOtherBothShow) {
  const QString first = makeDoc(QStringLiteral("\\cuesheets\\Tip one.doc"), QStringLiteral("Tip one"));
  const QString second = makeDoc(QStringLiteral("\\cuesheets\\Tip two.doc"), QStringLiteral("Tip two"));
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  sheets.ShowSheet(first);
  EXPECT_TRUE(shownText().contains(QStringLiteral("Tip one")));
  sheets.ShowSheet(second);
  EXPECT_TRUE(shownText().contains(QStringLiteral("Tip two")));
  EXPECT_EQ(word()->windowTitle(), "Cue Sheet Viewer: " + second);

  // The next song's sheet arrives while the first is still converting (a playlist moving on,
  // a hot key): the newer one shows, the older one's late result is dropped.
  QTimer::singleShot(0, [&] { sheets.ShowSheet(second); });
  sheets.ShowSheet(first);
  ASSERT_NE(word(), nullptr);
  EXPECT_TRUE(word()->frameWindow()->isVisible());
  EXPECT_EQ(word()->document(), second);
  EXPECT_EQ(word()->windowTitle(), "Cue Sheet Viewer: " + second);
  EXPECT_TRUE(shownText().contains(QStringLiteral("Tip two")));
  EXPECT_EQ(boxes.count(), 0);
  // Runs the deletions still pending, to show that the viewer left on screen was not one already
  // marked to go.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(word()->document(), second);
}

TEST_F(WordViewerTest, NoSongToAttachToAsksNothing) {
  GridDouble grid;
  struct Case {
    int row;
    const char* index;
  } cases[] = {{0, "1"}, {1, "-1"}, {1, "7"}, {1, ""}};
  const QString doc = write(QStringLiteral("\\cuesheets\\new.docx"));
  for (const Case& c : cases) {
    grid.row = c.row;
    grid.index = QString::fromUtf8(c.index);
    offerDocumentToSong(doc);
    EXPECT_EQ(boxes.count(), 0) << c.row << " " << c.index;
  }
  EXPECT_EQ(libraryState().gSongs[1].CueSheet, QStringLiteral("/old/sheet.doc"));
}

TEST_F(WordViewerTest, WordGeometryIsItsOwnAndOffEdgePlacesAreStoredAtZero) {
  // Stored geometry counts 15 units to a pixel, so these values mean a place of 20 by 30 and a
  // size of 400 by 500 pixels.
  sheetSettings().gWordLeft = 300;
  sheetSettings().gWordTop = 450;
  sheetSettings().gWordWidth = 6000;
  sheetSettings().gWordHeight = 7500;
  sheets.setViewerKind(true);
  sheets.ShowSheet(write(QStringLiteral("\\cuesheets\\a.doc")));
  ASSERT_NE(word(), nullptr);
  EXPECT_EQ(geometryOf(word()->frameWindow()), (WindowGeometry{300, 450, 6000, 7500}));
  // Both coordinates are negative, and each is stored as 0, while the size is kept: 350 pixels
  // become 5250 units and 420 become 6300.
  word()->move(-40, -25);
  word()->resize(350, 420);
  // Closing is what writes the geometry back, so the settings are read after it.
  sheets.CloseSheets();
  const SheetSettings& s = sheetSettings();
  EXPECT_EQ(s.gWordLeft, 0);
  EXPECT_EQ(s.gWordTop, 0);
  EXPECT_EQ(s.gWordWidth, 350 * 15);
  EXPECT_EQ(s.gWordHeight, 420 * 15);
  EXPECT_EQ(s.gSheetWidth, 0) << "the other viewers' geometry is not the Word viewer's";
}

TEST_F(WordViewerTest, DocumentFillsTheWindowButSmallWindowsKeepTheLastLayout) {
  sheets.ShowSheet(write(QStringLiteral("\\cuesheets\\a.doc")));
  FMainApplication* w = word();
  ASSERT_NE(w, nullptr);
  sheets.setWordToolbars(false);
  w->resize(400, 500);
  // Of 400 by 500 pixels the margins take 10 on each side, 2 above and 8 below, which leaves 380
  // by 490. The toolbar then takes kPrintHeight from the height.
  EXPECT_EQ(w->oFramer->geometry(), QRect(10, 2, 380, 490));
  EXPECT_FALSE(w->cmdPrint->isVisible());
  EXPECT_TRUE(sheets.setWordToolbars(true));
  EXPECT_EQ(w->oFramer->geometry(), QRect(10, 2, 380, 490 - FMainApplication::kPrintHeight));
  EXPECT_TRUE(w->cmdPrint->isVisible());
  const QRect before = w->oFramer->geometry();
  // One size is too narrow and the other too low. At 20 wide the side margins alone leave a width
  // of 0, so the last rectangle is kept instead.
  for (QSize small : {QSize(20, 300), QSize(300, 60)}) {
    w->resize(small);
    EXPECT_EQ(w->oFramer->geometry(), before) << small.width() << "x" << small.height();
  }
  // The flags outlive the window: the next viewer takes them.
  EXPECT_FALSE(sheets.setWordMenuBar(false));
  // The two flags now differ, so a new viewer that gave both bars the same default would fail one
  // of the checks.
  sheets.CloseSheets();
  sheets.ShowSheet(write(QStringLiteral("\\cuesheets\\b.doc")));
  ASSERT_NE(word(), nullptr);
  EXPECT_FALSE(word()->MenuBar());
  EXPECT_TRUE(word()->Toolbars());
}

TEST_F(WordViewerTest, MainWindowMarksFollowTheViewersBarsAndItsCommandsReachIt) {
  frmShell shell;
  sheets.setViewerKind(false);
  QAction* menuBar = shell.item(QStringLiteral("mnuShowMenubar"));
  QAction* toolbars = shell.item(QStringLiteral("mnuShowToolbar"));
  // setChecked changes the mark without triggering the action, so no command runs yet. The marks
  // are opposite to each other to show that neither bar takes the other's.
  menuBar->setChecked(true);
  toolbars->setChecked(false);
  sheets.ShowSheet(write(QStringLiteral("\\cuesheets\\a.xls")));
  ASSERT_NE(word(), nullptr);
  // The cast gives null unless the frame is an MDI child, which is what viewer kind false asks
  // for.
  auto* sub = qobject_cast<QMdiSubWindow*>(word()->frameWindow());
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(shell.mdiArea()->subWindowList().contains(sub));
  EXPECT_TRUE(word()->MenuBar());
  EXPECT_FALSE(word()->Toolbars()) << "the viewer takes the marks as it loads";
  // Triggering flips the mark and passes it on: the toolbar goes from off to on, and the menu bar
  // below from on to off.
  toolbars->trigger();
  EXPECT_TRUE(toolbars->isChecked());
  EXPECT_TRUE(word()->Toolbars());
  menuBar->trigger();
  EXPECT_FALSE(menuBar->isChecked());
  EXPECT_FALSE(word()->MenuBar());
  // Closing the child's frame stores the Word viewer's geometry.
  sub->setGeometry(20, 30, 420, 380);
  sub->close();
  EXPECT_EQ(sheetSettings().gWordWidth, 420 * 15);
  // The form outlives its closed frame here and merely lets go of the document.
  EXPECT_EQ(word()->windowTitle(), QStringLiteral("Cue Sheet Viewer: [None]"));
  // "Create New Blank Cue Sheet" starts LibreOffice's new document and shows the viewer.
  shell.item(QStringLiteral("mnuOpenBlank"))->setEnabled(true);
  shell.item(QStringLiteral("mnuOpenBlank"))->trigger();
  EXPECT_EQ(office.opened, QStringList{QString()});
  ASSERT_NE(word(), nullptr);
  // isVisible would also need the main window to be on screen; this asks only whether the viewer
  // would show along with it.
  EXPECT_TRUE(word()->frameWindow()->isVisibleTo(&shell));
  // The shell is local and dies before TearDown runs, so its child viewer has to be unloaded while
  // the shell still exists.
  sheets.unloadAll();
}

}  // namespace
}  // namespace brv
