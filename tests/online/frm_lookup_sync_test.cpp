#include "online/frm_lookup_sync.h"

#include "ftp_server.h"
#include "online/online_downloads.h"
#include "online_fixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace brv {
namespace {

const QString kComplete = QStringLiteral("File update complete");

class LookupSyncTest : public test::OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    program.write(QStringLiteral("\\lookup.ptr"), "old index");
    program.write(QStringLiteral("\\lookup.dat"), "old records");
    QDir().mkpath(program.file(QStringLiteral("\\Lookups")));
    QDir().mkpath(program.file(QStringLiteral("\\CLab")));
    script = [](FakeFtpClient& c) {
      c.addFolder(QStringLiteral("/lookup"), {{QStringLiteral("Lookup.ptr"), "new index"},
                                              {QStringLiteral("MS.pdf"), "mainstream list"},
                                              {QStringLiteral("Lookup.dat"), "new records"},
                                              {QStringLiteral("lookup.ptr"), "lower case"}});
    };
  }

  frmLookupSync* run() {
    updateDataLookup();
    return onlineState().lookupSync.data();
  }
};

TEST_F(LookupSyncTest, TheFolderOfAFileFollowsItsExactName) {
  struct Case {
    const char* name;
    const char* folder;
  };
  for (const Case& c : {Case{"Lookup.ptr", "\\Lookups\\"}, Case{"Lookup.dat", "\\Lookups\\"},
                        Case{"Lookup1234", "\\Lookups\\"}, Case{"lookup.ptr", "\\CLAB\\"},
                        Case{"LOOKUP.DAT", "\\CLAB\\"}, Case{"Lookup.html", "\\CLAB\\"},
                        Case{"DefPlus.pdf", "\\CLAB\\"}, Case{".pdf", "\\CLAB\\"},
                        Case{"abc", "\\CLAB\\"}, Case{"Lookup", "\\CLAB\\"}}) {
    EXPECT_EQ(LookupSyncFolder(QString::fromLatin1(c.name)), QString::fromLatin1(c.folder))
        << c.name;
  }
}

TEST_F(LookupSyncTest, StagesTheLookupFilesStoresTheRestAndReplacesTheLiveOnes) {
  frmLookupSync* w = run();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Update Data Lookup Callerlab Files"));
  EXPECT_EQ(fake->lastSettings().InitDir, QStringLiteral("/lookup"));
  EXPECT_EQ(program.read(QStringLiteral("\\Lookups\\Lookup.ptr")), QByteArray("new index"));
  EXPECT_EQ(program.read(QStringLiteral("\\Lookups\\Lookup.dat")), QByteArray("new records"));
  EXPECT_EQ(program.read(QStringLiteral("\\CLab\\MS.pdf")), QByteArray("mainstream list"));
  EXPECT_EQ(program.read(QStringLiteral("\\CLab\\lookup.ptr")), QByteArray("lower case"));
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.ptr")), QByteArray("new index"));
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.dat")), QByteArray("new records"));
  EXPECT_EQ(w->statusText(), kComplete);
  EXPECT_TRUE(trace().contains(QStringLiteral("Connect to FTP")));
  EXPECT_TRUE(trace().contains(kComplete));

  // Choosing the command again while the window is open does nothing; "Cancel" neither.
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  updateDataLookup();
  EXPECT_EQ(clientsMade, 1);
  EXPECT_EQ(onlineState().lookupSync.data(), w);
  FakeFtpClient* client = fake;
  w->close();
  EXPECT_EQ(client->calls().last(), QStringLiteral("Disconnect"));
  settle();
  run();
  EXPECT_EQ(clientsMade, 2) << "after closing, the command runs the update again";
}

TEST_F(LookupSyncTest, AFailedDownloadKeepsTheLivePairAndGoesOnWithTheRest) {
  script = [old = script](FakeFtpClient& c) {
    old(c);
    c.failDownload(QStringLiteral("Lookup.dat"));
  };
  program.write(QStringLiteral("\\Lookups\\Lookup.dat"), "staged last time");
  frmLookupSync* w = run();
  EXPECT_EQ(w->statusText(), kComplete);
  EXPECT_EQ(program.read(QStringLiteral("\\Lookups\\Lookup.dat")), QByteArray("staged last time"));
  EXPECT_EQ(program.read(QStringLiteral("\\CLab\\lookup.ptr")), QByteArray("lower case"));
  // An index of this run with records of another would not match: both stay as they were.
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.ptr")), QByteArray("old index"));
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.dat")), QByteArray("old records"));
}

TEST_F(LookupSyncTest, ARefusedConnectionChangesNothing) {
  script = [](FakeFtpClient& c) { c.setRefuseLogin(true); };
  frmLookupSync* w = run();
  EXPECT_EQ(w->statusText(),
            QStringLiteral("There was an error connecting to the online resource server. Please "
                           "make sure you are connected to the internet and try again.\r\n"
                           "The server refused the user name or password."));
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.ptr")), QByteArray("old index"));
  EXPECT_EQ(fake->calls(), QStringList{QStringLiteral("connect")});
}

TEST_F(LookupSyncTest, UpdatesFromALoopbackServerAndRefusesAWrongPassword) {
  test::LoopbackFtpServer server;
  server.put(QStringLiteral("/lookup/Lookup.ptr"), test::patternBytes(3000, 7));
  server.put(QStringLiteral("/lookup/Lookup.dat"), test::patternBytes(9000, 8));
  server.put(QStringLiteral("/lookup/C1Def.pdf"), test::patternBytes(1200, 9));
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  onlineState().makeFtpClient = [] { return makeCurlFtpClient(); };

  writeFtpAccount(ftpAccountFile(), FtpAccount{QStringLiteral("127.0.0.1"), server.port(),
                                               server.user(), QStringLiteral("wrong")});
  frmLookupSync* w = run();
  EXPECT_TRUE(w->statusText().startsWith(QStringLiteral("There was an error connecting")));
  EXPECT_TRUE(w->statusText().endsWith(QStringLiteral("\r\nThe server refused the user name or password.")))
      << w->statusText().toStdString();
  EXPECT_TRUE(w->txtFTPStatus->toPlainText().contains(QStringLiteral("refused the user name or password")));
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.dat")), QByteArray("old records"));
  w->close();
  settle();

  writeFtpAccount(ftpAccountFile(), FtpAccount{QStringLiteral("127.0.0.1"), server.port(),
                                               server.user(), server.password()});
  w = run();
  EXPECT_EQ(w->statusText(), kComplete);
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.ptr")), test::patternBytes(3000, 7));
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.dat")), test::patternBytes(9000, 8));
  EXPECT_EQ(program.read(QStringLiteral("\\CLab\\C1Def.pdf")), test::patternBytes(1200, 9));
  EXPECT_DOUBLE_EQ(w->progressBox()->fraction(), 1.0) << "the last file's bar stays full";
  EXPECT_FALSE(trace().contains(server.password()));
}

}  // namespace
}  // namespace brv
