/*
 * Lists the files of the cue-sheet folder and turns their write times into text, for display and
 * for sorting.
 */
#include "online/cue_sheet_folder.h"

#include "interfaces/date_text.h"
#include "interfaces/paths.h"

#include <QDir>

namespace brv {

QString make2digits(qint16 n) {
  if (n >= 0 && n <= 9) return QStringLiteral("0") + QString::number(n);
  return QString::number(n);
}

QString downloadDateText(const QDateTime& when) {
  const QDate date = when.date();
  const QTime time = when.time();
  return make2digits(static_cast<qint16>(date.month())) + QLatin1Char('/') +
         make2digits(static_cast<qint16>(date.day())) + QLatin1Char('/') +
         QString::number(date.year()) + QLatin1Char(' ') +
         make2digits(static_cast<qint16>(time.hour())) + QLatin1Char(':') +
         make2digits(static_cast<qint16>(time.minute()));
}

QString sortableDateText(const QString& dateText) {
  // The exact pattern of downloadDateText comes first, so that "03/07/2006 14:05" is read month
  // first and gives "20060307140500"; the seconds are 00, as the shown text has none. Other
  // spellings fall through to parseDateTime.
  QDateTime when = QDateTime::fromString(dateText, QStringLiteral("MM/dd/yyyy HH:mm"));
  if (!when.isValid()) when = parseDateTime(dateText);
  if (!when.isValid()) return QString();
  return when.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QFileInfoList cueSheetFiles(const QString& folder) {
  const QDir dir(localPath(folder));
  if (!dir.exists()) return {};
  QFileInfoList files;
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Unsorted)) {
    // downloadDateText needs a valid time, so a file without one is left out here.
    if (file.lastModified().isValid()) files.append(file);
  }
  return files;
}

}  // namespace brv
