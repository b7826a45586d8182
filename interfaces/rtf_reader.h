#pragma once

#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QTextDocument;

namespace brv {

// Reads rich-text (RTF) cue sheets into a text document as Word, LibreOffice and Mac editors
// write them: paragraphs with their alignment, indents and tab stops, page breaks, bold,
// italic, underline, capitals, font names and sizes, colours; text in the document's and each
// font's code page (Windows, DOS, Mac and the East Asian double-byte ones) and Unicode
// characters; tables as tables with their columns' widths, borders and shading, tables inside
// tables, list numbers and bullets, field results and PNG or JPEG pictures. The header comes
// first and the footer last, each in a frame of its own (kSheetPartProperty), footnotes
// before the footer, text boxes where they stand. Hidden text and binary data are left out.
// Damaged input never fails: what can be read is shown.
void readRtf(const QByteArray& rtf, QTextDocument* document);

// What the frames the reader makes hold, on their frame format (an int of SheetPart).
enum class SheetPart { Header = 1, Footer = 2, Notes = 3, TextBox = 4 };
constexpr int kSheetPartProperty = QTextFormat::UserProperty + 1;
// On characters: a page number (1) or the number of pages (2), for printing to fill in.
constexpr int kPageFieldProperty = QTextFormat::UserProperty + 2;
// On the root frame: the sheet's page margins, twips (left, top, right, bottom).
constexpr int kPageMarginProperty = QTextFormat::UserProperty + 3;
// On paragraphs: the tab stops with a leader, a QList<QPointF> of (the stop's position as
// in the format's tab positions, the leader's character: '.', '-', '_', '=' or U+00B7).
constexpr int kTabLeaderProperty = QTextFormat::UserProperty + 4;

// True when the bytes start as rich text does.
bool looksLikeRtf(const QByteArray& bytes);

// The document's text as the viewer holds it, for comparing with another reader's: one line
// a paragraph, a table row a line with its cells separated by tabs (the paragraphs inside a
// cell by blanks), list numbers and bullets as shown.
QString sheetPlainText(const QTextDocument& document);

}  // namespace brv
