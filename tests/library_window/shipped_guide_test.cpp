// The guide that F11 and Help's instructions open: a real Word document, made by LibreOffice
// at build time, that LibreOffice reads back with the guide's text and the program's hot keys.
#include "app/startup.h"
#include "frame/startup_state.h"
#include "interfaces/office_converter.h"
#include "library_window/frm_shell.h"
#include "library_window/shell_state.h"

#include "support/shipped_files.h"
#include "support/temp_program_folder.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPdfDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace brv::test {
namespace {

QString pdfText(const QString& pdf) {
  QPdfDocument document;
  if (document.load(pdf) != QPdfDocument::Error::None) return {};
  QString text;
  for (int page = 0; page < document.pageCount(); ++page)
    text += document.getAllText(page).text() + QLatin1Char('\n');
  return text.simplified();
}

TEST(ShippedGuide, IsAWordDocumentThatNamesEveryHotKey) {
  TempProgramFolder folder;
  const QString guide = shippedFile(QStringLiteral("ReadMeFirst.doc"));
  QFile file(guide);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the build ships no ReadMeFirst.doc";
  // A Word 97 document is an OLE compound file.
  EXPECT_EQ(file.read(8), QByteArray::fromHex("d0cf11e0a1b11ae1"));
  file.close();

  QString error;
  const QString pdf = officeConverter().convertToPdf(guide, &error);
  ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
  const QString text = pdfText(pdf);
  for (const char* heading : {"Brevanto - Read Me First", "Getting songs in", "The song editor and BPM",
                              "The player", "Playlists and the break timer", "Cue sheets", "Downloads",
                              "Where Brevanto keeps its files"})
    EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;

  // Every key of the Hot Keys menu ("F3 - Decrease Tempo") is in the guide.
  resetStartupState();
  resetShellState();
  FileCheck();
  frmShell shell;
  const QMenu* hotKeys = shell.menu(QStringLiteral("menuHotKeys"));
  ASSERT_NE(hotKeys, nullptr);
  int keys = 0;
  for (const QAction* action : hotKeys->actions()) {
    const qsizetype dash = action->text().indexOf(QLatin1String(" - "));
    if (dash <= 0) continue;
    const QString key = action->text().left(dash);
    ++keys;
    const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::CaseInsensitiveOption);
    EXPECT_TRUE(text.contains(word)) << key.toStdString();
  }
  EXPECT_EQ(keys, 28);
}

}  // namespace
}  // namespace brv::test
