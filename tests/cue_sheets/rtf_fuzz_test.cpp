// Damaged rich-text cue sheets, a few hundred, the same in every run: the reader shows what
// it can and never fails, crashes or hangs, whatever the numbers and groups say.
#include "interfaces/rtf_reader.h"

#include "support/file_mutations.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace brv::test {
namespace {

const QByteArray kSheet =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier New;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
    "{\\*\\generator Writer}{\\header Page head\\par}"
    "\\pard\\fs28\\b Caf\\'e9 Waltz\\b0\\par"
    "\\fs20\\i Phase IV\\i0 \\ul two\\ulnone  \\cf1 red\\cf0 \\u8364?\\u-3913?\\line next\\par"
    "\\trowd\\cellx2000\\cellx4000 A1\\cell B1\\cell\\row"
    "{\\pict\\pngblip 89504e470d0a1a0a}{\\bin4 \x01\x02\x03\x04}"
    "\\tab end\\par}";

TEST(RtfFuzz, DamagedSheetsShowWhatTheyCanAndNeverFail) {
  QTextDocument whole;
  readRtf(kSheet, &whole);
  ASSERT_TRUE(whole.toPlainText().contains(QStringLiteral("Caf\u00e9 Waltz")));

  QList<Mutation> cases = mutationsOf(kSheet, 400);
  // Numbers in control words are text: the huge and negative ones are spelt out.
  const char* words[] = {"\\bin2147483647 ", "\\bin-1 ", "\\bin99999999999999999999 ", "\\u2147483647?",
                         "\\u-2147483648?", "\\uc99999 \\u8364????", "\\fs-2147483648 ", "\\cf99999 ",
                         "\\f-1 ", "\\cellx-99999999 ", "\\'zz", "\\'", "\\", "{{{{{{{{{{{{{{{{{{{{{{{{",
                         "}}}}}}}}", "{\\*", "\\trowd\\cell\\cell\\cell\\row\\row"};
  for (const char* word : words) {
    QByteArray inside = kSheet;
    inside.insert(kSheet.indexOf("Phase"), word);
    cases.append({std::string("inserted ") + word, inside});
    cases.append({std::string("ending in ") + word, kSheet.left(kSheet.indexOf("Phase")) + word});
  }
  QByteArray deep = "{\\rtf1 ";
  for (int i = 0; i < 100000; ++i) deep.append('{');
  cases.append({"groups nested 100,000 deep", deep + "text"});

  for (const Mutation& m : cases) {
    SCOPED_TRACE(m.what);
    QTextDocument document;
    readRtf(m.bytes, &document);
    EXPECT_LE(document.characterCount(), m.bytes.size() + 2) << "no text from nowhere";
  }
}

}  // namespace
}  // namespace brv::test
