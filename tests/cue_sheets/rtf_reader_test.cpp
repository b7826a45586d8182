/*
 * Reads short RTF strings into a fresh QTextDocument and compares the text, blocks and character
 * formats that come out. Well-formed input comes first, then input that breaks off or is
 * malformed, which must still give its readable part. Formats are looked up by character position,
 * so those checks lean on the plain text being exactly as expected.
 */
#include "interfaces/rtf_reader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace brv {
namespace {

// The format of the character at the text position.
QTextCharFormat formatAt(const QTextDocument& doc, int position) {
  QTextCursor c(const_cast<QTextDocument*>(&doc));
  // charFormat() describes the character before the cursor, so character 0 is read from cursor
  // position 1.
  c.setPosition(position + 1);
  return c.charFormat();
}

TEST(RtfReader, ParagraphsAndHiddenParts) {
  QTextDocument doc;
  readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator Writer;}{\\info{\\title T}}"
          "\\pard Line one\\par Line two\\line next\\tab end\\par}",
          &doc);
  // Two \par commands end two paragraphs and leave an empty third block; \line stays inside its
  // block.
  EXPECT_EQ(doc.blockCount(), 3);
  EXPECT_EQ(doc.findBlockByNumber(0).text(), QStringLiteral("Line one"));
  EXPECT_EQ(doc.findBlockByNumber(1).text(), QStringLiteral("Line two") + QChar(QChar::LineSeparator) +
                                                  QStringLiteral("next\tend"));
  EXPECT_FALSE(doc.toPlainText().contains(QStringLiteral("Arial")));
  EXPECT_FALSE(doc.toPlainText().contains(QStringLiteral("Writer")));
}

TEST(RtfReader, CharacterFormatsAndColours) {
  QTextDocument doc;
  // \fs counts half points, so \fs40 is 20 points. The colour table's empty first entry is number
  // 0, which makes \cf1 red and \cf2 blue.
  readRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
          "A{\\b B}{\\i C}{\\ul D\\ulnone E}\\fs40 F\\fs24\\cf1 G\\cf2 H\\plain I\\b J\\b0 K}",
          &doc);
  ASSERT_EQ(doc.toPlainText(), QStringLiteral("ABCDEFGHIJK"));
  struct Case {
    int pos;
    bool bold, italic, underline;
    double points;
    QColor colour;
  };
  const QColor none;
  const Case cases[] = {{0, false, false, false, 12, none},  {1, true, false, false, 12, none},
                        {2, false, true, false, 12, none},   {3, false, false, true, 12, none},
                        {4, false, false, false, 12, none},  {5, false, false, false, 20, none},
                        {6, false, false, false, 12, Qt::red}, {7, false, false, false, 12, Qt::blue},
                        {8, false, false, false, 12, none},  {9, true, false, false, 12, none},
                        {10, false, false, false, 12, none}};
  for (const Case& c : cases) {
    const QTextCharFormat f = formatAt(doc, c.pos);
    EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold) << c.pos;
    EXPECT_EQ(f.fontItalic(), c.italic) << c.pos;
    EXPECT_EQ(f.fontUnderline(), c.underline) << c.pos;
    EXPECT_DOUBLE_EQ(f.fontPointSize(), c.points) << c.pos;
    if (c.colour.isValid()) EXPECT_EQ(f.foreground().color(), c.colour) << c.pos;
    else EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush)) << c.pos;
  }
}

TEST(RtfReader, EscapesAndUnicode) {
  QTextDocument doc;
  readRtf("{\\rtf1 Caf\\'e9 \\'93q\\'94 \\u8364? {\\uc2\\u945 xx}\\u-3 ? \\{x\\} \\\\ a\\~b\\emdash}", &doc);
  EXPECT_EQ(doc.toRawText(), QString::fromUtf8("Café “q” € α\uFFFD {x} \\ a\u00A0b—"));
}

TEST(RtfReader, DamagedInputShowsWhatCanBeRead) {
  struct Case {
    const char* rtf;
    const char* text;
  };
  // A bad \' escape yields nothing, and the spaces around it both stay.
  const Case cases[] = {{"{\\rtf1 open group {\\b bold", "open group bold"},
                        {"{\\rtf1 too many}}} closes", "too many closes"},
                        {"{\\rtf1 bad \\'zz hex\\'4", "bad  hex"},
                        {"", ""}};
  for (const Case& c : cases) {
    QTextDocument doc;
    readRtf(QByteArray(c.rtf), &doc);
    EXPECT_EQ(doc.toPlainText(), QString::fromLatin1(c.text)) << c.rtf;
  }
  EXPECT_TRUE(looksLikeRtf("  {\\rtf1 x}"));
  EXPECT_FALSE(looksLikeRtf("plain"));
}

}  // namespace
}  // namespace brv
