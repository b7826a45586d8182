/*
 * Converts cue sheets to PDF with the installed LibreOffice and checks the text, the error
 * messages and the files left behind. The first fixture makes its source documents with the same
 * office, so a test first asserts that its document exists and only then judges the conversion.
 * Tests that stop an office or spoil its profile use a converter with a work folder of their own,
 * away from the fixture's. The second fixture needs no LibreOffice: it puts a small script in the
 * launcher's place to see whether a window would have been opened.
 */
#include "interfaces/office_converter.h"
#include "support/pdf_files.h"
#include "support/real_office.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace brv {
namespace {

// A file that cannot be opened reads as empty, so callers check the size or look for content
// rather than rely on an error.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whatever the converter left in its PDF folder: only finished PDFs may be there.
QStringList pdfFolderEntries(const QString& work) {
  // Hidden entries are listed too, so a leftover whose name starts with a dot also fails the tests
  // that expect an empty folder.
  return QDir(QDir(work).filePath(QStringLiteral("office-pdf")))
      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

class OfficeConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a missing LibreOffice gives
    // this one message instead of a row of failed conversions.
    ASSERT_TRUE(test::RealOffice::installed()) << "LibreOffice (soffice) is missing: run tools/install-deps.sh";
  }
  // Has LibreOffice turn an HTML cue sheet into a Word 97 file below docs. The result is the path
  // of the document, empty when it could not be made, which is why the tests assert on it first.
  QString makeDoc(const QString& name, const QString& text, const QString& bold = QStringLiteral("Allemande")) {
    return office.make(docs.filePath(name), test::cueSheetHtml(text, bold), QStringLiteral("html"),
                       QStringLiteral("doc:MS Word 97"));
  }

  test::RealOffice office;
  QTemporaryDir docs;
};

TEST_F(OfficeConverterTest, WordAndExcelDocumentsBecomePdfsWithTheirText) {
  struct Case {
    const char* name;
    QByteArray source;
    const char* sourceExtension;
    // The LibreOffice export filter that makes the source document, written as the target
    // extension, a colon and the filter's name.
    const char* filter;
    QStringList texts;
    // False for the spreadsheet: its source is plain CSV, which cannot carry a bold face.
    bool bold;
  } cases[] = {
      {"Patter.doc", test::cueSheetHtml(QStringLiteral("Heads square thru, café"), QStringLiteral("Allemande")),
       "html", "doc:MS Word 97", {QStringLiteral("café"), QStringLiteral("Allemande")}, true},
      {"Singing.docx", test::cueSheetHtml(QStringLiteral("Sides face, grand square à la"), QStringLiteral("Promenade")),
       "html", "docx:MS Word 2007 XML", {QStringLiteral("à la"), QStringLiteral("Promenade")}, true},
      {"Figures.xls", QStringLiteral("Figure,Count\nCircle left,8\nAllemande Ré,16\n").toUtf8(), "csv",
       "xls:MS Excel 97", {QStringLiteral("Circle left"), QStringLiteral("Allemande Ré")}, false},
  };
  for (const Case& c : cases) {
    const QString made = office.make(docs.filePath(QString::fromUtf8(c.name)), c.source,
                                     QString::fromUtf8(c.sourceExtension), QString::fromUtf8(c.filter));
    ASSERT_FALSE(made.isEmpty()) << c.name;
    QString error;
    const QString pdf = office.converter().convertToPdf(made, &error);
    ASSERT_FALSE(pdf.isEmpty()) << c.name << ": " << error.toStdString();
    EXPECT_TRUE(error.isEmpty()) << c.name;
    const QString text = test::pdfText(pdf);
    for (const QString& t : c.texts) EXPECT_TRUE(text.contains(t)) << c.name << " lacks " << t.toStdString();
    // The bold word keeps its bold face.
    if (c.bold) {
      // This searches the raw bytes of the PDF, not its text: the face shows only in the font's
      // name, which ends in "-Bold" or goes on from there.
      EXPECT_TRUE(readAll(pdf).contains("-Bold")) << c.name;
    }
  }
  EXPECT_EQ(office.converted.size(), 0) << "the converter itself was used, not the installed one";
}

TEST_F(OfficeConverterTest, ADamagedDocumentIsToldAndLeavesNoFile) {
  const QString good = makeDoc(QStringLiteral("Whole.doc"), QStringLiteral("Swing thru"));
  ASSERT_FALSE(good.isEmpty());
  const QByteArray bytes = readAll(good);
  // The cut below keeps 3000 bytes. A document no longer than that would lose nothing and the test
  // would prove nothing, so its size is checked first.
  ASSERT_GT(bytes.size(), 4096);
  // The file's directory lies beyond a cut: the Word format's own header, then nothing.
  const QString damaged = docs.filePath(QStringLiteral("Damaged.doc"));
  QFile out(damaged);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes.left(3000));
  out.close();
  QString error;
  EXPECT_TRUE(office.converter().convertToPdf(damaged, &error).isEmpty());
  EXPECT_EQ(error, QStringLiteral("LibreOffice could not read it: the document may be damaged."));
  EXPECT_TRUE(pdfFolderEntries(office.workFolder()).isEmpty());
}

TEST_F(OfficeConverterTest, AConversionThatTakesTooLongIsStoppedAndLeavesNothingRunning) {
  const QString doc = makeDoc(QStringLiteral("Slow.doc"), QStringLiteral("Ferris wheel"));
  ASSERT_FALSE(doc.isEmpty());
  // No LibreOffice starts, let alone converts, in a fifth of a second.
  const QString work = office.workFolder() + QStringLiteral("/hasty");
  // A converter with its own work folder leaves the fixture's office alone, and lets officeRunsIn
  // tell this office's processes from others by that folder.
  LibreOfficeConverter::Setup setup;
  setup.workFolder = work;
  setup.timeoutMs = 200;
  LibreOfficeConverter hasty(setup);
  QString error;
  EXPECT_TRUE(hasty.convertToPdf(doc, &error).isEmpty());
  // The limit of 200 ms is told as 1 second: the message speaks in whole seconds and does not fall
  // to 0.
  EXPECT_EQ(error, QStringLiteral("LibreOffice was stopped: it took more than 1 second to convert it."));
  // Killed, the office may take a moment on a loaded machine to be gone from the process list.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !test::officeRunsIn(work); }, 30000))
      << "the office behind the launcher was stopped too";
  EXPECT_TRUE(pdfFolderEntries(work).isEmpty());
  // The profile it left behind still serves.
  setup.timeoutMs = 240000;
  // It works in the same folder as the stopped converter, with only the limit raised to four
  // minutes, so it starts from whatever the killed office left there.
  LibreOfficeConverter patient(setup);
  const QString pdf = patient.convertToPdf(doc, &error);
  ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
  EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("Ferris wheel")));
}

TEST_F(OfficeConverterTest, AKeptProfileLeftUnusableIsMadeAgainAndTheConversionGoesOn) {
  const QString doc = makeDoc(QStringLiteral("Kept.doc"), QStringLiteral("Weave the ring"));
  ASSERT_FALSE(doc.isEmpty());
  // What an office killed while it set the profile up can leave: LibreOffice cannot complete
  // its user installation there and ends without converting.
  const QString work = office.workFolder() + QStringLiteral("/left");
  // This has to be the very profile folder the converter will use. With another name the blocker
  // would stand in nobody's way, and the check for a directory at the end would fail.
  const QString profile = work + QStringLiteral("/office/office-profile-1");
  ASSERT_TRUE(QDir().mkpath(profile));
  // An ordinary file takes the name where LibreOffice needs a directory. The later isDir check can
  // therefore pass only if the file was removed and the profile built anew.
  QFile blocker(profile + QStringLiteral("/user"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  LibreOfficeConverter::Setup setup;
  setup.workFolder = work;
  setup.timeoutMs = 240000;
  LibreOfficeConverter converter(setup);
  QString error;
  const QString pdf = converter.convertToPdf(doc, &error);
  ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
  EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("Weave the ring")));
  EXPECT_TRUE(QFileInfo(profile + QStringLiteral("/user")).isDir()) << "the profile was made again";
  // A document LibreOffice cannot read is still told as such, the profile tried once.
  const QString damaged = docs.filePath(QStringLiteral("Torn.doc"));
  QFile out(damaged);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // The converter has already repaired its profile once by now, so this failure must be put down
  // to the document and not to the profile.
  out.write(readAll(doc).left(3000));
  out.close();
  EXPECT_TRUE(converter.convertToPdf(damaged, &error).isEmpty());
  EXPECT_EQ(error, QStringLiteral("LibreOffice could not read it: the document may be damaged."));
}

TEST_F(OfficeConverterTest, ConversionsSideBySideEachMakeTheirOwnPdf) {
  // Two documents of one name in two folders, the second converted while the first waits.
  const QString first = makeDoc(QStringLiteral("a/Sheet.doc"), QStringLiteral("First tip"));
  const QString second = makeDoc(QStringLiteral("b/Sheet.doc"), QStringLiteral("Second tip"));
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  QString secondPdf, secondError;
  // A zero timer fires only once an event loop runs, and the next one to run is the wait inside
  // the first conversion. The second conversion is thus nested in the first, without a thread.
  QTimer::singleShot(0, [&] { secondPdf = office.converter().convertToPdf(second, &secondError); });
  QString error;
  const QString firstPdf = office.converter().convertToPdf(first, &error);
  // The second ran inside the first one's wait, so both are done.
  ASSERT_FALSE(firstPdf.isEmpty()) << error.toStdString();
  ASSERT_FALSE(secondPdf.isEmpty()) << secondError.toStdString();
  // Both sources are called Sheet.doc, so a PDF named after the file name alone would be
  // overwritten by the other document's.
  EXPECT_NE(firstPdf, secondPdf);
  EXPECT_TRUE(test::pdfText(firstPdf).contains(QStringLiteral("First tip")));
  EXPECT_TRUE(test::pdfText(secondPdf).contains(QStringLiteral("Second tip")));
  // Converting again replaces the document's PDF rather than adding one.
  EXPECT_EQ(office.converter().convertToPdf(first, &error), firstPdf);
  // Three conversions of two documents leave two PDFs.
  EXPECT_EQ(pdfFolderEntries(office.workFolder()).size(), 2);
}

// A LibreOffice program folder of the test's own, with a launcher that only leaves a mark.
class OfficeWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { m_display = qgetenv("DISPLAY"); }
  void TearDown() override {
    // qgetenv gives a null array for a variable that was not set and an empty one for a variable
    // set to nothing, so the two are put back differently.
    if (m_display.isNull())
      qunsetenv("DISPLAY");
    else
      qputenv("DISPLAY", m_display);
  }
  // Builds the program folder anew from empty files that carry the library names, plus the
  // launcher, and returns the launcher's path. The names alone decide the cases below, as the
  // files hold nothing.
  QString program(const QStringList& libraries) {
    const QString folder = dir.filePath(QStringLiteral("program"));
    QDir().mkpath(folder);
    for (const QString& lib : libraries) QFile(QDir(folder).filePath(lib)).open(QIODevice::WriteOnly);
    const QString launcher = QDir(folder).filePath(QStringLiteral("soffice"));
    QFile script(launcher);
    script.open(QIODevice::WriteOnly);
    // $0 is the path the script was started by, so the mark appears beside it as "soffice.ran",
    // where the test looks for it.
    script.write("#!/bin/sh\ntouch \"$0.ran\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return launcher;
  }
  QTemporaryDir dir;
  QByteArray m_display;
};

TEST_F(OfficeWindowsTest, EditOpensLibreOfficeOnlyWhereItCanShowAWindow) {
  const QString noUi = QStringLiteral(
      "LibreOffice cannot open a window of its own: it is installed without its user interface. "
      "Install the \"libreoffice-writer\" and \"libreoffice-calc\" packages to edit cue sheets.");
  const QString noDesktop =
      QStringLiteral("LibreOffice cannot open a window of its own: there is no desktop to show it on.");
  struct Case {
    QStringList libraries;
    bool display;
    QString refusal;  // empty: it opens
  } cases[] = {
      {{QStringLiteral("libmergedlo.so")}, true, noUi},
      {{QStringLiteral("libmergedlo.so"), QStringLiteral("libvclplug_genlo.so")}, false, noDesktop},
      {{QStringLiteral("libmergedlo.so"), QStringLiteral("libvclplug_genlo.so")}, true, QString()},
  };
  for (const Case& c : cases) {
    // Clears the libraries and the mark of the case before. A mark left over would make a launch
    // that never happened look like one.
    QDir(dir.filePath(QStringLiteral("program"))).removeRecursively();
    const QString launcher = program(c.libraries);
    if (c.display)
      qputenv("DISPLAY", ":99");
    else
      qunsetenv("DISPLAY");
    // A Wayland session is a desktop too. Without this the case with no desktop would depend on
    // where the tests are run.
    qunsetenv("WAYLAND_DISPLAY");
    LibreOfficeConverter::Setup setup;
    setup.program = launcher;
    setup.workFolder = dir.filePath(QStringLiteral("work"));
    LibreOfficeConverter office(setup);
    QString error;
    const bool opened = office.openInOffice(dir.filePath(QStringLiteral("a.doc")), &error);
    EXPECT_EQ(opened, c.refusal.isEmpty()) << c.libraries.join(' ').toStdString();
    EXPECT_EQ(error, c.refusal);
    // Refused: no hidden LibreOffice was started to hold the document.
    if (c.refusal.isEmpty()) {
      // The launcher runs as a process of its own and may leave its mark after openInOffice has
      // returned, so the test waits for it.
      EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(launcher + ".ran"); }, 30000));
    } else {
      EXPECT_FALSE(QFileInfo::exists(launcher + ".ran"));
    }
  }
}

TEST_F(OfficeWindowsTest, WithoutLibreOfficeNothingOpensAndTheUserIsTold) {
  LibreOfficeConverter::Setup setup;
  setup.program = dir.filePath(QStringLiteral("missing/soffice"));
  setup.workFolder = dir.filePath(QStringLiteral("work"));
  LibreOfficeConverter office(setup);
  QString error;
  // The document does not exist either, yet the answer is about the missing office.
  EXPECT_TRUE(office.convertToPdf(dir.filePath(QStringLiteral("a.doc")), &error).isEmpty());
  EXPECT_EQ(error, kNoOffice);
  // Emptied so that the next check sees the message of openInOffice and not the one left by
  // convertToPdf.
  error.clear();
  EXPECT_FALSE(office.openInOffice(QString(), &error));
  EXPECT_EQ(error, kNoOffice);
}

}  // namespace
}  // namespace brv
