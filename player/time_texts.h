#pragma once

#include <QString>

namespace brv {

// The player's time texts. With milliseconds: "mm:ss.fff" (minutes at least two digits),
// the loop boxes' form. Without: "m:ss " with one trailing blank, the time display's form.
QString FormatTime(qint32 ms, bool withMs);

// Reads a loop box's text: minutes from characters 1 and 2, seconds from 4 and 5,
// milliseconds from the last three; a character that is not a digit reads as 0.
qint32 ParseTime(const QString& text);

}  // namespace brv
