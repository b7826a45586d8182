#include "interfaces/program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace brv {
namespace {

// Copies the shipped files that the data folder lacks; never overwrites.
void seedFrom(const QString& source, const QString& target) {
  QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  const QDir sourceDir(source);
  while (it.hasNext()) {
    const QString from = it.next();
    const QString relative = sourceDir.relativeFilePath(from);
    if (relative.startsWith(QLatin1String("brevanto"))) continue;
    const QString to = QDir(target).filePath(relative);
    if (QFileInfo::exists(to)) continue;
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::copy(from, to);
  }
}

}  // namespace

QString locateProgramFolder(const QString& executableFolder) {
  const QFileInfo info(executableFolder);
  if (info.isDir() && info.isWritable()) return QDir::cleanPath(info.absoluteFilePath());
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(data);
  seedFrom(executableFolder, data);
  return QDir::cleanPath(data);
}

}  // namespace brv
