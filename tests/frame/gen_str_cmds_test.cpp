/*
 * Checks the text helpers by tables of input and expected output, and the scrolling of text boxes
 * on real widgets. The first table calls its functions by name through a map that gives them one
 * common signature, so a new case is a single row. Failures are covered as well: TrimFileExt
 * swallows its error and leaves a trace line, while ProperCase throws on a text that is too long.
 * The scroll test moves each box step by step, and each check builds on the position left by the
 * one before.
 */
#include "frame/gen_str_cmds.h"
#include "interfaces/brv_error.h"

#include "frame_test_util.h"
#include "support/temp_program_folder.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace brv {
namespace {

QString yesNo(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

TEST(GenStrCmds, TableOfCases) {
  test::TempProgramFolder folder;
  // Each entry adapts a function to text in, text out: a bool becomes "true" or "false", and a key
  // code is given as decimal text and converted with toInt.
  const std::map<QString, std::function<QString(const QString&)>> fn = {
      {"NoSpaces", [](const QString& s) { return yesNo(NoSpaces(s)); }},
      {"NoUnderscores", [](const QString& s) { return yesNo(NoUnderscores(s)); }},
      {"StripSpaces", [](const QString& s) { return StripSpaces(s); }},
      {"StripUnderscores", [](const QString& s) { return StripUnderscores(s); }},
      {"ProperCase", [](const QString& s) { return ProperCase(s); }},
      {"IsAlphaNumKey", [](const QString& s) { return yesNo(IsAlphaNumKey(s.toInt())); }},
      {"TrimFileExt", [](const QString& s) { return TrimFileExt(s); }},
      {"FileNameOf", [](const QString& s) { return FileNameOf(s); }},
  };
  struct Case {
    const char* function;
    QString in;
    QString out;
  };
  // TrimFileExt cuts a number of characters and not at the dot: "song.html" loses five, but
  // "abc.de" loses four and leaves "ab", and "song" loses all four. FileNameOf needs a slash or
  // backslash, so a bare "song.mp3" gives an empty text. ProperCase starts a new word after a
  // digit, hence "12Th", and lowers the letters inside a word, hence "Mcdonald".
  const Case cases[] = {
      {"NoSpaces", "", "true"},
      {"NoSpaces", "a\tb", "true"},  // only the blank counts
      {"NoSpaces", "a b", "false"},
      {"NoUnderscores", "", "true"},
      {"NoUnderscores", "a_b", "false"},
      {"NoUnderscores", "a b", "true"},
      {"StripSpaces", "  ", ""},
      {"StripSpaces", " a b_c ", "ab_c"},
      {"StripUnderscores", "_a_b c_", "ab c"},
      {"ProperCase", "the o'brien-smith band", "The O'brien-smith Band"},
      {"ProperCase", "12th street", "12Th Street"},
      {"ProperCase", "MCDONALD", "Mcdonald"},
      {"ProperCase", "", ""},
      // Letters of every alphabet are letters, accented or not.
      {"ProperCase", QStringLiteral("\u00c9COLE CAF\u00c9S"), QStringLiteral("\u00c9cole Caf\u00e9s")},
      {"ProperCase", "rock'n'roll-a", "Rock'n'roll-a"},
      {"IsAlphaNumKey", "48", "true"},
      {"IsAlphaNumKey", "57", "true"},
      {"IsAlphaNumKey", "65", "true"},
      {"IsAlphaNumKey", "90", "true"},
      {"IsAlphaNumKey", "97", "true"},
      {"IsAlphaNumKey", "122", "true"},
      {"IsAlphaNumKey", "32", "false"},
      {"IsAlphaNumKey", "8", "false"},
      {"IsAlphaNumKey", "95", "false"},
      {"IsAlphaNumKey", "47", "false"},
      {"IsAlphaNumKey", "123", "false"},
      {"IsAlphaNumKey", "233", "false"},
      {"TrimFileExt", "song.mp3", "song"},
      {"TrimFileExt", "song.html", "song"},
      {"TrimFileExt", "C:\\Music\\a.wav", "C:\\Music\\a"},
      {"TrimFileExt", "abc.de", "ab"},
      {"TrimFileExt", "song", ""},
      {"TrimFileExt", "abc", ""},
      {"FileNameOf", "C:\\Music\\song.mp3", "song.mp3"},
      {"FileNameOf", "C:\\Music\\", ""},
      {"FileNameOf", "song.mp3", ""},
      {"FileNameOf", "", ""},
      {"FileNameOf", "/home/caller/MP3/song.mp3", "song.mp3"},
      {"FileNameOf", "C:\\Music/sub\\x.mp3", "x.mp3"},
  };
  for (const Case& c : cases) {
    // A misspelt function name makes at() throw, so a row cannot be skipped unnoticed.
    EXPECT_EQ(fn.at(QString::fromLatin1(c.function))(c.in), c.out) << c.function << "(" << c.in.toStdString() << ")";
  }
  // Only the name too short to cut leaves a trace line.
  EXPECT_EQ(test::traceMessages(folder),
            QStringList{QStringLiteral("Gen_Str_Cmds.TrimFileExt errored:Invalid procedure call or argument")});
}

TEST(GenStrCmds, ProperCaseTakesTheLettersOfEveryAlphabet) {
  struct Case {
    const char* language;
    QString in;
    QString out;
  };
  const Case cases[] = {
      {"Spanish", QStringLiteral("jos\u00e9 mu\u00d1oz y \u00c1ngel iba\u00f1ez"),
       QStringLiteral("Jos\u00e9 Mu\u00f1oz Y \u00c1ngel Iba\u00f1ez")},
      {"German", QStringLiteral("Z\u00dcRICH stra\u00dfe \u00f6sterreich"),
       QStringLiteral("Z\u00fcrich Stra\u00dfe \u00d6sterreich")},
      // Decomposed, as a Mac writes file names: the accent stays with its letter.
      {"German, decomposed", QStringLiteral("zu\u0308rich u\u0308ber"), QStringLiteral("Zu\u0308rich U\u0308ber")},
      {"French", QStringLiteral("\u00e9lodie l\u00e9v\u00eaque d'arc-en-ciel \u00e0 no\u00ebl"),
       QStringLiteral("\u00c9lodie L\u00e9v\u00eaque D'arc-en-ciel \u00c0 No\u00ebl")},
      {"Cyrillic", QStringLiteral("\u041f\u0401\u0422\u0420 \u0447\u0430\u0439\u043a\u043e\u0432\u0441\u043a\u0438\u0439"),
       QStringLiteral("\u041f\u0451\u0442\u0440 \u0427\u0430\u0439\u043a\u043e\u0432\u0441\u043a\u0438\u0439")},
      {"Greek", QStringLiteral("\u03ac\u03c1\u03b7\u03c2 \u039d\u038a\u039a\u0397"),
       QStringLiteral("\u0386\u03c1\u03b7\u03c2 \u039d\u03af\u03ba\u03b7")},
      // A letter outside the 16-bit range (Gothic) is one letter, not two breaks.
      {"Gothic", QStringLiteral("\U00010330a b"), QStringLiteral("\U00010330a B")},
      // A digraph letter takes its title-case form, not its capital one.
      {"Croatian digraph", QStringLiteral("\u01c6ak"), QStringLiteral("\u01c5ak")},
      // Digits and punctuation still break words, the apostrophe and the hyphen still do not.
      {"digits", QStringLiteral("3\u00e8me \u00e9tage"), QStringLiteral("3\u00c8me \u00c9tage")},
      {"apostrophe", QStringLiteral("o'\u00e9t\u00e9 ma\u00f1ana-\u00e9l"), QStringLiteral("O'\u00e9t\u00e9 Ma\u00f1ana-\u00e9l")},
  };
  for (const Case& c : cases) {
    // Compared as UTF-8, so that a failure prints the words themselves.
    EXPECT_EQ(ProperCase(c.in).toStdString(), c.out.toStdString()) << c.language;
  }
}

TEST(GenStrCmds, ProperCaseOfAnOverlongTextFailsWithOverflow) {
  // 32767, the largest signed 16-bit number, is the longest text that is accepted; one character
  // more must fail with Overflow.
  EXPECT_EQ(ProperCase(QString(32767, QLatin1Char('a'))).left(2), QStringLiteral("Aa"));
  try {
    ProperCase(QString(32768, QLatin1Char('a')));
    FAIL() << "no overflow";
  } catch (const BrvError& e) {
    EXPECT_EQ(e.number, BrvError::Overflow);
  }
}

TEST(ScrollTextBox, ScrollsByLinesAndColumnsAndStopsAtTheEnds) {
  QStringList lines;
  // 200 lines of more than 200 characters overflow a box of 300 by 200 in both directions.
  // Wrapping is switched off below, as wrapped lines would leave nothing to scroll sideways.
  for (int i = 0; i < 200; ++i) lines << QStringLiteral("line %1 ").arg(i) + QString(200, QLatin1Char('x'));
  QPlainTextEdit plain;
  plain.setLineWrapMode(QPlainTextEdit::NoWrap);
  QTextEdit rich;
  rich.setLineWrapMode(QTextEdit::NoWrap);
  // Both editors go through the same checks, though the vertical bar of QPlainTextEdit counts
  // lines and that of QTextEdit counts pixels.
  for (QAbstractScrollArea* box : {static_cast<QAbstractScrollArea*>(&plain), static_cast<QAbstractScrollArea*>(&rich)}) {
    if (box == &plain) plain.setPlainText(lines.join('\n'));
    else rich.setPlainText(lines.join('\n'));
    box->resize(300, 200);
    box->show();
    QScrollBar* v = box->verticalScrollBar();
    QScrollBar* h = box->horizontalScrollBar();
    // Without a scroll range every position would stay 0 and the checks below would mean nothing.
    ASSERT_GT(v->maximum(), 0);
    ScrollTextBox(box, 0, 3);
    // The distance is measured and not written out, because its unit differs between the two
    // editors.
    const int threeLines = v->value();
    EXPECT_GT(threeLines, 0);
    ScrollTextBox(box, 0, 3);
    // The second call starts from where the first one stopped, so the distance doubles: scrolling
    // is relative.
    EXPECT_EQ(v->value(), 2 * threeLines);
    // Far more lines than the text has, so the position must stop at the maximum; the negative
    // count after it must stop at 0.
    ScrollTextBox(box, 0, 10000);
    EXPECT_EQ(v->value(), v->maximum());
    ScrollTextBox(box, 0, -100000);
    EXPECT_EQ(v->value(), 0);
    ScrollTextBox(box, 5, 0);
    // A column is one average character width: with a width of 7 pixels, five columns move the bar
    // to 35. The vertical position must not change.
    EXPECT_EQ(h->value(), 5 * box->fontMetrics().averageCharWidth());
    EXPECT_EQ(v->value(), 0);
  }
  ScrollTextBox(nullptr, 1, 1);  // no box, nothing to do
}

}  // namespace
}  // namespace brv
