#pragma once

#include <QDir>
#include <QString>

namespace brv::test {

// A file that the build puts in the program folder beside the executable (each test program
// is built knowing that folder as BRV_PROGRAM_DIR).
inline QString shippedFile(const QString& name) {
  return QDir(QStringLiteral(BRV_PROGRAM_DIR)).filePath(name);
}

}  // namespace brv::test
