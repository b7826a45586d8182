#pragma once

#include "interfaces/file_store.h"

#include <QString>

#include <functional>
#include <vector>

#include <sys/types.h>

namespace brv::test {

// Something else than an ordinary file, made under a name: a link to a character device (the
// test's own where it may make one, else the system's null device), a named pipe, a folder,
// a socket, a link that leads nowhere. spare is a folder of the test's own for what a kind
// needs beside the name.
struct SpecialFileKind {
  const char* name;
  PathKind kind;
  std::function<void(const QString& path, const QString& spare)> make;
};
const std::vector<SpecialFileKind>& specialFileKinds();

// What stands under a name, to tell afterwards that it was not replaced: its type, and for
// a link where it leads and what it finds there.
struct PathIdentity {
  mode_t type = 0;
  QString linkTarget;
  mode_t targetType = 0;
  dev_t targetDevice = 0;
  bool operator==(const PathIdentity&) const = default;
};
PathIdentity identityOf(const QString& path);

}  // namespace brv::test
