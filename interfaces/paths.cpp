/*
 * Turns Windows-style paths into Linux ones, and splits, joins and looks them up. Joining and
 * lookup go through localPath, which maps any drive letter onto one process-wide root folder.
 * Splitting works on the text as given and takes either separator.
 */
#include "interfaces/paths.h"

#include <QDir>
#include <QFileInfo>

namespace brv {
namespace {

QString& rootOverride() {
  static QString folder;
  return folder;
}

}  // namespace

QString driveRootFolder() {
  return rootOverride().isEmpty() ? QDir::homePath() : rootOverride();
}

void setDriveRootFolder(const QString& folder) { rootOverride() = folder; }

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

qsizetype lastSeparator(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i) {
    if (isSeparator(path.at(i))) return i;
  }
  return -1;
}

QString localPath(const QString& path) {
  QString out = path;
  out.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // With the root "/tmp/r/", both "c:\MP3" and "c:MP3" give "/tmp/r/MP3".
  if (out.size() >= 2 && out.at(1) == QLatin1Char(':') && out.at(0).isLetter()) {
    QString root = driveRootFolder();
    while (root.endsWith(QLatin1Char('/'))) root.chop(1);
    QString rest = out.mid(2);
    if (!rest.startsWith(QLatin1Char('/'))) rest.prepend(QLatin1Char('/'));
    out = root + rest;
  }
  return out;
}

QString joinPath(const QString& folder, const QString& literal) {
  QString base = localPath(folder);
  QString tail = localPath(literal);
  while (base.endsWith(QLatin1Char('/')) && base.size() > 1) base.chop(1);
  if (!tail.startsWith(QLatin1Char('/'))) tail.prepend(QLatin1Char('/'));
  return base + tail;
}

// Without a separator the -1 becomes 0, so the whole path is the name and folderPart is empty.
QString fileNamePart(const QString& path) { return path.mid(lastSeparator(path) + 1); }

QString folderPart(const QString& path) { return path.left(lastSeparator(path) + 1); }

QString findCaseBlind(const QString& folder, const QString& name) {
  const QString exact = joinPath(folder, name);
  // Trying the exact name first saves listing the folder, and lets it win over entries that differ
  // only in case.
  if (QFileInfo::exists(exact)) return exact;
  const QDir dir(localPath(folder));
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  }
  return exact;
}

}  // namespace brv
