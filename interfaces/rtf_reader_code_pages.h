#pragma once

#include <QByteArray>
#include <QString>

namespace brv {

// The Symbol and Wingdings fonts' bytes, which are no code page.
constexpr int kSymbolCodePage = -2;

// The code page of a font's \fcharset. 0 (ANSI) is Windows-1252 whatever the document's
// \ansicpg says, except in a Mac document; 1 (default) and unknown sets take the document's.
int codePageOfCharset(int charset, int documentCodePage);

// True when the byte starts a two-byte character in the code page (the East Asian ones):
// the next byte belongs to it, whatever it is.
bool isLeadByte(int codePage, unsigned char byte);

// True when the code page's bytes can be read (Qt's converters know it).
bool hasCodePage(int codePage);

// The bytes in the code page, double-byte pairs included; a code page Qt does not know reads
// as Windows-1252.
QString decodeCodePage(const QByteArray& bytes, int codePage);

}  // namespace brv
