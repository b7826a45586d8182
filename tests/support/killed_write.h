#pragma once

#include "interfaces/file_store.h"

#include <QString>

#include <functional>

namespace brv::test {

// Runs work in a child process that is killed (SIGKILL, as by kill -9) when a write of the
// file layer reaches step on a path that ends with pathEnd, the n-th time it gets there.
// Returns true when the child was killed there, false when work ended (or the child died)
// before it reached that point. The parent's state is untouched; the files are what the
// killed program left.
bool killedAt(WriteStep step, const QString& pathEnd, const std::function<void()>& work, int nth = 1);

}  // namespace brv::test
