#pragma once

#include <QDateTime>
#include <QFileInfoList>
#include <QString>

namespace brv {

// The local cue-sheet library: what the library window shows of each file.

// "0" and the digit for 0 to 9, else the number's decimal text.
QString make2digits(qint16 n);

// month/day/year hour:minute of a file's last write, such as "03/07/2006 14:05".
QString downloadDateText(const QDateTime& when);

// The same moment as 14 digits, year first, so that a text sort is a date sort; empty for a
// text that is no date and time.
QString sortableDateText(const QString& dateText);

// The files of the folder (no subfolders), in the order the file system gives them, without
// a file whose last-write time cannot be read. A missing folder has none.
QFileInfoList cueSheetFiles(const QString& folder);

}  // namespace brv
