#pragma once

#include "cue_sheets/cue_sheet_services.h"
#include "interfaces/ftp/ftp_client.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace brv {

class frmCueSheetLibrary;
class frmFTPfilelist;
class frmLookupSync;

// The online downloads' program-wide values: the three windows (each at most once, created
// on first use), how an FTP client is made, and how a cue sheet is opened. Tests start from
// a fresh one with resetOnlineState().
struct OnlineState {
  QPointer<frmCueSheetLibrary> cueSheetLibrary;
  QPointer<frmFTPfilelist> ftpFileList;
  QPointer<frmLookupSync> lookupSync;

  // Each FTP window makes its own client when it loads.
  std::function<std::unique_ptr<FtpClient>()> makeFtpClient = [] { return makeCurlFtpClient(); };
  // Opens a cue sheet in the viewer that fits it.
  std::function<void(const QString& path)> showSheet = [](const QString& path) {
    cueSheetServices().ShowSheet(path);
  };
};

OnlineState& onlineState();

// Closes the windows and puts the real client and the cue-sheet viewers back.
void resetOnlineState();

}  // namespace brv
