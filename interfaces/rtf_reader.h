#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace brv {

// Reads rich-text (RTF) cue sheets into a text document as Word, LibreOffice and Mac editors
// write them: paragraphs with their alignment and indents, page breaks, bold, italic,
// underline, font names and sizes, colours; text in the document's and each font's code page
// (Windows, DOS, Mac and the East Asian double-byte ones) and Unicode characters; tables as
// tables with their columns' widths, list numbers and bullets, field results and PNG or JPEG
// pictures. Headers, footers, notes, hidden text and binary data are left out. Damaged input
// never fails: what can be read is shown.
void readRtf(const QByteArray& rtf, QTextDocument* document);

// True when the bytes start as rich text does.
bool looksLikeRtf(const QByteArray& bytes);

// The document's text as the viewer holds it, for comparing with another reader's: one line
// a paragraph, a table row a line with its cells separated by tabs (the paragraphs inside a
// cell by blanks), list numbers and bullets as shown.
QString sheetPlainText(const QTextDocument& document);

}  // namespace brv
