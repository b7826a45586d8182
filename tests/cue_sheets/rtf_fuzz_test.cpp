// Damaged rich-text cue sheets, a few hundred, the same in every run: the reader shows what
// it can and never fails, crashes or hangs, whatever the numbers and groups say.
#include "interfaces/rtf_reader.h"

#include "support/file_mutations.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace brv::test {
namespace {

// The word Phase marks the place where the test below cuts this sheet or inserts into it. It has
// to stay in the body, after the tables of fonts and colours, or the inserted control words would
// no longer land in running text.
const QByteArray kSheet =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier New;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
    "{\\*\\generator Writer}{\\header Page head\\par}"
    "\\pard\\fs28\\b Caf\\'e9 Waltz\\b0\\par"
    "\\fs20\\i Phase IV\\i0 \\ul two\\ulnone  \\cf1 red\\cf0 \\u8364?\\u-3913?\\line next\\par"
    "\\trowd\\cellx2000\\cellx4000 A1\\cell B1\\cell\\row"
    "{\\pict\\pngblip 89504e470d0a1a0a}{\\bin4 \x01\x02\x03\x04}"
    "\\tab end\\par}";

// As Word and LibreOffice write sheets in other languages: code pages, tables with merged
// cells, list tables, page breaks, fields and Unicode stand-ins.
const QByteArray kAuthorsSheet =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128\\cpg932 Gothic;}"
    "{\\f2\\fcharset204 Cyr;}{\\f3\\fcharset2 Symbol;}}"
    "{\\*\\listtable{\\list\\listid7{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}}"
    "{\\listlevel\\levelnfc4{\\leveltext\\'04\\'00.\\'01);}}}}"
    "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
    "{\\info{\\upr{\\author A}{\\*\\ud{\\author \\u1048?}}}}"
    "\\pard{\\f1 \\'82\\'b1\\'82\\'cc} {\\f2 \\'cf\\'f0} {\\f1\\uc2\\u12371\\'82\\'b1}\\par"
    "\\trowd\\clmgf\\clvmgf\\cellx1500\\clmrg\\cellx3000\\cellx4500\\pard\\intbl A\\cell\\cell C\\cell\\row"
    "\\trowd\\clvmrg\\cellx1500\\cellx3000\\cellx4500\\pard\\intbl\\cell b\\cell c\\cell\\row"
    "\\pard\\ls1 One\\par\\pard\\ls1\\ilvl1 Sub\\par{\\listtext\\f3 \\'b7\\tab}\\pard\\ls2 Dot\\par"
    "\\page{\\field{\\*\\fldinst PAGE}{\\fldrslt 2}}\\itap2\\intbl x\\nestcell{\\*\\nesttableprops\\nestrow}"
    "\\pard\\pagebb\\rtlch\\af2 \\'cf\\par}";

// Both sheets are first read undamaged and checked for their text. The check on the damaged ones
// is only an upper limit, which a reader that produced nothing at all would pass as well.
TEST(RtfFuzz, DamagedSheetsShowWhatTheyCanAndNeverFail) {
  QTextDocument whole;
  readRtf(kSheet, &whole);
  ASSERT_TRUE(whole.toPlainText().contains(QStringLiteral("Caf\u00e9 Waltz")));
  QTextDocument authors;
  readRtf(kAuthorsSheet, &authors);
  ASSERT_TRUE(sheetPlainText(authors).contains(QStringLiteral("\u3053\u306e \u041f\u0440 \u3053")));

  QList<Mutation> cases = mutationsOf(kSheet, 400);
  cases.append(mutationsOf(kAuthorsSheet, 400));
  // Numbers in control words are text: the huge and negative ones are spelt out.
  const char* words[] = {"\\bin2147483647 ", "\\bin-1 ", "\\bin99999999999999999999 ", "\\u2147483647?",
                         "\\u-2147483648?", "\\uc99999 \\u8364????", "\\fs-2147483648 ", "\\cf99999 ",
                         "\\f-1 ", "\\cellx-99999999 ", "\\'zz", "\\'", "\\", "{{{{{{{{{{{{{{{{{{{{{{{{",
                         "}}}}}}}}", "{\\*", "\\trowd\\cell\\cell\\cell\\row\\row",
                         "\\ansicpg932 \\'82", "\\ansicpg-1 \\cpg99999 \\fcharset-2147483648 ", "\\uc-1 \\u-1 ",
                         "\\trowd\\cellx-5\\cellx0\\cellx2147483647\\cellx1 \\intbl a\\cell b\\cell c\\cell d\\cell\\row",
                         "\\clvmrg\\clmrg\\cellx5\\clvmgf\\clmgf\\cellx2 \\intbl\\cell\\row", "\\ls2147483647\\ilvl-9 x",
                         "\\itap999999 \\nestcell\\nestrow\\nonesttables", "{\\upr{\\*\\ud{\\*\\ud", "\\page\\pagebb\\sbkpage\\sect",
                         "{\\pict\\pngblip\\picwgoal2147483647\\picscalex-5\\bin8 \x89PNG\r\n\x1a\n}"};
  // Each entry is tried in two places: in the middle of the sheet, where reading has to go on
  // after it, and as the last bytes of the input, where a number, an escape or a group is cut off
  // with nothing behind it.
  for (const char* word : words) {
    // A new copy for every word, so that the damage doesn't add up from one case to the next.
    QByteArray inside = kSheet;
    inside.insert(kSheet.indexOf("Phase"), word);
    cases.append({std::string("inserted ") + word, inside});
    cases.append({std::string("ending in ") + word, kSheet.left(kSheet.indexOf("Phase")) + word});
  }
  QByteArray deep = "{\\rtf1 ";
  // None of these groups is closed. A reader that called itself once for each group could run out
  // of stack here.
  for (int i = 0; i < 100000; ++i) deep.append('{');
  cases.append({"groups nested 100,000 deep", deep + "text"});

  for (const Mutation& m : cases) {
    SCOPED_TRACE(m.what);
    QTextDocument document;
    readRtf(m.bytes, &document);
    // Text has to come from bytes of the sheet, so the document can't hold more characters than
    // the input has bytes. The 2 leaves room for the paragraph ends a document has by itself: an
    // empty QTextDocument already counts 1. The limit catches a huge number in a control word that
    // is turned into repeated text or cells.
    EXPECT_LE(document.characterCount(), m.bytes.size() + 2) << "no text from nowhere";
  }
}

}  // namespace
}  // namespace brv::test
