/*
 * Reads and writes the server account as "Key=value" lines in a small text file. Reading starts
 * from the built-in account and lets each recognised line replace one field, so a partial file
 * still gives a complete account.
 */
#include "online/ftp_account.h"

#include "frame/frame_state.h"
#include "frame/trace_log.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/brv_error.h"
#include "interfaces/file_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brv {

FtpAccount defaultFtpAccount() {
  FtpAccount account;
  account.host = QStringLiteral("ftp.brevanto.example");
  account.port = 4321;
  account.userName = QStringLiteral("brevanto");
  account.password = QString();
  return account;
}

QString ftpAccountFile() { return frameState().path(QStringLiteral("\\config\\ftp.cfg")); }

FtpAccount readFtpAccount(const QString& path) {
  FtpAccount account = defaultFtpAccount();
  QByteArray bytes;
  if (!readWholeFile(path, &bytes)) {
    // Only a file that is really missing is created. One that exists but cannot be read is left
    // alone, so the user's own settings are not overwritten with the defaults.
    if (pathKind(path) == PathKind::Missing) {
      writeFtpAccount(path, account);
    } else {
      WriteTrace(QStringLiteral("ftp.cfg could not be read, the built-in account is used: ") +
                 fileErrorDescription(BrvError::PathFileAccess, path));
    }
    return account;
  }
  for (const QString& line : fromAnsiLines(bytes)) {
    // Only the first equals sign divides the line: "Password=a=b" gives the value "a=b". Lines
    // without one are ignored, and of repeated keys the last wins.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString key = line.left(eq).trimmed().toLower();
    // Left untrimmed because spaces may belong to a user name or password; host and port are
    // trimmed below.
    const QString value = line.mid(eq + 1);
    if (key == QLatin1String("host"))
      account.host = value.trimmed();
    else if (key == QLatin1String("username"))
      account.userName = value;
    else if (key == QLatin1String("password"))
      account.password = value;
    else if (key == QLatin1String("port")) {
      bool ok = false;
      const int port = value.trimmed().toInt(&ok);
      // A port that is no number or lies outside 1 to 65535 leaves the default standing.
      if (ok && port > 0 && port < 65536) account.port = port;
    }
  }
  return account;
}

bool writeFtpAccount(const QString& path, const FtpAccount& account) {
  const QStringList lines = {
      QStringLiteral("Host=") + account.host,
      QStringLiteral("Port=") + QString::number(account.port),
      QStringLiteral("UserName=") + account.userName,
      QStringLiteral("Password=") + account.password,
  };
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (!writeWholeFile(path, toAnsiLines(lines))) return false;
  // The password is the account's only protection: nobody else may read the file.
  return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace brv
