#include "ftp_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brv::test {
namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A port the system hands out as free just now.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

bool takesConnections(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback(port);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

LoopbackFtpServer::LoopbackFtpServer() {
  m_process.setProcessChannelMode(QProcess::MergedChannels);
}

LoopbackFtpServer::~LoopbackFtpServer() { kill(); }

bool LoopbackFtpServer::start() {
  for (int attempt = 0; attempt < 5; ++attempt) {
    m_port = freePort();
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                     QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_port),
                     QStringLiteral("-d"), m_root.path(), QStringLiteral("-u"), user(),
                     QStringLiteral("-P"), password()});
    if (!m_process.waitForStarted(10000)) {
      m_error = m_process.errorString();
      return false;
    }
    // Up once it takes a connection; a port taken meanwhile ends the process, try another.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
      if (takesConnections(m_port)) return true;
      QTest::qWait(50);
    }
    m_error = QString::fromLocal8Bit(m_process.readAll());
    kill();
  }
  return false;
}

void LoopbackFtpServer::kill() {
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.kill();
  m_process.waitForFinished(5000);
}

void LoopbackFtpServer::put(const QString& remotePath, const QByteArray& bytes) const {
  const QString path = m_root.path() + remotePath;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

void LoopbackFtpServer::mkdir(const QString& remotePath) const {
  QDir().mkpath(m_root.path() + remotePath);
}

QByteArray patternBytes(int length, int seed) {
  QByteArray bytes(length, '\0');
  quint32 state = static_cast<quint32>(seed) * 2654435761u + 1u;
  for (int i = 0; i < length; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(state >> 24);
  }
  return bytes;
}

}  // namespace brv::test
