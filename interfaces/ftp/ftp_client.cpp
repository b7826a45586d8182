/*
 * Gives FTP clients their common parts: numbered access to a listing, delivery of events to
 * handlers that may be unset, and a test for names that come from a server.
 */
#include "interfaces/ftp/ftp_client.h"

namespace brv {

DirectoryItem DirectoryList::Item(int n) const {
  // Entry 1 is m_names.at(0). With three names, 0 and 4 both give "..", a name isSafeRemoteName
  // refuses.
  if (n < 1 || n > Count()) return DirectoryItem{QStringLiteral("..")};
  return DirectoryItem{m_names.at(n - 1)};
}

void FtpClient::raiseProgress(qint64 current, qint64 total) const {
  if (m_events.TransferProgress) m_events.TransferProgress(current, total);
}

void FtpClient::raiseError(qint32 number, const QString& description) const {
  if (m_events.FTPError) m_events.FTPError(number, description);
}

void FtpClient::raiseSuccess() const {
  if (m_events.GetPutSuccess) m_events.GetPutSuccess();
}

bool isSafeRemoteName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) return false;
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  }
  return true;
}

}  // namespace brv
