#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace brv {

// The FTP client the download windows talk to: connect, change folder, list, download one
// file with progress, disconnect. Every call returns only when it is done; the events of a
// call arrive during it, on the user-interface thread, while the windows keep repainting.

enum class FtpTransferType { Ascii = 1, Binary = 2 };

// Applied before connect(), all at once.
struct FtpConnectionSettings {
  QString Host;
  QString UserName;
  QString Password;  // never written to a log or a message
  QString InitDir;   // the first remote folder, read back after connecting
  bool Passive = true;
  bool ShowDialog = false;
  int FTPPort = 4321;
  int FTPTransmitBufferSize = 512;
  int FTPReceiveBufferSize = 1024;  // bytes per block while downloading
  bool UseLocalMachineTime = false;
  FtpTransferType TransferType = FtpTransferType::Binary;
  // How long a server may stay silent before the call gives up.
  int connectTimeoutSeconds = 20;
  int stallTimeoutSeconds = 30;
  // A cap on the download rate for a shared slow line; 0: as fast as it comes.
  qint64 maxReceiveBytesPerSecond = 0;
};

struct DirectoryItem {
  QString FileName;  // the bare name, no folder
};

// The entries of the last listing, numbered from 1 in the server's order; an index outside
// 1 to Count() gives a placeholder entry named "..".
class DirectoryList {
 public:
  int Count() const { return static_cast<int>(m_names.size()); }
  DirectoryItem Item(int n) const;
  void clear() { m_names.clear(); }
  void setNames(const QStringList& names) { m_names = names; }

 private:
  QStringList m_names;
};

struct FtpEvents {
  std::function<void(qint64 currentBytes, qint64 totalBytes)> TransferProgress;
  std::function<void(qint32 errorNumber, const QString& description)> FTPError;
  std::function<void()> GetPutSuccess;
};

class FtpClient {
 public:
  virtual ~FtpClient() = default;

  void setEvents(FtpEvents events) { m_events = std::move(events); }
  void setSettings(const FtpConnectionSettings& settings) { m_settings = settings; }
  const FtpConnectionSettings& settings() const { return m_settings; }
  QString InitDir() const { return m_settings.InitDir; }

  // True: logged in and the connection is open.
  virtual bool connect() = 0;
  // An absolute remote folder such as "/SD"; a failure keeps the current folder.
  virtual bool SetCurrDirectory(const QString& dir) = 0;
  // Fills Directory() with the files of the current folder; a failure leaves it empty.
  virtual bool GetDirectoryListing(const QString& filter) = 0;
  const DirectoryList& Directory() const { return m_directory; }
  // Downloads the file of the current folder into localPath, replacing a file there only
  // once the whole file has arrived. False after an FTPError event.
  virtual bool GetFileProgress(const QString& localPath, const QString& remoteName) = 0;
  // Closes the connection; harmless when none is open. Stops a running transfer.
  virtual bool Disconnect() = 0;

 protected:
  void raiseProgress(qint64 current, qint64 total) const;
  void raiseError(qint32 number, const QString& description) const;
  void raiseSuccess() const;

  FtpConnectionSettings m_settings;
  DirectoryList m_directory;
  FtpEvents m_events;
};

// The real client, over libcurl.
std::unique_ptr<FtpClient> makeCurlFtpClient();

// A name the server gave that can be stored as a file inside a local folder: not empty, not
// "." or "..", no folder separator, drive colon or control character.
bool isSafeRemoteName(const QString& name);

// The error numbers FTPError carries for what the client itself refuses.
enum FtpErrorNumber : qint32 {
  kFtpErrUnsafeName = 9001,
  kFtpErrLocalFile = 9002,
  kFtpErrNotConnected = 9003,
  kFtpErrCancelled = 9004,
  kFtpErrIncomplete = 9005,
};

}  // namespace brv
