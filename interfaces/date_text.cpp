/*
 * Writes dates in the system locale's field order but with the C locale's digits and names, and
 * reads them back by trying a list of forms until one fits.
 */
#include "interfaces/date_text.h"

#include <QLocale>
#include <QStringList>

namespace brv {
namespace {

QString shortDateFormat() {
  QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
  // The test comes first because replacing "yy" inside "yyyy" would double it; "M/d/yy" becomes
  // "M/d/yyyy".
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return format;
}

QString timeFormat() {
  const QString localeFormat = QLocale::system().timeFormat(QLocale::ShortFormat);
  // Only the AM/PM marker is taken from the locale's format; the seconds come from the fixed forms
  // below.
  const bool twelveHour = localeFormat.contains(QLatin1Char('A'), Qt::CaseInsensitive);
  return twelveHour ? QStringLiteral("h:mm:ss AP") : QStringLiteral("HH:mm:ss");
}

}  // namespace

QString formatShortDate(const QDate& date) { return QLocale::c().toString(date, shortDateFormat()); }

QString formatDateTime(const QDateTime& when) {
  return QLocale::c().toString(when, shortDateFormat() + QLatin1Char(' ') + timeFormat());
}

QDateTime parseDateTime(const QString& input) {
  const QString text = input.trimmed();
  if (text.isEmpty()) return {};
  const QString date = shortDateFormat();
  // Order decides ambiguous texts: under a d/M/yyyy locale "03/04/2026 10:00:00" is 3 April, and
  // the US forms get only what the locale's forms reject.
  const QStringList dateTimeForms = {
      date + QLatin1Char(' ') + timeFormat(),
      date + QStringLiteral(" H:mm:ss"),
      date + QStringLiteral(" h:mm:ss AP"),
      QStringLiteral("M/d/yyyy h:mm:ss AP"),
      QStringLiteral("M/d/yyyy H:mm:ss"),
      QStringLiteral("M/d/yyyy h:mm AP"),
      QStringLiteral("yyyy-MM-dd HH:mm:ss"),
      QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
  };
  const QLocale c = QLocale::c();
  for (const QString& form : dateTimeForms) {
    const QDateTime when = c.toDateTime(text, form);
    if (when.isValid()) return when;
  }
  for (const QString& form : {date, QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
    const QDate day = c.toDate(text, form);
    if (day.isValid()) return QDateTime(day, QTime(0, 0));
  }
  return {};
}

}  // namespace brv
