#pragma once

#include <QString>

class QAbstractScrollArea;

namespace brv {

// The small text functions shared by the library store, the import, the grid, the song
// editor and the playlists. A blank is U+0020 only; comparisons are case-sensitive.

bool NoSpaces(const QString& text);
bool NoUnderscores(const QString& text);
QString StripSpaces(const QString& text);
QString StripUnderscores(const QString& text);

// Lower-cases the text, then capitalises (title-cases) each letter whose nearest character
// before it, skipping "'", "-" and combining accents, is not a letter. A letter is a letter of
// any alphabet: "muñoz" gives "Muñoz", "зубов" "Зубов". Texts over 32,767 characters fail with
// Overflow, as they always have.
QString ProperCase(const QString& text);

// True for the character codes of "0"-"9", "A"-"Z" and "a"-"z" only.
bool IsAlphaNumKey(int keyCode);

// The name without a three- or four-letter extension: the last four characters go, and a "."
// left at the end goes too. A name shorter than four characters gives the empty text and a
// trace line.
QString TrimFileExt(const QString& name);

// The text after the last "\" or "/"; empty when the path holds neither.
QString FileNameOf(const QString& path);

// A text for a caption that takes access keys (a menu item, a button, a check box) shown as
// it stands: each "&" doubled, so that none marks a key or vanishes.
QString literalCaption(const QString& text);

// Scrolls a multi-line text box by columns (average character widths) and lines; a count
// beyond either end stops there.
void ScrollTextBox(QAbstractScrollArea* textBox, qint32 columns, qint32 lines);

}  // namespace brv
