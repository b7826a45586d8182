#include "ftp_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace brv::test {
namespace {

// The port in the line pyftpdlib logs once it listens:
// "... >>> starting FTP server on 127.0.0.1:40123, pid=4711 <<<"; 0 until it came whole.
int listeningPort(const QByteArray& log) {
  static const QRegularExpression line(QStringLiteral(">>> starting FTP server on [^:]+:(\\d+), pid="));
  const QRegularExpressionMatch match = line.match(QString::fromLocal8Bit(log));
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace

LoopbackFtpServer::LoopbackFtpServer() {
  m_process.setProcessChannelMode(QProcess::MergedChannels);
}

LoopbackFtpServer::~LoopbackFtpServer() { kill(); }

bool LoopbackFtpServer::start() {
  // The server takes a port of its own (0) and says which: a port found free beforehand can be
  // taken by another socket before the server binds it, and the test would talk to that.
  m_process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                   QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QStringLiteral("0"),
                   QStringLiteral("-d"), m_root.path(), QStringLiteral("-u"), user(),
                   QStringLiteral("-P"), password()});
  if (!m_process.waitForStarted(60000)) {
    m_error = m_process.errorString();
    return false;
  }
  QByteArray log;
  const QDeadlineTimer deadline(60000);
  while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
    m_process.waitForReadyRead(100);
    log += m_process.readAll();
    m_port = listeningPort(log);
    if (m_port > 0) return true;
  }
  m_error = QString::fromLocal8Bit(log + m_process.readAll());
  kill();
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
