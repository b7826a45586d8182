#pragma once

#include <QString>

namespace brv {

// The one server account both download windows use. It lives in "\config\ftp.cfg" (text
// lines "Host=", "Port=", "UserName=", "Password="), readable by the user alone; the password
// is never written to a log or shown.
struct FtpAccount {
  QString host;
  int port = 4321;
  QString userName;
  QString password;
};

// What the program uses when ftp.cfg is missing or leaves a line out.
FtpAccount defaultFtpAccount();

// The account file: its lines over the defaults; a missing file is written with the defaults
// so that the user finds it.
FtpAccount readFtpAccount(const QString& path);
bool writeFtpAccount(const QString& path, const FtpAccount& account);

// "\config\ftp.cfg" under the program folder.
QString ftpAccountFile();

}  // namespace brv
