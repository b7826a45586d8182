/*
 * Drives CueSheets through real files in a temporary program folder and checks which viewer opens,
 * what it shows, what it prints and which message appears. A test writes a file, passes its path
 * to ShowSheet or ShowReference, then looks at the loaded form, the scripted message boxes and the
 * recorded print jobs. The cue sheet viewers replace one another, while the reference viewer is
 * independent of them. Viewers, settings and library data are global state, so the fixture starts
 * and ends the sheet test around each case.
 */
#include "cue_sheets/cue_sheet_state.h"
#include "cue_sheets/cue_sheets.h"
#include "cue_sheets/frm_sheet.h"
#include "cue_sheets/frm_sheet_ref.h"
#include "cue_sheets/frm_sheet_web.h"
#include "cue_sheets/frm_word_viewer.h"
#include "cue_sheets/sheet_browser.h"
#include "cue_sheet_test_support.h"
#include "cue_sheets/cue_sheet_services.h"
#include "frame/frame_state.h"
#include "frame/window_geometry.h"
#include "frame/startup_state.h"
#include "frame/windows_services.h"
#include "interfaces/office_converter.h"
#include "library/library_state.h"
#include "library_window/frm_shell.h"
#include "playlists/frm_play_list.h"
#include "support/real_office.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace brv {
namespace {

// A computer without LibreOffice: its program is not where it is looked for.
class NoOffice final : public test::RealOffice {
 public:
  NoOffice() : RealOffice(QStringLiteral("/nonexistent/soffice")) {}
};

// Holds the folder, message boxes and print jobs that the tests share. Members are built in the
// order of declaration, and printing takes a path from folder, so folder must stay above it. All
// of them exist before SetUp runs.
class ShowSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::startSheetTest();
  }
  void TearDown() override { test::endSheetTest(); }

  // Takes a backslash path relative to the program folder and returns the path of the written file
  // on this system, ready for ShowSheet.
  QString write(const QString& literal, const QByteArray& bytes) {
    folder.write(literal, bytes);
    return folder.file(literal);
  }
  QString trace() const { return QString::fromLatin1(folder.read(QStringLiteral("\\trace.log"))); }
  // Looks the form up afresh at each call, because showing another sheet may unload it and a kept
  // pointer would dangle. The result is null while no such form is loaded.
  frmSheet* sheet() const { return cueSheets().loadedSheetForm(); }
  frmSheetWeb* web() const { return cueSheets().loadedWebSheetForm(); }
  // Accepts null, so a form that isn't loaded counts as not shown.
  bool shown(QWidget* w) const { return w && w->isVisible(); }

  test::TempProgramFolder folder;
  test::ScriptedMessageBoxes boxes;
  // A print job ends up as a PDF file, and its path is added to jobs; the tests read the paper
  // output back from there. The answer and copies members play the part of the caller in the print
  // dialog.
  test::PdfPrinting printing{folder.file(QStringLiteral("\\printed"))};
  CueSheets& sheets = cueSheets();
};

TEST_F(ShowSheetTest, BlankNameDoesNothingAtAll) {
  sheets.ShowSheet(QStringLiteral("   "));
  EXPECT_EQ(boxes.count(), 0);
  // Even the trace file is absent, so a blank name is turned away before ShowSheet writes its
  // starting line.
  EXPECT_FALSE(folder.exists(QStringLiteral("\\trace.log")));
  EXPECT_EQ(sheet(), nullptr);
}

TEST_F(ShowSheetTest, MissingFileIsReportedAndTheOpenSheetStays) {
  const QString rtf = write(QStringLiteral("\\cuesheets\\a.txt"), "Heads square thru");
  sheets.ShowSheet(rtf);
  ASSERT_TRUE(shown(sheet()));
  const QString missing = folder.file(QStringLiteral("\\cuesheets\\gone.rtf"));
  sheets.ShowSheet(missing);
  EXPECT_EQ(boxes.texts(), QStringList{"Cue Sheet File " + missing + " Not Found!"});
  EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Exclamation);
  // The file is looked for before the open sheet is closed; the other order would leave the caller
  // with nothing on screen.
  EXPECT_TRUE(shown(sheet()));
  EXPECT_TRUE(trace().contains(QStringLiteral("Starting ShowSheet")));
  // Only the program folder's own page names are written when missing.
  boxes.clear();
  sheets.ShowSheet(folder.file(QStringLiteral("\\HotKeys.htm")));
  EXPECT_EQ(boxes.count(), 1);
  EXPECT_FALSE(folder.exists(QStringLiteral("\\HotKeys.htm")));
}

TEST_F(ShowSheetTest, ExtensionPicksTheViewer) {
  const QString rtf = write(QStringLiteral("\\cuesheets\\Sheet.RTF"), "{\\rtf1 {\\b Grand} Square\\par two}");
  sheets.ShowSheet(rtf);
  ASSERT_TRUE(shown(sheet()));
  EXPECT_EQ(sheet()->rtbSheet->document()->findBlockByNumber(0).text(), QStringLiteral("Grand Square"));
  EXPECT_TRUE(trace().contains(QStringLiteral("Showing File as .RTF")));

  // The extension decides and not the content: RTF commands in a .txt file stay visible as plain
  // text. The lone byte E9 isn't valid UTF-8, so it is read as Windows-1252, where it is é.
  const QString txt = write(QStringLiteral("\\cuesheets\\plain.txt"), "{\\rtf1 stays text} caf\xe9");
  sheets.ShowSheet(txt);
  EXPECT_EQ(sheet()->rtbSheet->toPlainText(), QString::fromUtf8("{\\rtf1 stays text} café"));
  // The cursor is at the start, so a long sheet opens at its top.
  EXPECT_EQ(sheet()->rtbSheet->textCursor().position(), 0);

  const QString html = write(QStringLiteral("\\cuesheets\\round.HTML"),
                             "<html><head><title>Waltz Cue</title></head><body>Box step</body></html>");
  sheets.ShowSheet(html);
  EXPECT_EQ(sheet(), nullptr) << "one sheet at a time";
  ASSERT_TRUE(shown(web()));
  EXPECT_TRUE(web()->brwSheet->isHtmlDocument());
  EXPECT_EQ(web()->windowTitle(), QStringLiteral("Waltz Cue"));
  EXPECT_TRUE(web()->brwSheet->html()->toPlainText().contains(QStringLiteral("Box step")));

  const QString pdf = folder.file(QStringLiteral("\\cuesheets\\two.PDF"));
  test::writePdf(pdf, {QStringLiteral("Page one"), QStringLiteral("Page two")});
  sheets.ShowSheet(pdf);
  ASSERT_TRUE(shown(web()));
  EXPECT_TRUE(web()->brwSheet->isPdfDocument());
  EXPECT_EQ(web()->brwSheet->pdfDocument()->pageCount(), 2);
  // A PDF gets the fixed caption, not the title left over from the HTML sheet shown just before in
  // the same kind of viewer.
  EXPECT_EQ(web()->windowTitle(), QStringLiteral("Cue Sheet Viewer"));
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ShowSheetTest, UnknownOrMissingExtension) {
  // The only "." is in a folder name: everything after it is the extension.
  const QString inFolder = write(QStringLiteral("\\my.sheets\\readme"), "text");
  sheets.ShowSheet(inFolder);
  ASSERT_TRUE(shown(sheet()));
  EXPECT_TRUE(sheet()->rtbSheet->toPlainText().isEmpty());
  // The extension runs from the last dot in the whole path, here the one in my.sheets, which gives
  // ".sheets/readme". It matches no known type, so the rich-text form opens empty without a
  // message.
  EXPECT_TRUE(trace().contains(QStringLiteral("Showing File as .sheets/readme")));

  const QString wps = write(QStringLiteral("\\cuesheets\\old.wps"), "text");
  sheets.ShowSheet(wps);
  EXPECT_TRUE(shown(sheet()));
  EXPECT_TRUE(sheet()->rtbSheet->toPlainText().isEmpty());

  // No dot anywhere in the path gives an empty extension, the case that ends in "Couldn't
  // determine document type!".
  EXPECT_EQ(sheetExtension(QStringLiteral("/home/caller/cuesheets/nodot")), QString());
  EXPECT_EQ(viewerForExtension(QStringLiteral(".Docx")), SheetViewer::Office);
  EXPECT_EQ(viewerForExtension(QStringLiteral(".wpd")), SheetViewer::OwnApplication);
}

TEST_F(ShowSheetTest, PathWithoutAnyDotClosesTheSheetsAndSaysSo) {
  const QString txt = write(QStringLiteral("\\cuesheets\\a.txt"), "x");
  sheets.ShowSheet(txt);
  // The program folder itself may hold a "." in its path; only a file name without one says so.
  const QString plain = write(QStringLiteral("\\cuesheets\\nodot"), "x");
  // With a temporary folder such as /tmp/run.1, the extension would come out as
  // ".1/cuesheets/nodot" and ShowSheet would take the unknown-extension path instead, so there
  // would be nothing to check here.
  if (plain.contains(QLatin1Char('.'))) GTEST_SKIP() << "the temporary folder's path holds a dot";
  sheets.ShowSheet(plain);
  EXPECT_EQ(boxes.texts(), QStringList{"Couldn't determine document type!"});
  // The sheet opened first is gone although nothing took its place, unlike the missing-file case,
  // where it stays.
  EXPECT_EQ(sheet(), nullptr);
}

TEST_F(ShowSheetTest, LibraryPageIsWrittenFilledAndPrinted) {
  LibraryState& lib = libraryState();
  lib.gLibraryEmpty = false;
  SongRecord s;
  s.Title = QStringLiteral("Mountain Dew");
  s.Tracks.resize(1);
  lib.gSongs = {s};
  const QString page = folder.file(QStringLiteral("\\songlibrary.htm"));
  sheets.ShowSheet(page);
  EXPECT_TRUE(folder.exists(QStringLiteral("\\songlibrary.htm")));
  ASSERT_TRUE(shown(web()));
  EXPECT_EQ(web()->windowTitle(), QStringLiteral("Brevanto Song Library"));
  // Without a library grid the table has its headings only; it is printed as soon as the
  // viewer shows it.
  EXPECT_TRUE(printing.jobs.isEmpty());
  // The job arrives while events are processed, after ShowSheet has returned, which is why the
  // list was still empty above. The wait lasts up to 30 seconds and ends as soon as a job is
  // there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !printing.jobs.isEmpty(); }, 30000));
  ASSERT_EQ(printing.jobs.size(), 1);
  const QString printed = test::pdfText(printing.jobs[0]);
  EXPECT_TRUE(printed.contains(QStringLiteral("Comments"))) << printed.toStdString();
  // The page file keeps its empty body.
  EXPECT_TRUE(folder.read(QStringLiteral("\\songlibrary.htm")).contains("<BODY>\r\n</BODY>"));
}

TEST_F(ShowSheetTest, PlaylistPageTakesThePlaylistsNameAndRows) {
  libraryState().gLibraryEmpty = false;
  // These two hooks supply the rows and the caption without a playlist window. The window title is
  // then "Brevanto " followed by the caption.
  cueSheetState().playlistRows = [] {
    return QList<QStringList>{{"Just Because", "SC", "ESP 100"}, {"Rubber Dolly", "HD", "RR 12"}};
  };
  cueSheetState().playlistCaption = [] { return QStringLiteral("Playlist - Untitled"); };
  sheets.ShowSheet(folder.file(QStringLiteral("\\playlist.htm")));
  ASSERT_TRUE(shown(web()));
  EXPECT_EQ(web()->windowTitle(), QStringLiteral("Brevanto Playlist - Untitled"));
  // Unlike the library page, the playlist page has already been printed when ShowSheet returns, so
  // no waiting is needed.
  ASSERT_EQ(printing.jobs.size(), 1);
  const QString printed = test::pdfText(printing.jobs[0]);
  EXPECT_TRUE(printed.contains(QStringLiteral("Rubber Dolly"))) << printed.toStdString();
}

TEST_F(ShowSheetTest, SheetsFromOtherComputersShowAndPrintInTheirOwnEncoding) {
  // A text sheet saved on Linux (UTF-8) and one saved by Notepad as Unicode (UTF-16).
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // The UTF-16 bytes contain zeros, so their length is given: 2 for the byte-order mark and 21
  // characters of 2 bytes, 44 in all. The literal is split after \xfe because C is a hex digit and
  // would otherwise become part of the escape. The dash U+2013 is stored low byte first, as 13 20.
  const Case texts[] = {{"\\cuesheets\\linux.txt", "Caf\xc3\xa9 Waltz \xe2\x80\x93 phase II"},
                        {"\\cuesheets\\notepad.txt",
                         QByteArray("\xff\xfe" "C\0a\0f\0\xe9\0 \0W\0a\0l\0t\0z\0 \0\x13\x20 \0p\0h\0"
                                    "a\0s\0e\0 \0I\0I\0", 44)}};
  for (const Case& c : texts) {
    SCOPED_TRACE(c.name);
    sheets.ShowSheet(write(QString::fromLatin1(c.name), c.bytes));
    ASSERT_TRUE(shown(sheet()));
    EXPECT_EQ(sheet()->rtbSheet->toPlainText(), QString::fromUtf8("Caf\u00e9 Waltz \u2013 phase II"));
    // The count before the click makes the check work for both passes: the first goes from 0 to 1
    // job, the second from 1 to 2.
    const qsizetype jobs = printing.jobs.size();
    sheet()->cmdPrint->click();
    ASSERT_EQ(printing.jobs.size(), jobs + 1);
    EXPECT_TRUE(test::pdfText(printing.jobs.last()).contains(QString::fromUtf8("Caf\u00e9"))) << "on paper too";
  }
  const QString page = write(QStringLiteral("\\cuesheets\\page.htm"),
                             "<html><head><title>T</title></head><body>Caf\xc3\xa9 Waltz</body></html>");
  sheets.ShowSheet(page);
  ASSERT_TRUE(shown(web()));
  EXPECT_TRUE(web()->brwSheet->html()->toPlainText().contains(QString::fromUtf8("Caf\u00e9 Waltz")));
  // Pages that name their code page: a Russian one, and one that says Latin-1 but was written
  // on Windows (its dash is Windows-1252's).
  const struct {
    const char* name;
    QByteArray bytes;
    // The expected text in UTF-8; it is searched for within the page's plain text, so the rest of
    // the page may differ.
    const char* shows;
  } declared[] = {
      {"\\cuesheets\\ru.htm",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
       "</head><body>\xcf\xf0\xe8\xe2\xe5\xf2 Waltz</body></html>",
       "\u041f\u0440\u0438\u0432\u0435\u0442 Waltz"},
      {"\\cuesheets\\latin.htm",
       "<html><head><meta charset=\"iso-8859-1\"></head><body>Caf\xe9 \x96 II</body></html>",
       "Caf\u00e9 \u2013 II"},
      // The word in a comment or a script declares nothing: the page is read as a text sheet.
      {"\\cuesheets\\script.htm",
       "<html><head><!-- <meta charset=\"koi8-r\"> once --><script>var charset = 'koi8-r';</script>"
       "<title>Caf\xe9</title></head><body>Caf\xe9 \x96 II</body></html>",
       "Caf\u00e9 \u2013 II"},
      {"\\cuesheets\\bom.htm", "\xEF\xBB\xBF<html><head><meta charset=\"windows-1252\"></head><body>Caf\xc3\xa9</body></html>",
       "Caf\u00e9"},
  };
  // In the Russian page CF is П under Windows-1251. Byte 96 is a control character in Latin-1
  // proper but a dash in Windows-1252, so a page that declares iso-8859-1 is read as the latter.
  // In the last page the byte-order mark outranks the declared charset: read as Windows-1252, C3
  // A9 would show two characters instead of é.
  for (const auto& d : declared) {
    SCOPED_TRACE(d.name);
    sheets.ShowSheet(write(QString::fromLatin1(d.name), d.bytes));
    ASSERT_TRUE(shown(web()));
    EXPECT_TRUE(web()->brwSheet->html()->toPlainText().contains(QString::fromUtf8(d.shows)))
        << web()->brwSheet->html()->toPlainText().toStdString();
  }

  // A Word sheet of two pages prints on two.
  sheets.ShowSheet(write(QStringLiteral("\\cuesheets\\two.rtf"),
                         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 "
                         "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par\\page Second page\\par}"));
  ASSERT_TRUE(shown(sheet()));
  // The hex escapes are Windows-1251 bytes, as both \ansicpg1251 and the font's \fcharset204
  // announce. Read as Western text they would show accented Latin letters.
  EXPECT_TRUE(sheet()->rtbSheet->toPlainText().startsWith(QString::fromUtf8("\u041f\u0440\u0438\u0432\u0435\u0442")));
  sheet()->cmdPrint->click();
  // The two text sheets gave the first two jobs and the ordinary web pages printed nothing, so
  // this is the third.
  ASSERT_EQ(printing.jobs.size(), 3);
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(printing.jobs.last()), QPdfDocument::Error::None);
  // The \page command has to survive as a page break on paper; the text alone would fit on one
  // page.
  EXPECT_EQ(pdf.pageCount(), 2);
}

TEST_F(ShowSheetTest, PlaylistPageReadsThePlaylistWindow) {
  libraryState().gLibraryEmpty = false;
  // Here the rows and the caption come from a loaded playlist window and not from hooks, so the
  // window must be filled before ShowSheet builds the page.
  frmPlayList* window = setPlaylistWindow(frmPlayList::Kind::Top);
  window->setRows({{"1", "Just Because", "SC", "ESP 100"}, {"2", "Rubber Dolly", "HD", "RR 12"}}, -1);
  window->setCaption(QStringLiteral("Playlist - Saturday"));
  sheets.ShowSheet(folder.file(QStringLiteral("\\playlist.htm")));
  ASSERT_TRUE(shown(web()));
  EXPECT_EQ(web()->windowTitle(), QStringLiteral("Brevanto Playlist - Saturday"));
  ASSERT_EQ(printing.jobs.size(), 1);
  const QString printed = test::pdfText(printing.jobs[0]);
  EXPECT_TRUE(printed.contains(QStringLiteral("RR 12"))) << printed.toStdString();
  unloadPlaylistWindow();
}

TEST_F(ShowSheetTest, ExistingPagesAreShownUnchanged) {
  write(QStringLiteral("\\hotkeys.htm"),
        "<HTML><HEAD><TITLE>Brevanto Hot Key List</TITLE></HEAD><BODY>My own keys</BODY></HTML>");
  sheets.ShowSheet(folder.file(QStringLiteral("\\hotkeys.htm")));
  EXPECT_TRUE(web()->brwSheet->html()->toPlainText().contains(QStringLiteral("My own keys")));
  // The title decides whether a page prints itself, and the caller's own version of the page
  // counts too because its title matches exactly.
  EXPECT_EQ(printing.jobs.size(), 1) << "the hot-key page prints itself";
  // A title that differs in case only is an ordinary page: shown, not printed.
  write(QStringLiteral("\\songlibrary.htm"),
        "<HTML><HEAD><TITLE>brevanto song library</TITLE></HEAD><BODY>kept</BODY></HTML>");
  sheets.ShowSheet(folder.file(QStringLiteral("\\songlibrary.htm")));
  EXPECT_TRUE(web()->brwSheet->html()->toPlainText().contains(QStringLiteral("kept")));
  EXPECT_EQ(printing.jobs.size(), 1);
}

TEST_F(ShowSheetTest, StartPageStopsUntilTheFirstWebSheet) {
  write(QStringLiteral("\\config\\patience.htm"), "<html><body>Please wait</body></html>");
  // Loads the viewers without showing them.
  sheets.loadViewers();
  ASSERT_NE(web(), nullptr);
  // The start page is on disk, but the viewer stays without a document until web navigation is
  // allowed. That happens with the first web sheet, as gAllowWebNav shows further down.
  EXPECT_FALSE(web()->brwSheet->hasDocument());
  EXPECT_FALSE(shown(web()));
  EXPECT_FALSE(shown(sheet()));
  // Printing with nothing shown.
  QTest::mouseClick(web()->cmdPrint, Qt::LeftButton);
  EXPECT_EQ(boxes.texts(), QStringList{"The Print command is currently disabled."});

  const QString html = write(QStringLiteral("\\cuesheets\\a.htm"), "<html><body>sheet</body></html>");
  sheets.ShowSheet(html);
  EXPECT_TRUE(cueSheetState().gAllowWebNav);
  // From now on the start page loads whenever the web viewer loads.
  sheets.CloseSheets();
  // Unlike web(), which just looks, this loads the viewer when none is loaded; CloseSheets has
  // removed the previous one, so the start page gets its chance.
  sheets.gWebSheetForm();
  EXPECT_TRUE(web()->brwSheet->html()->toPlainText().contains(QStringLiteral("Please wait")));
}

TEST_F(ShowSheetTest, WebViewerPrintsToTheChosenPrinterOrSaysWhy) {
  const QString pdf = folder.file(QStringLiteral("\\cuesheets\\two.pdf"));
  test::writePdf(pdf, {QStringLiteral("Page one"), QStringLiteral("Page two")});
  sheets.ShowSheet(pdf);
  ASSERT_TRUE(shown(web()));
  QTest::mouseClick(web()->cmdPrint, Qt::LeftButton);
  ASSERT_EQ(printing.jobs.size(), 1);
  QPdfDocument printed;
  ASSERT_EQ(printed.load(printing.jobs[0]), QPdfDocument::Error::None);
  EXPECT_EQ(printed.pageCount(), 2);
  test::expectSharpPrint(printing.jobs[0], 2);

  // Cancelling is the caller's own choice and stays silent, while a failure is reported. Neither
  // adds a job, so the count is still 1 at the end.
  printing.answer = SheetPrinting::Choice::Cancelled;
  QTest::mouseClick(web()->cmdPrint, Qt::LeftButton);
  EXPECT_EQ(boxes.count(), 0);
  printing.answer = SheetPrinting::Choice::Failed;
  QTest::mouseClick(web()->cmdPrint, Qt::LeftButton);
  EXPECT_EQ(boxes.texts(), QStringList{"Print command Error: No printer is installed."});
  EXPECT_EQ(printing.jobs.size(), 1);
}

TEST_F(ShowSheetTest, RichTextPrintsOneJobPerCopy) {
  sheets.ShowSheet(write(QStringLiteral("\\cuesheets\\a.txt"), "Heads promenade"));
  // Copies are made by repeating the job, so three copies give three files with the full text.
  printing.copies = 3;
  QTest::mouseClick(sheet()->cmdPrint, Qt::LeftButton);
  ASSERT_EQ(printing.jobs.size(), 3);
  for (const QString& job : printing.jobs) EXPECT_TRUE(test::pdfText(job).contains(QStringLiteral("Heads promenade")));
  // Zero copies print nothing, and that isn't treated as an error.
  printing.copies = 0;
  QTest::mouseClick(sheet()->cmdPrint, Qt::LeftButton);
  EXPECT_EQ(printing.jobs.size(), 3);
  EXPECT_EQ(boxes.count(), 0);
  // Unlike the web viewer, the rich-text viewer shows the same message for a cancelled dialog as
  // for a failed one.
  for (auto answer : {SheetPrinting::Choice::Cancelled, SheetPrinting::Choice::Failed}) {
    boxes.clear();
    printing.answer = answer;
    QTest::mouseClick(sheet()->cmdPrint, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"Printing error. Please contact Kellford's."});
  }
}

TEST_F(ShowSheetTest, ReferenceViewerStandsApart) {
  const QString txt = write(QStringLiteral("\\cuesheets\\a.txt"), "x");
  sheets.ShowSheet(txt);
  // A missing reference file has a message of its own, and no viewer is needed to show it. The
  // second argument ends up in the viewer's placementMode.
  sheets.ShowReference(folder.file(QStringLiteral("\\CLab\\missing.pdf")), 2);
  EXPECT_EQ(boxes.texts(), QStringList{"Reference File Not Found! Please re-install BRV."});
  const QString ref = folder.file(QStringLiteral("\\CLab\\ms.pdf"));
  test::writePdf(ref, {QStringLiteral("Mainstream")});
  sheets.ShowReference(ref, 2);
  frmSheetRef* viewer = sheets.loadedSheetRef();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->placementMode, 2);
  EXPECT_TRUE(viewer->brwSheet->isPdfDocument());
  EXPECT_TRUE(shown(sheet())) << "the cue sheet stays open";
  sheets.CloseSheets();
  // CloseSheets removes cue sheet viewers and leaves the reference viewer loaded, as the same
  // object.
  EXPECT_EQ(sheets.loadedSheetRef(), viewer);
  // Closing it while the program runs only hides it.
  viewer->move(40, 50);
  viewer->close();
  EXPECT_FALSE(viewer->isVisible());
  EXPECT_EQ(sheets.loadedSheetRef(), viewer);
  sheets.ShowReference(ref, 2);
  EXPECT_TRUE(viewer->isVisible());
  // The position set before closing is still there, since the hidden window was reused and not
  // built again.
  EXPECT_EQ(viewer->pos(), QPoint(40, 50));
}

TEST_F(ShowSheetTest, ReferenceFilesAreFoundWhateverTheirLetterCase) {
  // As installed on another system, or as the lookup update brought them.
  struct Case {
    const char* onDisk;
    const char* asked;
  } cases[] = {
      {"\\CLab\\Plus_List.pdf", "\\CLab\\Plus_List.pdf"},
      {"\\CLab\\PLUS_LIST.PDF", "\\CLab\\Plus_List.pdf"},
      {"\\clab\\basic_-_mainstream.pdf", "\\CLab\\BASIC_-_MAINSTREAM.PDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onDisk);
    // Both spellings are removed, because on a case-sensitive file system they are two folders and
    // a file left by the previous case could answer the lookup.
    QDir(folder.file(QStringLiteral("\\CLab"))).removeRecursively();
    QDir(folder.file(QStringLiteral("\\clab"))).removeRecursively();
    const QString onDisk = folder.file(QLatin1String(c.onDisk));
    QDir().mkpath(QFileInfo(onDisk).path());
    test::writePdf(onDisk, {QStringLiteral("Plus")});
    // The result is the path as spelled on disk, not as asked for; the asked spelling would not
    // open on a case-sensitive file system.
    EXPECT_EQ(referenceFileOnDisk(folder.file(QLatin1String(c.asked))), onDisk);
    boxes.clear();
    sheets.ShowReference(folder.file(QLatin1String(c.asked)), 2);
    EXPECT_EQ(boxes.count(), 0);
    ASSERT_NE(sheets.loadedSheetRef(), nullptr);
    EXPECT_TRUE(sheets.loadedSheetRef()->brwSheet->isPdfDocument());
  }
}

TEST_F(ShowSheetTest, TheReferenceViewerOpensAtASizeThatShowsItsDocument) {
  frmShell shell;
  shell.resize(1000, 800);
  shell.show();
  const QString ref = folder.file(QStringLiteral("\\CLab\\ms.pdf"));
  test::writePdf(ref, {QStringLiteral("Mainstream")});
  // The setting for cue sheets must make no difference here: the cast to QMdiSubWindow below
  // succeeds in both passes, so the reference viewer lives inside the main window either way.
  for (bool viewersOnTop : {false, true}) {
    SCOPED_TRACE(viewersOnTop ? "cue sheets on top" : "cue sheets in the main window");
    sheets.setViewerKind(viewersOnTop);
    sheets.ShowReference(ref, 2);
    frmSheetRef* viewer = sheets.loadedSheetRef();
    ASSERT_NE(viewer, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(viewer->frameWindow());
    ASSERT_NE(sub, nullptr);
    const QRect area = shell.mdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(sub->geometry()));
    EXPECT_GT(viewer->brwSheet->height(), 400);
    EXPECT_GT(viewer->brwSheet->width(), 400);
    // Restore after maximising gives the same place and size back.
    const QRect normal = sub->geometry();
    sub->showMaximized();
    sub->showNormal();
    EXPECT_EQ(sub->geometry(), normal);
    // Hidden by its close box and shown again, it keeps them.
    sub->move(30, 20);
    sub->close();
    sheets.ShowReference(ref, 2);
    EXPECT_EQ(sub->geometry(), QRect(QPoint(30, 20), normal.size()));
    // Without this the second pass would find the viewer of the first one, already moved to 30,20,
    // and would not test the opening size.
    sheets.unloadAll();
  }
}

TEST_F(ShowSheetTest, OfficeDocumentsWithoutLibreOfficeSaySo) {
  // Takes the place of the converter and keeps lists of what it was asked to convert and open, so
  // the test can tell a refusal beforehand from a failed attempt.
  NoOffice office;
  const QString doc = write(QStringLiteral("\\cuesheets\\sheet.doc"), "not really word");
  sheets.ShowSheet(doc);
  EXPECT_EQ(boxes.texts(), QStringList{kNoOffice});
  // No conversion was even tried: with no version of LibreOffice known, ShowSheet stops at the
  // message.
  EXPECT_TRUE(office.converted.isEmpty());
  EXPECT_EQ(web(), nullptr);
  // LibreOffice there, but it cannot convert: its reason.
  boxes.clear();
  // A known version gets past that check, so the conversion is attempted, fails, and its reason is
  // put behind the name of the sheet.
  startupState().gWordVersion = QStringLiteral("7.4");
  sheets.ShowSheet(doc);
  EXPECT_EQ(office.converted.size(), 1);
  EXPECT_EQ(boxes.texts(), QStringList{"Cue Sheet File " + doc + " could not be shown. " + kNoOffice});
  // Installed: the PDF shows in the Word viewer.
  boxes.clear();
  // Built while office still exists, it takes over as the converter for the last call. This step
  // runs a real conversion and therefore needs LibreOffice on the computer.
  test::RealOffice installed;
  sheets.ShowSheet(doc);
  EXPECT_EQ(boxes.texts(), QStringList{});
  ASSERT_TRUE(shown(sheets.loadedWordSheetForm()));
  EXPECT_TRUE(sheets.loadedWordSheetForm()->oFramer->isPdfDocument());
  EXPECT_TRUE(sheets.loadedWordSheetForm()->oFramer->pdfDocument()->getAllText(0).text().contains(
      QStringLiteral("not really word")));
}

TEST_F(ShowSheetTest, KindDecidesTheWindowAndGeometryIsShared) {
  sheets.setViewerKind(true);
  const QString html = write(QStringLiteral("\\cuesheets\\a.htm"), "<html><body>x</body></html>");
  sheets.ShowSheet(html);
  ASSERT_TRUE(shown(web()));
  EXPECT_EQ(web()->objectName(), QStringLiteral("frmSheetWebTop"));
  EXPECT_TRUE(web()->windowFlags() & Qt::WindowStaysOnTopHint);
  // The size is given to the on-top web viewer and must come back in the rich-text viewer of the
  // other kind, 500 by 400, because the viewers store and read one shared geometry.
  web()->resize(500, 400);
  web()->move(30, 40);
  sheets.CloseSheets();
  sheets.setViewerKind(false);
  sheets.ShowSheet(write(QStringLiteral("\\cuesheets\\a.txt"), "x"));
  ASSERT_TRUE(shown(sheet()));
  EXPECT_EQ(sheet()->objectName(), QStringLiteral("frmSheetChild"));
  EXPECT_EQ(sheet()->frameWindow()->size(), QSize(500, 400));
  sheets.setViewerKind(false);
  EXPECT_EQ(sheet(), sheet());
}

class RecordingLauncher final : public ProgramLauncher {
 public:
  RecordingLauncher() { setProgramLauncher(this); }
  ~RecordingLauncher() override { setProgramLauncher(nullptr); }
  bool startDetached(const QString& program, const QStringList& arguments) override {
    // Arguments are joined with a bar so that a path split at its space would be noticed: "old
    // sheet.wpd" sent as two arguments would read "old|sheet.wpd".
    started << program + QLatin1Char(' ') + arguments.join(QLatin1Char('|'));
    return ok;
  }
  QStringList started;
  bool ok = true;
};

TEST_F(ShowSheetTest, PageThatCannotBeWrittenIsToldNotThrown) {
  // A folder in the page file's place: the page cannot be written.
  QDir().mkpath(folder.file(QStringLiteral("\\songlibrary.htm")));
  const QString page = folder.file(QStringLiteral("\\songlibrary.htm"));
  sheets.ShowSheet(page);
  ASSERT_EQ(boxes.count(), 1);
  // Just the beginning is compared, since the reason that follows comes from the failed write.
  EXPECT_TRUE(boxes.texts()[0].startsWith("Cue Sheet File " + page + " could not be opened: "));
  EXPECT_EQ(web(), nullptr);
}

TEST_F(ShowSheetTest, WordPerfectSheetsOpenInTheirOwnApplication) {
  RecordingLauncher launcher;
  sheets.ShowSheet(write(QStringLiteral("\\cuesheets\\a.txt"), "x"));
  const QString wpd = write(QStringLiteral("\\cuesheets\\old sheet.wpd"), "WPC");
  sheets.ShowSheet(wpd);
  EXPECT_EQ(launcher.started, QStringList{"xdg-open " + wpd});
  EXPECT_EQ(sheet(), nullptr) << "the open sheet was closed first";
  EXPECT_EQ(web(), nullptr);
  launcher.ok = false;
  // No sheet is open at this point, so the message comes from the failed start alone.
  sheets.ShowSheet(wpd);
  EXPECT_EQ(boxes.texts(), QStringList{"No program was found to open " + wpd + "."});
}

TEST_F(ShowSheetTest, NewBlankSheetNeedsLibreOffice) {
  NoOffice office;
  EXPECT_FALSE(sheets.createNewDocument());
  EXPECT_EQ(boxes.texts(), QStringList{kNoOffice});
  EXPECT_TRUE(office.opened.isEmpty());
  // This flag gets past the check that stopped the first call, so the request now reaches the
  // office double although no version was found.
  startupState().gWordForced = true;
  sheets.createNewDocument();
  EXPECT_EQ(office.opened, QStringList{QString()});
}

TEST_F(ShowSheetTest, PrintButtonSitsUnderTheDocumentAndSmallWindowsKeepTheLastLayout) {
  sheets.ShowSheet(write(QStringLiteral("\\cuesheets\\a.txt"), "x"));
  frmSheet* rich = sheet();
  rich->resize(400, 300);
  // At 400 by 300 the text is 376 wide, and the height that remains after the button's band goes
  // to it.
  EXPECT_EQ(rich->rtbSheet->size(), QSize(400 - 24, 300 - ViewerWindow::kPrintHeight));
  EXPECT_EQ(rich->cmdPrint->pos(), QPoint(8, 300 - ViewerWindow::kPrintHeight));
  // A width of 20 would leave 20 - 24 = -4 for the text, and 30 is too low as well, so the layout
  // of 400 by 300 stays.
  rich->resize(20, 30);
  EXPECT_EQ(rich->rtbSheet->size(), QSize(400 - 24, 300 - ViewerWindow::kPrintHeight));
  EXPECT_EQ(rich->cmdPrint->x(), 8);

  sheets.ShowSheet(write(QStringLiteral("\\cuesheets\\a.htm"), "<html><body>x</body></html>"));
  web()->resize(500, 400);
  // The web viewer keeps 8 pixels more for its band than the rich-text one.
  const int band = ViewerWindow::kPrintHeight + 8;
  EXPECT_EQ(web()->brwSheet->size(), QSize(492, 400 - band));
  EXPECT_EQ(web()->cmdPrint->pos(), QPoint(8, 400 - band));
  // The height equals the band and leaves nothing for the page, so the page's height and the
  // button's place stay as they were. The width is still usable and follows: 300 - 8 = 292.
  web()->resize(300, band);
  EXPECT_EQ(web()->brwSheet->size(), QSize(292, 400 - band));
  EXPECT_EQ(web()->cmdPrint->pos(), QPoint(8, 400 - band));
}

TEST_F(ShowSheetTest, ChildViewersLiveInTheMainWindowAndCueSheetOnTopSwitchesThem) {
  frmShell shell;
  sheets.setViewerKind(false);
  const QString txt = write(QStringLiteral("\\cuesheets\\a.txt"), "x");
  sheets.ShowSheet(txt);
  ASSERT_TRUE(sheet());
  auto* sub = qobject_cast<QMdiSubWindow*>(sheet()->frameWindow());
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(shell.mdiArea()->subWindowList().contains(sub));
  // Closing the web viewer's frame stores where it was for the next viewer.
  sheets.ShowSheet(write(QStringLiteral("\\cuesheets\\a.htm"), "<html><body>x</body></html>"));
  ASSERT_TRUE(web());
  web()->frameWindow()->setGeometry(20, 30, 420, 380);
  web()->frameWindow()->close();
  // The stored width is in units of which 15 make a pixel, so 420 pixels are kept as 6300. The
  // viewer is still loaded after its frame was closed, which lets the test ask the frame again.
  EXPECT_EQ(sheetSettings().gSheetWidth, geometryOf(web()->frameWindow()).width);
  EXPECT_EQ(sheetSettings().gSheetWidth, 420 * 15);
  sheets.ShowSheet(txt);
  // Triggering the menu item unloads the open viewer and changes the kind; the sheet isn't
  // reopened by itself, so the test shows it again.
  shell.item(QStringLiteral("mnuCueSheetTop"))->trigger();
  EXPECT_EQ(sheet(), nullptr);
  EXPECT_TRUE(sheets.viewersOnTop());
  sheets.ShowSheet(txt);
  ASSERT_TRUE(shown(sheet()));
  EXPECT_EQ(sheet()->objectName(), QStringLiteral("frmSheetTop"));
  EXPECT_TRUE(sheet()->isWindow());
  // The on-top viewer is a window of its own but still has the shell as its parent.
  EXPECT_EQ(sheet()->parentWidget(), &shell);
  // The shell is local to this test and is destroyed before TearDown runs, so viewers that belong
  // to it must be unloaded while it still exists.
  sheets.unloadAll();
}

}  // namespace
}  // namespace brv
