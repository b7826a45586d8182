#pragma once

#include <QString>

namespace brv {

// What the main window and the library window ask of the online downloads. The downloads
// subsystem implements it and installs itself; until then a stand-in says it is not there.
class OnlineServices {
 public:
  virtual ~OnlineServices() = default;

  // "View Library": lists the local cue sheets and shows the cue-sheet library window.
  virtual void loadQfolder() = 0;
};

OnlineServices& onlineServices();
void setOnlineServices(OnlineServices* services);  // nullptr puts the stand-in back

inline const QString kOnlineNotAvailable =
    QStringLiteral("The cue-sheet library is not available in this version yet.");

}  // namespace brv
