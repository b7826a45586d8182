/*
 * Flushes all open output streams and exits without running destructors or atexit handlers, unless
 * an installed hook takes the call, after which endProgram returns.
 */
#include "frame/program_end.h"

#include <cstdio>
#include <cstdlib>

namespace brv {
namespace {

std::function<void(int)>& hook() {
  static std::function<void(int)> installed;
  return installed;
}

}  // namespace

void endProgram(int exitCode) {
  if (hook()) {
    hook()(exitCode);
    return;
  }
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

void setProgramEndHook(std::function<void(int)> h) { hook() = std::move(h); }

}  // namespace brv
