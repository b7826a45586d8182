#include "interfaces/file_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace brv {

bool readWholeFile(const QString& path, QByteArray* out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  *out = file.readAll();
  return file.error() == QFileDevice::NoError;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  if (!file.flush() || ::fsync(file.handle()) != 0) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool overwriteFileStart(const QString& path, const QByteArray& bytes) {
  QByteArray content;
  if (QFileInfo::exists(path) && !readWholeFile(path, &content)) return false;
  if (content.size() < bytes.size()) content.resize(bytes.size());
  content.replace(0, bytes.size(), bytes);
  return writeWholeFile(path, content);
}

bool appendToFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  return file.write(bytes) == bytes.size() && file.flush();
}

bool touchFile(const QString& path) {
  if (QFileInfo::exists(path)) return true;
  QFile file(path);
  return file.open(QIODevice::WriteOnly);
}

bool fileExists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

bool folderExists(const QString& path) { return QFileInfo(path).isDir(); }

}  // namespace brv
