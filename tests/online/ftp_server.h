#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace brv::test {

// Debian's pyftpdlib on loopback, serving a temporary folder with one account.
class LoopbackFtpServer {
 public:
  LoopbackFtpServer();
  ~LoopbackFtpServer();

  // Starts the server; false (with the reason in error()) when it does not come up.
  bool start();
  void kill();

  int port() const { return m_port; }
  QString user() const { return QStringLiteral("caller"); }
  QString password() const { return QStringLiteral("s3cret-Word"); }
  QString error() const { return m_error; }

  // Puts a file under the served folder, such as "/SD/Hash.rtf"; folders are made.
  void put(const QString& remotePath, const QByteArray& bytes) const;
  void mkdir(const QString& remotePath) const;

 private:
  QTemporaryDir m_root;
  QProcess m_process;
  int m_port = 0;
  QString m_error;
};

// A block of known bytes of the given length.
QByteArray patternBytes(int length, int seed = 1);

}  // namespace brv::test
