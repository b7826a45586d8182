/*
 * Gives a test a temporary program folder by pointing two pieces of global state at it, the drive
 * root and the frame state. Only the drive root is reset on destruction, so the frame state still
 * names the folder afterwards.
 */
#include "support/temp_program_folder.h"

#include "frame/frame_state.h"
#include "interfaces/file_store.h"
#include "interfaces/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brv::test {

TempProgramFolder::TempProgramFolder() {
  QDir(m_dir.path()).mkpath(QStringLiteral("home"));
  setDriveRootFolder(home());
  resetFrameState(m_dir.path());
}

TempProgramFolder::~TempProgramFolder() { setDriveRootFolder(QString()); }

QString TempProgramFolder::file(const QString& literal) const { return joinPath(path(), literal); }

QString TempProgramFolder::home() const { return m_dir.path() + QStringLiteral("/home"); }

void TempProgramFolder::write(const QString& literal, const QByteArray& bytes) const {
  const QString target = file(literal);
  // Creates missing parent folders first, because opening a file for writing does not create them.
  QDir().mkpath(QFileInfo(target).absolutePath());
  QFile out(target);
  if (out.open(QIODevice::WriteOnly)) out.write(bytes);
}

QByteArray TempProgramFolder::read(const QString& literal) const {
  QByteArray bytes;
  readWholeFile(file(literal), &bytes);
  return bytes;
}

bool TempProgramFolder::exists(const QString& literal) const {
  return QFileInfo::exists(file(literal));
}

}  // namespace brv::test
