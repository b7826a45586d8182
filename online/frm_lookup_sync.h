#pragma once

#include "online/ftp_session.h"

class QPlainTextEdit;
class QPushButton;

namespace brv {

// The local folder a file of the server's "/lookup" folder goes to: "\Lookups\" for a name
// that is "Lookup" and four characters more (exact case), "\CLAB\" for every other.
QString LookupSyncFolder(const QString& remoteName);

// "Update Data Lookup Callerlab Files": downloads every file of the server's "/lookup"
// folder, the lookup files into the staging folder and the CALLERLAB files into their
// folder, then puts the new lookup files in place of the live ones.
class frmLookupSync final : public FtpWindow {
  Q_OBJECT

 public:
  frmLookupSync();

  // The whole update; the window shows itself at its start and stays open afterwards.
  void Load();

  QPushButton* Command1 = nullptr;  // "Cancel": no action

 private:
  // Copies the staged lookup pair over the live one; false (live files kept) on a failure.
  bool replaceLookupFiles(const QString& stagingFolder);
};

}  // namespace brv
