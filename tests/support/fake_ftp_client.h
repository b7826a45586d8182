#pragma once

#include "interfaces/ftp/ftp_client.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

namespace brv {

// A scripted FTP server behind the client interface, for tests: folders with their files in
// listing order, a refused login, files that fail. It records every call in order.
class FakeFtpClient final : public FtpClient {
 public:
  struct File {
    QString name;
    QByteArray bytes;
  };

  // Adds a folder (absolute, such as "/SD") with its files in the server's order.
  void addFolder(const QString& dir, const QList<File>& files);
  void setRefuseLogin(bool refuse) { m_refuseLogin = refuse; }
  // Downloads of this name fail half-way: progress for the first block, then an error.
  void failDownload(const QString& name) { m_failing.append(name); }
  // Runs during every progress event, as a user's click would during a real transfer.
  void setDuringTransfer(std::function<void()> hook) { m_duringTransfer = std::move(hook); }

  bool connect() override;
  bool SetCurrDirectory(const QString& dir) override;
  bool GetDirectoryListing(const QString& filter) override;
  bool GetFileProgress(const QString& localPath, const QString& remoteName) override;
  bool Disconnect() override;

  const QStringList& calls() const { return m_calls; }
  QString currentDir() const { return m_currentDir; }
  bool connected() const { return m_connected; }
  const FtpConnectionSettings& lastSettings() const { return m_settings; }

 private:
  void duringTransfer();

  QMap<QString, QList<File>> m_folders;  // keyed by the folder in lower case
  QStringList m_failing;
  std::function<void()> m_duringTransfer;
  QStringList m_calls;
  QString m_currentDir = QStringLiteral("/");
  bool m_refuseLogin = false;
  bool m_connected = false;
};

}  // namespace brv
