/*
 * Plays the server's side of an FTP session from folders held in memory, noting each call before
 * deciding how it ends. A session runs connect, then SetCurrDirectory, then listings or downloads,
 * which work on the folder last entered and fail without a connection. A download ends by writing
 * a real local file.
 */
#include "support/fake_ftp_client.h"

#include "interfaces/file_store.h"

namespace brv {

void FakeFtpClient::addFolder(const QString& dir, const QList<File>& files) {
  // Adding a folder again, in any letter case, replaces its files.
  m_folders.insert(dir.toLower(), files);
}

bool FakeFtpClient::connect() {
  m_calls.append(QStringLiteral("connect"));
  if (m_refuseLogin) {
    raiseError(530, QStringLiteral("The server refused the user name or password."));
    return false;
  }
  m_connected = true;
  m_currentDir = QStringLiteral("/");
  return true;
}

// Folders answer in any letter case, as the server's folders do.
bool FakeFtpClient::SetCurrDirectory(const QString& dir) {
  m_calls.append(QStringLiteral("SetCurrDirectory ") + dir);
  if (!m_connected || !m_folders.contains(dir.toLower())) {
    raiseError(550, QStringLiteral("The server refused access to that folder or file."));
    return false;
  }
  m_currentDir = dir;
  return true;
}

bool FakeFtpClient::GetDirectoryListing(const QString& filter) {
  m_calls.append(QStringLiteral("GetDirectoryListing ") + filter);
  // Emptied before the connection check, so a failed listing does not leave the names of an
  // earlier one. The filter is recorded but does not narrow the names.
  m_directory.clear();
  if (!m_connected) return false;
  QStringList names;
  for (const File& file : m_folders.value(m_currentDir.toLower())) names.append(file.name);
  m_directory.setNames(names);
  return true;
}

bool FakeFtpClient::GetFileProgress(const QString& localPath, const QString& remoteName) {
  m_calls.append(QStringLiteral("GetFileProgress ") + remoteName);
  const File* found = nullptr;
  for (const File& file : m_folders[m_currentDir.toLower()]) {
    // File names must match in letter case, unlike folders.
    if (file.name == remoteName) found = &file;
  }
  if (!m_connected || !found || !isSafeRemoteName(remoteName)) {
    raiseError(550, QStringLiteral("The server has no file of that name."));
    return false;
  }
  // The hook may replace the folder that found points into, so the bytes are held separately
  // during the transfer.
  const QByteArray bytes = found->bytes;
  const qint64 total = bytes.size();
  // At least 1, because a block of zero would keep the loop below from ever ending.
  const qint64 block = qMax(1, m_settings.FTPReceiveBufferSize);
  if (m_failing.contains(remoteName)) {
    raiseProgress(qMin(block, total), total);
    duringTransfer();
    raiseError(56, QStringLiteral("The connection to the server was lost during the transfer."));
    return false;
  }
  // With 2500 bytes and blocks of 1000, this reports 1000 and 2000; 2500 follows only once the
  // file is written. A file that fits in one block skips the loop.
  for (qint64 done = qMin(block, total); done < total; done = qMin(done + block, total)) {
    raiseProgress(done, total);
    duringTransfer();
  }
  if (!writeWholeFile(localPath, bytes)) {
    raiseError(kFtpErrLocalFile,
               QStringLiteral("The file ") + localPath + QStringLiteral(" could not be written."));
    return false;
  }
  raiseProgress(total, total);
  raiseSuccess();
  return true;
}

// A copy runs, so that the hook may replace itself.
void FakeFtpClient::duringTransfer() {
  const std::function<void()> hook = m_duringTransfer;
  if (hook) hook();
}

bool FakeFtpClient::Disconnect() {
  m_calls.append(QStringLiteral("Disconnect"));
  m_connected = false;
  return true;
}

}  // namespace brv
