// Cue sheets as Word, LibreOffice and Mac editors write them: code pages, tables, lists,
// page breaks, hidden data, fields and pictures.
#include "interfaces/rtf_reader.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

namespace brv {
namespace {

// Reads into a new document on every call, so no case sees text left by another. The expected
// strings rely on how sheetPlainText joins a table: tabs between cells, newlines between rows. A
// sheet whose last paragraph is closed by \par gives text that ends in a newline.
QString textOf(const QByteArray& rtf) {
  QTextDocument doc;
  readRtf(rtf, &doc);
  return sheetPlainText(doc);
}

// Looks only at the frames directly under the root, so a table inside another table's cell is not
// found. Returns null when the sheet gave no table, which is why the tests assert the result
// before they use it.
QTextTable* firstTable(QTextDocument& doc) {
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    if (auto* table = qobject_cast<QTextTable*>(frame)) return table;
  }
  return nullptr;
}

// Every sheet here declares 1252 as its code page, so a word in another script can only come out
// right if the \fcharset of its own font decides how the bytes are read. The last row, charset 0,
// is the one where font and document agree.
TEST(RtfAuthors, EachFontCharsetReadsItsCodePage) {
  struct Case {
    int charset;
    const char* bytes;
    const char* word;
  };
  // In the double-byte rows two escapes make one character: \'82\'b1 is a single kana, so a byte
  // can't be decoded as soon as its escape ends. The row for 136 is stricter, since the second
  // byte of \'a7\'41 is the letter A when taken alone.
  const Case cases[] = {
      {128, "\\'82\\'b1\\'82\\'cc\\'95\\'b6\\'8f\\'91\\'82\\'cd", "この文書は"},
      {129, "\\'be\\'c8\\'b3\\'e7\\'c7\\'cf\\'bc\\'bc\\'bf\\'e4", "안녕하세요"},
      {134, "\\'c4\\'e3\\'ba\\'c3", "你好"},
      {136, "\\'a7\\'41\\'a6\\'6e", "你好"},
      {161, "\\'ca\\'e1\\'eb\\'e7\\'ec\\'dd\\'f1\\'e1", "Καλημέρα"},
      {162, "\\'44\\'61\\'6e\\'73\\'e7\\'fd", "Dansçı"},
      {177, "\\'f9\\'ec\\'e5\\'ed", "שלום"},
      {178, "\\'e3\\'d1\\'cd\\'c8\\'c7", "مرحبا"},
      {186, "\\'d0\\'6f\\'6b\\'eb\\'6a\\'61\\'69", "Šokėjai"},
      {204, "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2", "Привет"},
      {238, "\\'50\\'f8\\'ed\\'6c\\'69\\'9a", "Příliš"},
      {222, "\\'ca\\'c7\\'d1\\'ca\\'b4\\'d5", "สวัสดี"},
      {163, "\\'d0\\'e0", "Đà"},
      {77, "\\'43\\'61\\'66\\'8e\\'d1\\'9f", "Café—ü"},
      {0, "Caf\\'e9", "Café"},
  };
  for (const Case& c : cases) {
    // As Word writes it: the text in the font of its language, next to a Western font.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\froman\\fcharset0"
                           "\\fprq2 Times New Roman;}{\\f1\\fnil\\fcharset" +
                           QByteArray::number(c.charset) + "\\fprq2 Local{\\*\\falt Other};}}\n"
                           "\\pard\\plain\\f0\\fs24 Word: {\\f1 " + c.bytes + "}\\par}";
    // The prefix is set in f0 and the word in f1 inside its own group, so the line also shows that
    // the change of font starts and ends with that group. The closing newline comes from \par.
    EXPECT_EQ(textOf(rtf), QStringLiteral("Word: ") + QString::fromUtf8(c.word) + QLatin1Char('\n'))
        << "charset " << c.charset;
  }
}

TEST(RtfAuthors, DocumentCodePagesAndUnicode) {
  struct Case {
    const char* what;
    QByteArray rtf;
    const char* text;
  };
  const Case cases[] = {
      {"ansicpg alone", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
       "Привет"},
      {"Japanese document code page", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'b1\\'82\\'cc}", "この"},
      {"mac", "{\\rtf1\\mac\\deff0{\\fonttbl\\f0\\fswiss Helvetica;}\\f0 Caf\\'8e \\'d2x\\'d3}", "Café “x”"},
      {"pc", "{\\rtf1\\pc T\\'81r \\'ab}", "Tür ½"},
      {"pca", "{\\rtf1\\pca \\'9dre}", "Øre"},
      {"cpg in the font", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\cpg1253 Greek;}}\\f0 \\'e1\\'e2}", "αβ"},
      {"Word's Unicode with a double-byte stand-in",
       "{\\rtf1\\ansi{\\fonttbl{\\f1\\fnil\\fcharset128 MS Mincho;}}\\f1\\uc2\\u12371\\'82\\'b1\\u12398\\'82\\'cc"
       "\\uc1\\u8364?}",
       "この€"},
      {"Cocoa's uc0", "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2761{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}"
                      "\\f0\\fs24 \\cf0 Caf\\'e9 \\uc0\\u9835 \\\nnext}",
       "Café ♫\nnext"},
      {"surrogate pair", "{\\rtf1\\uc1\\u-10179?\\u-8704?}", "\U0001F600"},
      {"Word's right-to-left run in its associated font",
       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\froman\\fcharset0 Times;}{\\f1\\fbidi\\fcharset177 David;}}"
       "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f0 Caf\\'e9 }{\\ltrch\\fcs0 \\f0\\rtlch\\fcs1 \\af1 \\'f9\\'ec\\'e5\\'ed}}",
       "Café שלום"},
      // A Western font is Windows-1252 whatever the document's code page (Word on a Russian
      // Windows), and Mac Japanese reads as Shift-JIS.
      {"a Western font in a Cyrillic document",
       "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204\\fprq2 Times New Roman;}"
       "{\\f1\\fswiss\\fcharset0\\fprq2 Arial;}}\\pard\\plain\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 {\\f1 Caf\\'e9}}",
       "Привет Café"},
      {"Mac Japanese", "{\\rtf1\\mac\\ansicpg10001{\\fonttbl\\f0\\fnil\\fcharset78 Osaka;}\\f0 \\'82\\'b1\\'82\\'cc}", "この"},
      {"Mac Japanese as the document's code page", "{\\rtf1\\mac\\ansicpg10001 \\'95\\'5c}", "表"},
      // Shift-JIS written unescaped: a second byte may be a backslash or a brace.
      {"raw double-byte text", QByteArray("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 "
                                          "\x83\\\x95\\\x83{\x83}\x82\xb1 end}"),
       "ソ表ボマこ end"},
      {"upr with ud", "{\\rtf1 {\\upr{ansi}{\\*\\ud{uni}}}}", "uni"},
      {"upr in the document's information stays out",
       "{\\rtf1{\\info{\\upr{\\author Ivan}{\\*\\ud{\\author \\u1048?\\u1074?}}}{\\title T}}"
       "{\\stylesheet{\\upr{Normal;}{\\*\\ud{Normal;}}}}Body}",
       "Body"},
  };
  // Both sides are compared as UTF-8, the encoding toStdString gives and the one these literals
  // are expected to be in.
  for (const Case& c : cases) EXPECT_EQ(textOf(c.rtf).toStdString(), c.text) << c.what;
}

TEST(RtfAuthors, TableOfThreeColumnsWithTheirWidths) {
  // Word 2003: the row's definition before the cells and again before \row.
  const QByteArray word =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Before\\par"
      "\\trowd\\trgaph108\\trleft0\\clbrdrt\\brdrs\\cellx1500\\cellx6000\\cellx9000"
      "\\pard\\intbl Meas\\cell Figure\\cell Count\\cell\\pard\\intbl{\\trowd\\cellx1500\\cellx6000\\cellx9000\\row}"
      "\\trowd\\cellx1500\\cellx6000\\cellx9000\\pard\\intbl 1-4\\cell Open vine\\par twirl\\cell 4\\cell\\row"
      "\\pard After\\par}";
  QTextDocument doc;
  readRtf(word, &doc);
  QTextTable* table = firstTable(doc);
  ASSERT_TRUE(table);
  // The first sheet has three \trowd but only two \row. The definition repeated before the first
  // \row describes the row already begun and must not add another.
  EXPECT_EQ(table->rows(), 2);
  EXPECT_EQ(table->columns(), 3);
  // \cellx gives a cell's right edge, not its width, so each width is the difference from the edge
  // before: 1500, then 6000 - 1500 = 4500, then 9000 - 6000 = 3000 twips.
  const QList<QTextLength> widths = table->format().columnWidthConstraints();
  ASSERT_EQ(widths.size(), 3);
  EXPECT_EQ(widths[0].rawValue(), 100);  // twips / 15
  EXPECT_EQ(widths[1].rawValue(), 300);
  EXPECT_EQ(widths[2].rawValue(), 200);
  // The \par inside the middle cell comes out as a space, because a newline there would look like
  // the start of another row. The empty line before the table is part of the expected text.
  EXPECT_EQ(sheetPlainText(doc),
            QStringLiteral("Before\n\nMeas\tFigure\tCount\n1-4\tOpen vine twirl\t4\nAfter\n"));

  // LibreOffice and TextEdit: merged cells and Cocoa's \itap.
  const QByteArray merged =
      "{\\rtf1\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl Wide\\cell\\cell C\\cell\\row"
      "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell b\\cell c\\cell\\row}";
  QTextDocument mergedDoc;
  readRtf(merged, &mergedDoc);
  ASSERT_TRUE(firstTable(mergedDoc));
  // \clmgf opens the merged cell and \clmrg continues it, so the first two edges become one cell.
  // The empty \cell written for the continued part adds no text, and the first row therefore has
  // one tab where the second has two.
  EXPECT_EQ(firstTable(mergedDoc)->cellAt(0, 0).columnSpan(), 2);
  EXPECT_EQ(sheetPlainText(mergedDoc), QStringLiteral("\nWide\tC\na\tb\tc\n"));
  EXPECT_EQ(textOf("{\\rtf1\\itap1\\trowd\\cellx2880\\cellx5760\\pard\\intbl\\itap1\\cf0 x\\cell \\pard\\intbl"
                   "\\itap1 y\\cell \\row\\pard\\itap0 z}"),
            QStringLiteral("\nx\ty\nz"));

  // Columns out of order, of no width and more of them than a table holds: every cell's text
  // still shows, in the order written.
  QByteArray wide = "{\\rtf1\\trowd\\cellx3000\\cellx1000\\cellx1000\\cellx-500";
  // Four edges are already written above, so counting starts at 4 and the row ends up with 5000
  // edges for the 5000 cells below.
  for (int c = 4; c < 5000; ++c) wide += "\\cellx" + QByteArray::number(c * 100);
  wide += "\\pard\\intbl ";
  for (int c = 0; c < 5000; ++c) wide += "c" + QByteArray::number(c) + "\\cell ";
  QTextDocument wideDoc;
  readRtf(wide + "\\row}", &wideDoc);
  const QStringList cells = sheetPlainText(wideDoc).section(QLatin1Char('\n'), 1, 1).split(QLatin1Char('\t'));
  ASSERT_GE(cells.size(), 4);
  EXPECT_EQ(cells.first(), QStringLiteral("c0"));
  QStringList rest;
  // The test doesn't fix the reader's column limit but works from the columns it finds. With 64 of
  // them, for example, c0 to c62 would stand alone and the last cell would have to hold c63 to
  // c4999 joined by spaces, so no text is lost at any limit.
  for (int c = static_cast<int>(cells.size()) - 1; c < 5000; ++c) rest << QStringLiteral("c%1").arg(c);
  EXPECT_EQ(cells.last().toStdString(), rest.join(QLatin1Char(' ')).toStdString());
}

// The binary cases count bytes exactly. After \bin5 the bytes }}{{x are data and the next brace
// closes the group; counted wrongly, the braces would unbalance the rest of the sheet. After \bin4
// the data is x{} and a backslash, so the b that follows is a letter of the text and not the
// control word for bold.
TEST(RtfAuthors, ListsFieldsBinaryDataAndPictures) {
  struct Case {
    const char* what;
    QByteArray rtf;
    const char* text;
  };
  // The PNG is made at run time, so the picture case has real image data of a known size to look
  // for after reading.
  QImage dot(2, 2, QImage::Format_RGB32);
  dot.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  dot.save(&buffer, "PNG");
  const Case cases[] = {
      {"Word's numbered list",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f3\\fbidi\\fcharset2 Symbol;}}{\\*\\listtable{\\list{\\listlevel"
       "{\\leveltext\\'02\\'00.;}}\\listid1}}"
       "{\\listtext\\pard\\plain\\f0 1.\\tab}\\pard\\plain\\fi-360\\li720\\ls1 One\\par"
       "{\\listtext\\pard\\plain\\f0 2.\\tab}\\pard\\plain\\fi-360\\li720\\ls1 Two\\par"
       "{\\listtext\\pard\\plain\\f3 \\'b7\\tab}\\pard\\plain\\ls2 Dot\\par}",
       "1.\tOne\n2.\tTwo\n\u2022\tDot\n"},
      {"numbers from the list table alone",
       "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext"
       "\\leveltemplateid2\\'02\\'00.;}{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext"
       "\\'04\\'00.\\'01);}{\\levelnumbers\\'01\\'03;}}\\listid7}{\\list{\\listlevel\\levelnfc23{\\leveltext"
       "\\'01\\u-3913 ?;}}\\listid8}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
       "{\\listoverride\\listid8\\ls2}}"
       "\\pard\\ls1 One\\par\\pard\\ls1\\ilvl1 Sub\\par\\pard\\ls1\\ilvl1 Sub2\\par\\pard\\ls1 Two\\par"
       "\\pard\\ls2 Dot\\par\\pard Plain\\par}",
       "1.\tOne\n1.a)\tSub\n1.b)\tSub2\n2.\tTwo\n\u2022\tDot\nPlain\n"},
      {"Word 6 paragraph numbers", "{\\rtf1{\\pntext\\f0 a)\\tab}{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxta )}}A\\par}",
       "a)\tA\n"},
      {"field result, not its instruction",
       "{\\rtf1 See {\\field{\\*\\fldinst {HYPERLINK \"http://x\"}}{\\fldrslt {\\ul the page}}} and "
       "{\\field{\\fldinst PAGE}{\\fldrslt 3}}.}",
       "See the page and 3."},
      {"binary data skipped", "{\\rtf1 a{\\*\\objdata \\bin5 }}{{x}b{\\object{\\*\\objdata\\bin3 \\}{}} c}",
       "ab c"},
      {"binary data in the text", "{\\rtf1 a\\bin4 x{}\\b c}", "ab c"},
      {"a metafile picture is left out", "{\\rtf1 a{\\pict\\wmetafile8\\picw10 0102ff}b}", "ab"},
      {"hidden text, notes at the end", "{\\rtf1 a{\\v secret}b{\\footnote note}c}", "abc\nnote\n"},
      {"header first, info left out", "{\\rtf1{\\info{\\title T}}{\\header Head\\par}{\\*\\generator W;}Body}",
       "\nHead\nBody"},
  };
  for (const Case& c : cases) EXPECT_EQ(textOf(c.rtf), QString::fromUtf8(c.text)) << c.what;

  QTextDocument doc;
  readRtf("{\\rtf1 x{\\*\\shppict{\\pict\\pngblip\\picwgoal300\\pichgoal150 " + png.toHex() +
              "}}{\\nonshppict{\\pict\\wmetafile8 0102}}y}",
          &doc);
  // Word writes the picture twice, as \shppict and as a \nonshppict fallback. Exactly one
  // replacement character between x and y shows that only one of them was taken.
  EXPECT_EQ(doc.toRawText(), QString(QStringLiteral("x")) + QChar::ObjectReplacementCharacter + QLatin1Char('y'));
  // The name is part of what the reader promises: pictures are stored as resources of the document
  // under rtf-picture- and a number. The goal size of 300 by 150 twips leaves the stored image at
  // its own 2 by 2 pixels.
  const QVariant image = doc.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtf-picture-1")));
  ASSERT_TRUE(image.isValid());
  EXPECT_EQ(image.value<QImage>().size(), QSize(2, 2));
}

// Prints with QTextDocument's own print, so the page breaks have to be in the document's formats,
// where Qt's layout finds them without help from the sheet printing code.
TEST(RtfAuthors, TwoPageSheetPrintsOnTwoPages) {
  struct Case {
    const char* what;
    QByteArray rtf;
    int pages;
    const char* lastPage;  // text the last page begins with
  };
  // A break counts only when something follows it, so \page as the last thing in a sheet adds no
  // empty page. In the case with three sections only the middle one lacks \sbknone, which makes
  // one break and two pages.
  const Case cases[] = {
      {"Word's page break", "{\\rtf1\\pard Page one\\par\\page\\pard Page two\\par}", 2, "Page two"},
      {"LibreOffice's break before", "{\\rtf1\\pard Page one\\par\\pard\\pagebb Page two\\par\\pard three\\par}", 2,
       "Page two"},
      {"a break at the very end", "{\\rtf1\\pard Only page\\par\\page}", 1, "Only page"},
      // A section starts a new page unless the section after the break says otherwise.
      {"Word's next-page section break", "{\\rtf1\\sectd\\pard Page one\\par\\sect\\sectd\\pard Page two\\par}", 2,
       "Page two"},
      {"a continuous section after a next-page one",
       "{\\rtf1\\sectd\\sbknone\\pard Page one\\par\\sect\\sectd\\pard Page two\\par\\sect\\sectd\\sbknone\\pard "
       "more\\par}",
       2, "Page two"},
      // Round-dance sheets: the second page starts with the next part's table.
      {"a second page that is a table",
       "{\\rtf1\\pard Page one\\par\\page\\trowd\\cellx2000\\cellx4000\\pard\\intbl Alpha\\cell Beta\\cell\\row}", 2,
       "Alpha"},
      {"a table after the break, text after the table",
       "{\\rtf1\\pard Page one\\par\\page\\trowd\\cellx2000\\pard\\intbl Alpha\\cell\\row\\pard After\\par}", 2,
       "Alpha"},
      {"a table after the break whose rows grow",
       "{\\rtf1\\pard Page one\\par\\page\\trowd\\cellx2000\\pard\\intbl Alpha\\cell\\row"
       "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row}", 2, "Alpha"},
  };
  // All cases print to the same file name in this directory; each one overwrites the file and then
  // loads it into a new QPdfDocument.
  QTemporaryDir dir;
  for (const Case& c : cases) {
    QTextDocument doc;
    readRtf(c.rtf, &doc);
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    doc.print(&printer);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None) << c.what;
    EXPECT_EQ(pdf.pageCount(), c.pages) << c.what;
    // Pages count from 0, so pageCount() - 1 is the last. Only the beginning is compared, since
    // more text may follow on that page, and the text is trimmed because extraction can put white
    // space before the first word.
    EXPECT_TRUE(pdf.getAllText(pdf.pageCount() - 1).text().trimmed().startsWith(QLatin1String(c.lastPage)))
        << c.what << ": " << pdf.getAllText(pdf.pageCount() - 1).text().toStdString();
  }
}

}  // namespace
}  // namespace brv
