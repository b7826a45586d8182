#pragma once

#include <QByteArray>
#include <QString>

namespace brv {

// Every text the program stores, in binary files and text files alike, is Windows-1252:
// files are shared with the Windows program. A character outside the code page is
// stored as "?".
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);
QString fromAnsi(const char* data, qsizetype size);

// A text cue sheet someone else wrote: Unicode when it begins with a UTF-8 or UTF-16
// byte-order mark or is valid UTF-8 with letters beyond ASCII, else Windows-1252. Only for
// sheets; the program's own files keep Windows-1252.
QString fromSheetText(const QByteArray& bytes);

// True when every character of the text has a place in the code page.
bool fitsAnsi(const QString& text);

// Text files are written with CR LF line ends and read with CR LF or LF.
QByteArray toAnsiLines(const QStringList& lines);
QStringList fromAnsiLines(const QByteArray& bytes);

}  // namespace brv
