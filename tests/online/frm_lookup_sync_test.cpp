/*
 * Runs the lookup update against a scripted FTP client, and in the last test against a loopback
 * server, and checks which files change on disk. A run fetches the /lookup folder, puts Lookup.ptr
 * and Lookup.dat into the staging folder \Lookups and the other files into \CLab, then checks the
 * staged pair and copies it over the live \lookup.ptr and \lookup.dat. Index and records belong
 * together, so most tests break one step and expect the live index to stay as it was. The fixture
 * keeps the bytes of the old and the new pair for these comparisons.
 */
#include "online/frm_lookup_sync.h"

#include "ftp_server.h"
#include "library/library_test_support.h"
#include "online/ftp_account.h"
#include "online/online_downloads.h"
#include "online_fixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace brv {
namespace {

// Closes a run that got through the files, even one whose pair was not taken over; the reason then
// follows on the next line.
const QString kComplete = QStringLiteral("File update complete");

// Filled by position in lookupPair(), so the order of the fields matters: two strings swapped
// would still compile.
struct Entry {
  QString key, title, artistLast, comments, artistFirst, level, occasion;
  qint16 bpm = 0, type = 0;
};

// A lookup pair as the server holds it: the index and the records with their version stamps.
test::LookupFiles lookupPair(const QString& title, float ptrStamp = 3.5f, float datStamp = 3.5f) {
  // The title runs through both records ("New" and "New2"), which makes the old and the new pair
  // differ in their bytes. The second record leaves most texts empty.
  const QList<Entry> entries = {{QStringLiteral("RB 101"), title, QStringLiteral("Last"), QStringLiteral("c"),
                                 QStringLiteral("First"), QStringLiteral("Plus"), QString(), 128, 1},
                                {QStringLiteral("RB 102"), title + QLatin1Char('2'), QStringLiteral("Other"),
                                 QString(), QString(), QString(), QString(), 120, 0}};
  // The stamps are passed separately so that a test can make them disagree. The values used, 2.5,
  // 3.5 and 4.0, are exact in a float, so comparing them involves no rounding.
  return test::lookupFiles(entries, ptrStamp, datStamp);
}

// A function rather than a constant, so the path of the account file is asked for when a test
// needs it.
QString accountHint() {
  return QStringLiteral("\r\nThe server, user name and password are set in ") + ftpAccountFile() +
         QLatin1Char('.');
}

class LookupSyncTest : public test::OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    // The live pair carries the stamp 2.5 and the server's 3.5, so either one left in place can be
    // told from the other.
    const test::LookupFiles old = lookupPair(QStringLiteral("Old"), 2.5f, 2.5f);
    oldPtr = old.ptr;
    oldDat = old.dat;
    program.write(QStringLiteral("\\lookup.ptr"), oldPtr);
    program.write(QStringLiteral("\\lookup.dat"), oldDat);
    QDir().mkpath(program.file(QStringLiteral("\\Lookups")));
    QDir().mkpath(program.file(QStringLiteral("\\CLab")));
    setServerPair(lookupPair(QStringLiteral("New")));
  }

  // Also records the pair in newPtr and newDat, so the expected bytes follow what the server
  // offers. Call it before run().
  void setServerPair(const test::LookupFiles& pair) {
    newPtr = pair.ptr;
    newDat = pair.dat;
    // Captures the pair by value: the script runs later, when the caller's temporary is gone. The
    // lower-case lookup.ptr in the folder must not end up on top of the staged Lookup.ptr.
    script = [pair](FakeFtpClient& c) {
      c.addFolder(QStringLiteral("/lookup"), {{QStringLiteral("Lookup.ptr"), pair.ptr},
                                              {QStringLiteral("MS.pdf"), "mainstream list"},
                                              {QStringLiteral("Lookup.dat"), pair.dat},
                                              {QStringLiteral("lookup.ptr"), "lower case"}});
    };
  }

  QByteArray oldPtr, oldDat, newPtr, newDat;

  frmLookupSync* run() {
    updateDataLookup();
    return onlineState().lookupSync.data();
  }
};

// The cases fit one rule: the name without its last four characters is exactly "Lookup".
// Lookup1234 passes, Lookup.html leaves "Lookup." and fails, and "abc" is too short to leave
// anything.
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
  EXPECT_EQ(program.read(QStringLiteral("\\Lookups\\Lookup.ptr")), newPtr);
  EXPECT_EQ(program.read(QStringLiteral("\\Lookups\\Lookup.dat")), newDat);
  EXPECT_EQ(program.read(QStringLiteral("\\CLab\\MS.pdf")), QByteArray("mainstream list"));
  EXPECT_EQ(program.read(QStringLiteral("\\CLab\\lookup.ptr")), QByteArray("lower case"));
  // The same bytes as the staged copy, which stays in \Lookups after the live file is replaced.
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.ptr")), newPtr);
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.dat")), newDat);
  // Compared whole: after a success no further line follows.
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
  // The command does nothing while the window exists, so the closed one has to be destroyed before
  // run() can start a second update.
  settle();
  run();
  EXPECT_EQ(clientsMade, 2) << "after closing, the command runs the update again";
}

TEST_F(LookupSyncTest, AFailedDownloadKeepsTheLivePairAndGoesOnWithTheRest) {
  script = [old = script](FakeFtpClient& c) {
    old(c);
    c.failDownload(QStringLiteral("Lookup.dat"));
    // The two names differ in more than case: Lookup.dat belongs to the pair, while lookup.ptr is
    // the last file of the folder and goes to \CLab.
    c.failDownload(QStringLiteral("lookup.ptr"));
  };
  // Left over from an earlier run. The failed download must neither damage it nor let it pass for
  // the partner of the new index.
  program.write(QStringLiteral("\\Lookups\\Lookup.dat"), "staged last time");
  frmLookupSync* w = run();
  EXPECT_TRUE(w->statusText().startsWith(kComplete + QStringLiteral("\r\nThe lookup files were not updated: "
                                                                    "a download failed.")))
      << w->statusText().toStdString();
  EXPECT_EQ(program.read(QStringLiteral("\\Lookups\\Lookup.dat")), QByteArray("staged last time"));
  EXPECT_EQ(program.read(QStringLiteral("\\CLab\\MS.pdf")), QByteArray("mainstream list"));
  // An index of this run with records of another would not match: both stay as they were.
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.ptr")), oldPtr);
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.dat")), oldDat);
  EXPECT_DOUBLE_EQ(w->progressBox()->fraction(), 0.0) << "a cut download leaves no part-filled bar";
}

TEST_F(LookupSyncTest, ADownloadedPairThatDoesNotCheckOutStaysInTheStagingFolder) {
  struct Case {
    const char* what;
    QByteArray ptr, dat;
    const char* why;
  };
  const test::LookupFiles other = lookupPair(QStringLiteral("New"), 3.5f, 4.0f);
  const test::LookupFiles good = lookupPair(QStringLiteral("New"));
  // The first pair has stamps 3.5 and 4.0, the second an index short of its last 9 bytes, the
  // third just 6 bytes of records, too few for what the index points to.
  const Case cases[] = {
      {"stamps that differ", other.ptr, other.dat, "the files do not match versions"},
      {"an index cut short", good.ptr.left(good.ptr.size() - 9), good.dat, "the index is damaged"},
      {"an index past the records", good.ptr, good.dat.left(6), "the index points past the records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setServerPair({c.ptr, c.dat});
    frmLookupSync* w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->statusText().contains(QStringLiteral("The lookup files were not updated: ") +
                                         QString::fromLatin1(c.why)))
        << w->statusText().toStdString();
    EXPECT_TRUE(w->txtFTPStatus->toPlainText().contains(QStringLiteral("The lookup files in use are kept")));
    // Holds in each round, because no earlier round may have replaced the live pair either.
    EXPECT_EQ(program.read(QStringLiteral("\\lookup.ptr")), oldPtr);
    EXPECT_EQ(program.read(QStringLiteral("\\lookup.dat")), oldDat);
    EXPECT_EQ(program.read(QStringLiteral("\\Lookups\\Lookup.ptr")), c.ptr) << "left in the staging folder";
    EXPECT_EQ(program.read(QStringLiteral("\\Lookups\\Lookup.dat")), c.dat);
    // Closed and settled inside the loop, or the next run() would find this window still open and
    // fetch nothing.
    w->close();
    settle();
  }
}

TEST_F(LookupSyncTest, RecordsThatCannotBeReplacedKeepTheIndexInUseToo) {
  // Something in the way of the records (here a folder of their name): the index written
  // first must not be left paired with the old records.
  const QString dat = program.file(QStringLiteral("\\lookup.dat"));
  ASSERT_TRUE(QFile::remove(dat));
  // A folder with something in it can neither be written as a file nor taken away by a plain
  // remove, so replacing the records is bound to fail.
  ASSERT_TRUE(QDir().mkpath(dat + QStringLiteral("/in the way")));
  frmLookupSync* w = run();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->statusText().contains(QStringLiteral("the files in use could not be replaced"))) << w->statusText().toStdString();
  // The old index is back in place although the new one had passed the check and been written.
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.ptr")), oldPtr);
  EXPECT_EQ(program.read(QStringLiteral("\\Lookups\\Lookup.ptr")), newPtr) << "left in the staging folder";
}

TEST_F(LookupSyncTest, ARefusedConnectionChangesNothing) {
  script = [](FakeFtpClient& c) { c.setRefuseLogin(true); };
  frmLookupSync* w = run();
  EXPECT_EQ(w->statusText(),
            QStringLiteral("There was an error connecting to the online resource server. Please "
                           "make sure you are connected to the internet and try again.\r\n"
                           "The server refused the user name or password.") +
                accountHint());
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.ptr")), oldPtr);
  // Nothing is listed or fetched after the refusal, and the disconnect is not due until the window
  // closes.
  EXPECT_EQ(fake->calls(), QStringList{QStringLiteral("connect")});
}

TEST_F(LookupSyncTest, UpdatesFromALoopbackServerAndRefusesAWrongPassword) {
  test::LoopbackFtpServer server;
  server.put(QStringLiteral("/lookup/Lookup.ptr"), newPtr);
  server.put(QStringLiteral("/lookup/Lookup.dat"), newDat);
  server.put(QStringLiteral("/lookup/C1Def.pdf"), test::patternBytes(1200, 9));
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  onlineState().makeFtpClient = [] { return makeCurlFtpClient(); };

  // The server is right and just the password is wrong, so the refusal comes from a real login and
  // not from a failed connection.
  writeFtpAccount(ftpAccountFile(), FtpAccount{QStringLiteral("127.0.0.1"), server.port(),
                                               server.user(), QStringLiteral("wrong")});
  frmLookupSync* w = run();
  EXPECT_TRUE(w->statusText().startsWith(QStringLiteral("There was an error connecting")));
  EXPECT_TRUE(w->statusText().endsWith(QStringLiteral("\r\nThe server refused the user name or password.") +
                                       accountHint()))
      << w->statusText().toStdString();
  EXPECT_TRUE(w->txtFTPStatus->toPlainText().contains(QStringLiteral("refused the user name or password")));
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.dat")), oldDat);
  w->close();
  settle();

  // The account is read again for each run, so correcting the file and repeating the command is
  // enough.
  writeFtpAccount(ftpAccountFile(), FtpAccount{QStringLiteral("127.0.0.1"), server.port(),
                                               server.user(), server.password()});
  w = run();
  EXPECT_EQ(w->statusText(), kComplete);
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.ptr")), newPtr);
  EXPECT_EQ(program.read(QStringLiteral("\\lookup.dat")), newDat);
  EXPECT_EQ(program.read(QStringLiteral("\\CLab\\C1Def.pdf")), test::patternBytes(1200, 9));
  EXPECT_DOUBLE_EQ(w->progressBox()->fraction(), 1.0) << "the last file's bar stays full";
  // Checked after the run that logged in with the real password, when there was something to give
  // away.
  EXPECT_FALSE(trace().contains(server.password()));
}

}  // namespace
}  // namespace brv
