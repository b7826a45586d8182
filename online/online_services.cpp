/*
 * Puts the online downloads behind an interface whose calls go to a forwarding object unless
 * another is installed.
 */
#include "online/online_services.h"

#include "online/online_downloads.h"

namespace brv {
namespace {

class OnlineDownloads final : public OnlineServices {
 public:
  // Without brv:: the name would find this member and call itself endlessly.
  void loadQfolder() override { brv::loadQfolder(); }
  void showDownloadCueSheets() override { brv::showDownloadCueSheets(); }
  void updateDataLookup() override { brv::updateDataLookup(); }
  void removeSelectedCueSheetRow() override { brv::removeSelectedCueSheetRow(); }
};

OnlineServices* gInstalled = nullptr;

}  // namespace

OnlineServices& onlineServices() {
  static OnlineDownloads downloads;
  return gInstalled ? *gInstalled : downloads;
}

// Not owned: the object must outlive its installation.
void setOnlineServices(OnlineServices* services) { gInstalled = services; }

}  // namespace brv
