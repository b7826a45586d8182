/*
 * Writes simple PDF files and reads PDF files back in two ways. pdfText goes through Qt's PDF
 * reader, while pdfImages searches the raw bytes with patterns and so finds only dictionaries that
 * are not inside compressed streams. Both give an empty result for a file they cannot open.
 */
#include "support/pdf_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QRegularExpression>

namespace brv::test {

void writePdf(const QString& path, const QStringList& pageTexts) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QPdfWriter writer(path);
  // Declared after the writer so that it is destroyed first, which finishes the document while its
  // device still exists.
  QPainter painter(&writer);
  QFont font = painter.font();
  font.setPointSize(24);
  painter.setFont(font);
  for (int i = 0; i < pageTexts.size(); ++i) {
    // The writer starts with a page of its own, so only later texts ask for a new one.
    if (i > 0) writer.newPage();
    // The point is the start of the text's baseline in device dots; at the writer's default of
    // 1200 per inch it lies 1.25 inches down.
    painter.drawText(QPointF(500, 1500), pageTexts[i]);
  }
}

QString pdfText(const QString& path) {
  QPdfDocument doc;
  if (doc.load(path) != QPdfDocument::Error::None) return QString();
  QString text;
  for (int p = 0; p < doc.pageCount(); ++p) text += doc.getAllText(p).text();
  return text;
}

PdfImages pdfImages(const QString& path) {
  PdfImages found;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return found;
  // Latin-1 turns each byte into one character, so binary streams cannot upset the decoding.
  const QString bytes = QString::fromLatin1(file.readAll());
  static const QRegularExpression media(QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"));
  // Only the first box is read. Its numbers are two opposite corners, so 0 0 595 842 gives 595 by
  // 842 points.
  const QRegularExpressionMatch box = media.match(bytes);
  if (box.hasMatch())
    found.pagePoints = QSizeF(box.captured(3).toDouble() - box.captured(1).toDouble(),
                              box.captured(4).toDouble() - box.captured(2).toDouble());
  // Image dictionaries hold no nested dictionaries here: up to the first ">>" is the whole.
  static const QRegularExpression image(QStringLiteral("<<((?:(?!>>).)*/Subtype\\s*/Image(?:(?!>>).)*)>>"),
                                        QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression width(QStringLiteral("/Width\\s+(\\d+)"));
  static const QRegularExpression height(QStringLiteral("/Height\\s+(\\d+)"));
  static const QRegularExpression filter(QStringLiteral("/Filter\\s*(/\\w+)"));
  for (auto it = image.globalMatch(bytes); it.hasNext();) {
    const QString dict = it.next().captured(1);
    // A missing entry gives 0 or an empty text, so both lists keep one item per image and their
    // indexes match.
    found.pixels << QSize(width.match(dict).captured(1).toInt(), height.match(dict).captured(1).toInt());
    found.filters << filter.match(dict).captured(1);
  }
  return found;
}

}  // namespace brv::test
