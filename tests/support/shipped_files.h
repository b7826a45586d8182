#pragma once

#include <QDir>
#include <QString>

namespace brv::test {

// A file that the build puts in the program folder beside the executable (BRV_PROGRAM_DIR is
// set for every test by CTest).
inline QString shippedFile(const QString& name) {
  return QDir(qEnvironmentVariable("BRV_PROGRAM_DIR")).filePath(name);
}

}  // namespace brv::test
