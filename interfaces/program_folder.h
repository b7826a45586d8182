#pragma once

#include <QString>

namespace brv {

// The program folder: the executable's folder when it is writable (a portable folder);
// otherwise the per-user data folder, seeded at first start with the shipped files found
// beside the executable. Every component takes the folder as a value.
QString locateProgramFolder(const QString& executableFolder);

}  // namespace brv
