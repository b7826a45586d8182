#pragma once

#include "support/fake_ftp_client.h"
#include "online/ftp_account.h"
#include "online/online_state.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

#include <gtest/gtest.h>

namespace brv::test {

// A temporary program folder with its cue-sheet folder, fresh online state, and every FTP
// window getting a scripted client that `script` sets up.
class OnlineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetOnlineState();
    QDir().mkpath(program.file(QStringLiteral("\\cuesheets")));
    onlineState().makeFtpClient = [this] {
      auto client = std::make_unique<FakeFtpClient>();
      if (script) script(*client);
      fake = client.get();
      ++clientsMade;
      return client;
    };
    onlineState().showSheet = [this](const QString& path) { sheetsShown.append(path); };
  }
  void TearDown() override {
    resetOnlineState();
    settle();
  }

  // Lets windows that were unloaded go.
  static void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  QString trace() const { return QString::fromLatin1(program.read(QStringLiteral("\\trace.log"))); }

  TempProgramFolder program;
  ScriptedMessageBoxes boxes;
  std::function<void(FakeFtpClient&)> script;
  FakeFtpClient* fake = nullptr;
  int clientsMade = 0;
  QStringList sheetsShown;
};

}  // namespace brv::test
