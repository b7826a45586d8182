#include "support/killed_write.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace brv::test {
namespace {

// Set in the child only, before its work begins.
WriteStep gStep = WriteStep::Created;
QByteArray gPathEnd;
int gLeft = 0;

void killAtStep(WriteStep step, const QByteArray& path) {
  if (step != gStep) return;
  // A temporary name ends with its mark and six characters beyond the name it stands for.
  const qsizetype mark = path.lastIndexOf(".brvsave-");
  const QByteArray name = mark >= 0 && step != WriteStep::Renamed && step != WriteStep::Linked ? path.left(mark) : path;
  if (!name.endsWith(gPathEnd) || --gLeft > 0) return;
  ::raise(SIGKILL);
}

}  // namespace

bool killedAt(WriteStep step, const QString& pathEnd, const std::function<void()>& work, int nth) {
  const pid_t child = ::fork();
  if (child == 0) {
    gStep = step;
    gPathEnd = QFile::encodeName(pathEnd);
    gLeft = nth;
    setWriteStepWatcher(killAtStep);
    work();
    std::_Exit(0);
  }
  if (child < 0) return false;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace brv::test
