#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace brv {

// Reads rich-text (RTF) cue sheets into a text document: paragraphs and line breaks, bold,
// italic and underline, font sizes, the colour table, Windows-1252 escapes and Unicode
// characters. Table cells become tab-separated text and every table row a line of its own;
// pictures, headers, footers and other hidden parts are left out. Damaged input never fails:
// what can be read is shown.
void readRtf(const QByteArray& rtf, QTextDocument* document);

// True when the bytes start as rich text does.
bool looksLikeRtf(const QByteArray& bytes);

}  // namespace brv
