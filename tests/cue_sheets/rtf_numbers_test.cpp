// Every number a rich-text sheet gives, at the ends of its range and past them: the reader,
// the layout, the screen and the printer take each without overflowing (the sanitizer build
// stops at the first undefined operation), in every part of a sheet where a number can stand.
#include "cue_sheets/sheet_printing.h"
#include "interfaces/rtf_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>

namespace brv {
namespace {

const char* const kNumbers[] = {"-2147483648", "2147483647", "2147483648", "-99999999999999999999",
                                "99999999999999999999", "32767", "-32768", "-32769", "65535", "65536", "0", "-1",
                                "1"};
constexpr int kNumberCount = static_cast<int>(std::size(kNumbers));

// The words the reader knows, read from its sources, so that a word added later is tried
// too; and the ones the format defines for lengths, sizes and counts, whatever the reader
// does with them.
QStringList controlWords() {
  QSet<QString> words = {"trleft", "cellx",  "trgaph", "trrh",    "li",      "ri",     "fi",   "lin",  "rin",
                         "sb",     "sa",     "sl",     "tx",      "tb",      "deftab", "fs",   "u",    "uc",
                         "bin",    "f",      "af",     "cf",      "cb",      "highlight", "ansicpg", "cpg",
                         "fcharset", "margl", "margr", "margt",   "margb",   "paperw", "paperh", "clpadl",
                         "clpadt", "trpaddl", "trpaddr", "brdrw", "brdrcf", "brsp",  "clshdng", "clcbpat",
                         "clcfpat", "red",  "green",  "blue",    "ls",      "ilvl",   "itap", "listid",
                         "levelstartat", "levelnfc", "picw", "pich", "picwgoal", "pichgoal", "picscalex",
                         "picscaley", "shpleft", "shpright", "shptop", "shpbottom", "expnd", "expndtw",
                         "up", "dn", "charscalex", "pgnstart", "cols", "colsx", "trwWidth", "clwWidth",
                         "tblind", "trftsWidth", "clftsWidth"};
  const QString source = QStringLiteral(BRV_SOURCE_DIR) + QStringLiteral("/interfaces");
  const QRegularExpression quoted(QStringLiteral("\"([a-z]{1,32})\""));
  for (const QString& name : QDir(source).entryList({QStringLiteral("rtf_reader*.cpp")})) {
    QFile file(source + QLatin1Char('/') + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    for (auto it = quoted.globalMatch(text); it.hasNext();) words.insert(it.next().captured(1));
  }
  // Border families the reader matches by their beginning.
  for (const char* prefix : {"clbrdr", "trbrdr"})
    for (const char side : {'t', 'l', 'b', 'r', 'h', 'v'}) words.insert(QString::fromLatin1(prefix) + QLatin1Char(side));
  QStringList sorted(words.begin(), words.end());
  sorted.sort();
  return sorted;
}

QByteArray pngHex() {
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return buffer.data().toHex();
}

const QByteArray kHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset128 Gothic;}}"
    "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\listtable{\\list\\listid1{\\listlevel\\levelnfc0{\\leveltext"
    "\\'02\\'00.;}{\\levelnumbers\\'01;}}}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
    "{\\header Head\\par}\\pard\\ls1 First\\par ";

// The places a number can stand, each a piece of a sheet where %1 is the words tried.
QStringList places() {
  return {
      QStringLiteral("\\pard%1 x\\par "),
      QStringLiteral("\\pard%1 \\tab a\\tab b\\par "),
      QStringLiteral("\\trowd%1\\cellx1000%1\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\\pard "),
      QStringLiteral("\\trowd\\clbrdrt%1\\brdrs%1\\clbrdrl\\brdrs%1\\cellx1000\\pard\\intbl%1 a\\cell\\row\\pard "),
      QStringLiteral("\\trowd\\cellx3000\\pard\\intbl a\\pard\\intbl\\itap2 b\\nestcell{\\*\\nesttableprops\\trowd%1"
                     "\\cellx500%1\\cellx1500\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\cell\\row\\pard "),
      QStringLiteral("{\\fonttbl{\\f5%1 Face;}}{\\colortbl;%1;}\\pard\\f5\\cf1%1 x\\par "),
      QStringLiteral("{\\*\\listtable{\\list%1{\\listlevel%1{\\leveltext\\'02\\'00.;}}\\listid9}}"
                     "{\\*\\listoverridetable{\\listoverride\\listid9%1\\ls9}}\\pard\\ls9%1 x\\par "),
      QStringLiteral("{\\pict\\pngblip%1 ") + QString::fromLatin1(pngHex()) + QStringLiteral("}\\par "),
      QStringLiteral("{\\shp{\\*\\shpinst%1{\\sp{\\sn fLine}{\\sv%1 0}}{\\shptxt%1 x\\par}}}\\par "),
      QStringLiteral("{\\footer%1 x\\par}{\\footnote%1 y}{\\field{\\*\\fldinst%1 PAGE}{\\fldrslt%1 1}}\\par "),
  };
}

enum class Depth { Read, Draw, Print };

// Reads a sheet, and lays it out and paints it, and prints it, as far as asked.
void takeIn(const QByteArray& rtf, Depth depth) {
  QTextDocument document;
  readRtf(rtf, &document);
  EXPECT_LE(document.characterCount(), rtf.size() + 2) << "no text from nowhere";
  (void)sheetPlainText(document);
  if (depth == Depth::Read) return;
  document.setTextWidth(600);
  const QSizeF size = document.documentLayout()->documentSize();
  EXPECT_TRUE(std::isfinite(size.width()) && std::isfinite(size.height()));
  QImage image(160, 120, QImage::Format_RGB32);
  QPainter painter(&image);
  document.drawContents(&painter, QRectF(0, 0, 160, 120));
  painter.end();
  if (depth != Depth::Print) return;
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("sheet.pdf")));
  EXPECT_TRUE(printSheetDocument(document, &printer));
}

TEST(RtfNumbers, EveryWordTakesEveryNumberInEveryPlace) {
  const QStringList words = controlWords();
  ASSERT_GT(words.size(), 150) << "the reader's words were found";
  // The words after which a paragraph's text goes on: those that start no destination of
  // their own, which would hide the words after them.
  QStringList plain;
  for (const QString& word : words) {
    QTextDocument document;
    readRtf(kHead + QStringLiteral("\\pard\\%1 5 x\\par}").arg(word).toLatin1(), &document);
    if (sheetPlainText(document).contains(QLatin1Char('x')) && word != QStringLiteral("bin")) plain << word;
  }
  ASSERT_GT(plain.size(), 100);

  // All the words together in each place, each word with every number in turn and beside
  // different numbers of the others (a row's left edge far left and its cells far right),
  // in the order read and backwards, so that a word that resets others comes before and after
  // them; read, and in the order read laid out and drawn, and printed.
  QStringList backwards(plain.rbegin(), plain.rend());
  const QStringList pieces = places();
  for (const QString& piece : pieces) {
    // The printer takes the paragraphs' and the tables' lengths as the screen does.
    const bool print = piece == pieces[0] || piece == pieces[2];
    for (const QStringList* order : {&plain, &backwards}) {
      for (int turn = 0; turn < kNumberCount; ++turn) {
        QString all;
        for (int i = 0; i < order->size(); ++i)
          all += QLatin1Char('\\') + order->at(i) + QLatin1String(kNumbers[(i * 5 + turn) % kNumberCount]);
        SCOPED_TRACE("turn " + std::to_string(turn) + (order == &plain ? "" : " backwards") + " in " +
                     piece.toStdString());
        const Depth depth = order != &plain ? Depth::Read : turn == 0 && print ? Depth::Print : Depth::Draw;
        takeIn(kHead + piece.arg(all).toLatin1() + "}", depth);
      }
    }
  }
  // Each word alone, where nothing after it sets the same thing again, with the numbers
  // that most often overflow.
  for (const QString& word : words) {
    QString body;
    for (const char* number : {"-2147483648", "2147483647", "-32769"})
      body += pieces[2].arg(QLatin1Char('\\') + word + QLatin1String(number)) +
              QStringLiteral("\\pard\\%1%2 x\\par ").arg(word, QLatin1String(number));
    SCOPED_TRACE(word.toStdString() + " alone");
    takeIn(kHead + body.toLatin1() + "}", Depth::Read);
  }
}

// The sheet that stopped the sanitizer build: a row far left with a cell at the far right.
TEST(RtfNumbers, ARowFarLeftWithACellFarRight) {
  for (const char* row : {"\\trowd\\trleft-32769\\cellx2147483647 ", "\\trowd\\trleft-2147483647\\cellx2147483647 ",
                          "\\trowd\\trleft2147483647\\cellx-2147483647\\cellx2147483647 "}) {
    SCOPED_TRACE(row);
    QTextDocument document;
    readRtf(QByteArray("{\\rtf1\\ansi ") + row + "\\pard\\intbl a\\cell b\\cell\\row}", &document);
    EXPECT_TRUE(sheetPlainText(document).contains(QStringLiteral("a"))) << sheetPlainText(document).toStdString();
  }
}

}  // namespace
}  // namespace brv
