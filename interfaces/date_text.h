#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace brv {

// The date-and-time text form of logs and text files: the system locale's short date with a
// four-digit year and the time with seconds. Readers also take the US Windows forms
// ("12/18/2026 7:05:00 PM", "12/18/2026") so that files written on Windows keep their dates.
QString formatDateTime(const QDateTime& when);
QString formatShortDate(const QDate& date);

// Invalid when the text is in none of the accepted forms.
QDateTime parseDateTime(const QString& text);

}  // namespace brv
