#include "frame/session_end.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brv {
namespace {

int gPipe[2] = {-1, -1};
struct sigaction gOldTerm {};
struct sigaction gOldHup {};

void onSignal(int number) {
  const char byte = static_cast<char>(number);
  // Nothing but a write is safe here; a full pipe already carries a pending end.
  [[maybe_unused]] const ssize_t written = ::write(gPipe[0], &byte, 1);
}

}  // namespace

SessionEndWatcher::SessionEndWatcher(QObject* parent) : QObject(parent) {
  if (gPipe[0] >= 0) return;  // one watcher at a time
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gPipe) != 0) {
    gPipe[0] = gPipe[1] = -1;
    return;
  }
  m_notifier = new QSocketNotifier(gPipe[1], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &SessionEndWatcher::readPipe);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, &gOldTerm);
  ::sigaction(SIGHUP, &action, &gOldHup);
}

SessionEndWatcher::~SessionEndWatcher() {
  if (!m_notifier) return;
  ::sigaction(SIGTERM, &gOldTerm, nullptr);
  ::sigaction(SIGHUP, &gOldHup, nullptr);
  delete m_notifier;
  m_notifier = nullptr;
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

void SessionEndWatcher::readPipe() {
  char byte = 0;
  int last = 0;
  while (::read(gPipe[1], &byte, 1) == 1) last = static_cast<unsigned char>(byte);
  if (last != 0) emit sessionEnding(last);
}

}  // namespace brv
