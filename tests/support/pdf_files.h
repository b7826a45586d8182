#pragma once

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace brv::test {

// A PDF file of one page per text, made with the PDF writer.
void writePdf(const QString& path, const QStringList& pageTexts);
// The text of every page of a PDF file.
QString pdfText(const QString& path);

// What a PDF file holds as pictures: each image's pixel size and how it is stored, with the
// first page's size in points, read from the file's own dictionaries.
struct PdfImages {
  QSizeF pagePoints;
  QList<QSize> pixels;
  QStringList filters;  // "/FlateDecode", "/DCTDecode", ...
};
PdfImages pdfImages(const QString& path);

}  // namespace brv::test
