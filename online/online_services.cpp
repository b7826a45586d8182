#include "online/online_services.h"

#include "interfaces/message_box.h"

namespace brv {
namespace {

class NoOnline final : public OnlineServices {
 public:
  void loadQfolder() override { msgBox(kOnlineNotAvailable); }
};

OnlineServices* gInstalled = nullptr;

}  // namespace

OnlineServices& onlineServices() {
  static NoOnline none;
  return gInstalled ? *gInstalled : none;
}

void setOnlineServices(OnlineServices* services) { gInstalled = services; }

}  // namespace brv
