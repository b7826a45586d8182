/*
 * Drives the cue sheet download window through its widgets and checks what it shows, what it asks
 * of the FTP client and what lands in the \cuesheets folder. Each test sets up the server side
 * first, usually through the script that fills a FakeFtpClient, then opens the window, which
 * connects and lists before open() returns. Clicks then select entries and start downloads, and
 * the status text, the recorded client calls and the files on disk are compared. Windows are
 * reached through onlineState(), and a closed one is gone from there once settle() has run. The
 * last test swaps the fake for the curl client and a loopback server.
 */
#include "online/frm_ftp_filelist.h"
#include "online/ftp_account.h"

#include "ftp_server.h"
#include "online/frm_cue_sheet_library.h"
#include "online/online_downloads.h"
#include "online_fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>

namespace brv {
namespace {

using File = FakeFtpClient::File;

// The status text begins with this line when the login succeeds; after a refusal the error text
// stands there in its place.
const QString kConnecting = QStringLiteral("The program is connecting to the internet\r\n");

class FtpFileListTest : public test::OnlineFixture {
 protected:
  // The script is just stored here and runs later on a client, so a test can still replace or wrap
  // it as long as it does so before open().
  void SetUp() override {
    OnlineFixture::SetUp();
    // Two entries are traps: ".." in /label and a name with "../" in /SD. Each of these folders
    // therefore reports 3 files while its list shows 2.
    script = [](FakeFtpClient& c) {
      c.addFolder(QStringLiteral("/label"), {{QStringLiteral("ESP-101.rtf"), "label one"},
                                             {QStringLiteral(".."), ""},
                                             {QStringLiteral("ESP-102.rtf"), "label two"}});
      c.addFolder(QStringLiteral("/SD"), {{QStringLiteral("Hash.pdf"), "square"},
                                          {QStringLiteral("../../etc/passwd"), "x"},
                                          {QStringLiteral("Patter.doc"), "patter"}});
      c.addFolder(QStringLiteral("/RD"), {{QStringLiteral("Waltz.doc"), "round"}});
    };
  }

  // Gives back the window held in the shared state, or null when there is none. The test does not
  // own it, and the pointer is dead once the window was closed and settle() has run.
  frmFTPfilelist* open() {
    showDownloadCueSheets();
    return onlineState().ftpFileList.data();
  }

  // Row order is kept and nothing is sorted, so comparing the result also checks the order of the
  // list.
  static QStringList names(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out.append(list->item(i)->text());
    return out;
  }
  // The name must be in the list, because first() needs a match. Selecting through the item needs
  // no click, so it also works for a list whose tab is not in front.
  static void select(QListWidget* list, const QString& name) {
    list->findItems(name, Qt::MatchExactly).first()->setSelected(true);
  }
  // Adds up the three lists whatever tab is shown, since a download takes its files from all of
  // them.
  static int selectedCount(frmFTPfilelist* w) {
    return static_cast<int>(w->lstLabel->selectedItems().size() + w->lstSD->selectedItems().size() +
                            w->lstRD->selectedItems().size());
  }
};

TEST_F(FtpFileListTest, LoadConnectsWithTheAccountAndListsTheThreeFolders) {
  // Must be written before open(), which already connects with it. Port 4321 is not the usual FTP
  // port 21, so a port that was ignored would show.
  writeFtpAccount(ftpAccountFile(), FtpAccount{QStringLiteral("cues.example"), 4321,
                                               QStringLiteral("caller"), QStringLiteral("pw-42")});
  frmFTPfilelist* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Brevanto Online Cue Sheets"));
  // It opens whole, in the middle of its screen.
  const QRect room = w->screen()->availableGeometry();
  // The frame is compared, not the client area, so the title bar has to be on the screen as well.
  EXPECT_TRUE(room.contains(w->frameGeometry()));
  // The length is the sideways and the vertical offset added together: 1 and 1 pass, 2 and 1 do
  // not. The slack takes up the rounding when odd sizes are halved.
  EXPECT_LE((w->frameGeometry().center() - room.center()).manhattanLength(), 2);
  const FtpConnectionSettings& s = fake->lastSettings();
  EXPECT_EQ(s.Host, QStringLiteral("cues.example"));
  EXPECT_EQ(s.UserName, QStringLiteral("caller"));
  EXPECT_EQ(s.Password, QStringLiteral("pw-42"));
  EXPECT_EQ(s.InitDir, QStringLiteral("/label"));
  EXPECT_EQ(s.FTPPort, 4321);
  EXPECT_TRUE(s.Passive);
  EXPECT_EQ(s.FTPReceiveBufferSize, 1024);
  EXPECT_EQ(s.TransferType, FtpTransferType::Binary);

  // Counts are the server's; ".." and a name that would leave the folder are not offered.
  EXPECT_EQ(w->statusText(),
            kConnecting + QStringLiteral("Retrieving Label files\r\n3 Label files found\r\n"
                                         "Retreiving SD files\r\n3 SD files found\r\n"
                                         "Retreiving RD files\r\n1 RD files found\r\n"
                                         "File list complete"));
  EXPECT_EQ(names(w->lstLabel),
            (QStringList{QStringLiteral("ESP-101.rtf"), QStringLiteral("ESP-102.rtf")}));
  EXPECT_EQ(names(w->lstSD),
            (QStringList{QStringLiteral("Hash.pdf"), QStringLiteral("Patter.doc")}));
  EXPECT_EQ(names(w->lstRD), QStringList{QStringLiteral("Waltz.doc")});
  // The listing call names no folder, so the folder has to be set before each one. Swapping the
  // two steps would list the folder before it.
  EXPECT_EQ(fake->calls().mid(0, 5),
            (QStringList{QStringLiteral("connect"), QStringLiteral("SetCurrDirectory /label"),
                         QStringLiteral("GetDirectoryListing *.*"),
                         QStringLiteral("SetCurrDirectory /SD"),
                         QStringLiteral("GetDirectoryListing *.*")}));
  EXPECT_FALSE(w->picLoading->isVisible());
  EXPECT_TRUE(w->lstLabel->isVisible());
  EXPECT_FALSE(w->lstSD->isVisible());
  EXPECT_EQ(w->cmdSelectAll->text(), QStringLiteral("Select All 'Label'"));
  EXPECT_EQ(w->cmdClear->text(), QStringLiteral("Clear 'Label'"));
  EXPECT_TRUE(trace().contains(QStringLiteral("Connect to FTP")));
  EXPECT_TRUE(trace().contains(QStringLiteral("File list complete")));
  // The two checks above show that the trace was written, so this one cannot pass just because the
  // trace is empty.
  EXPECT_FALSE(trace().contains(QStringLiteral("pw-42")));
}

TEST_F(FtpFileListTest, ARefusedConnectionSaysSoAndStillDisconnectsOnClose) {
  // Replaces the script instead of wrapping it: without a login no folder is ever listed.
  script = [](FakeFtpClient& c) { c.setRefuseLogin(true); };
  frmFTPfilelist* w = open();
  EXPECT_EQ(w->statusText(),
            QStringLiteral("There was an error connecting to the online Cue Sheet server. Please "
                           "make sure you are connected to the internet and try again.\r\n"
                           "The server refused the user name or password.\r\n"
                           "The server, user name and password are set in ") +
                ftpAccountFile() + QLatin1Char('.'));
  // The picture goes away when a listing completes; here none does, so it stays and just loses its
  // text.
  EXPECT_TRUE(w->picLoading->isVisible());
  EXPECT_TRUE(w->picLoading->text().isEmpty());
  EXPECT_EQ(w->lstLabel->count() + w->lstSD->count() + w->lstRD->count(), 0);
  // The pointer is copied before the close and read before settle(): the disconnect has to be on
  // record as soon as the window closes, not when it is destroyed later.
  FakeFtpClient* client = fake;
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  EXPECT_EQ(client->calls().last(), QStringLiteral("Disconnect"));
  settle();
  EXPECT_TRUE(onlineState().ftpFileList.isNull());
}

TEST_F(FtpFileListTest, TabsChooseTheListThatSelectAllAndClearActOn) {
  frmFTPfilelist* w = open();
  // Tab 0 is Label, 1 is SD and 2 is RD. The click goes to the middle of the tab's rectangle, as a
  // user's would.
  QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(1).center());
  EXPECT_TRUE(w->lstSD->isVisible());
  EXPECT_FALSE(w->lstLabel->isVisible());
  EXPECT_EQ(w->cmdSelectAll->text(), QStringLiteral("Select All 'SD'"));
  EXPECT_EQ(w->cmdClear->text(), QStringLiteral("Clear 'SD'"));
  EXPECT_EQ(w->TabStrip1->tabToolTip(1), QStringLiteral("Square Dance By Title"));
  // With SD in front its two entries are selected and the hidden Label list stays untouched.
  QTest::mouseClick(w->cmdSelectAll, Qt::LeftButton);
  EXPECT_EQ(w->lstSD->selectedItems().size(), 2);
  EXPECT_EQ(w->lstLabel->selectedItems().size(), 0);

  // A click in a list picks one more entry without dropping the others.
  QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(2).center());
  EXPECT_EQ(w->cmdClear->text(), QStringLiteral("Clear 'RD'"));
  QListWidget* rd = w->lstRD;
  // Item views take mouse events on their viewport, and visualItemRect() answers in viewport
  // coordinates; a click sent to the list itself would miss the row.
  QTest::mouseClick(rd->viewport(), Qt::LeftButton, {}, rd->visualItemRect(rd->item(0)).center());
  EXPECT_TRUE(rd->item(0)->isSelected());
  EXPECT_EQ(w->lstSD->selectedItems().size(), 2);
  QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(1).center());
  // The RD entry is still selected at this point, so Clear has something in another list that it
  // must leave alone.
  QTest::mouseClick(w->cmdClear, Qt::LeftButton);
  EXPECT_EQ(w->lstSD->selectedItems().size(), 0);
  EXPECT_TRUE(rd->item(0)->isSelected());
}

TEST_F(FtpFileListTest, DownloadGoesRoundThenSquareThenLabelSkippingWhatIsThere) {
  program.write(QStringLiteral("\\cuesheets\\hash.PDF"), "mine");  // the same name in other case
  // The capture copies the script before the assignment. Calling the member itself from inside the
  // lambda would run the new script again, without end.
  script = [old = script](FakeFtpClient& c) {
    old(c);
    c.failDownload(QStringLiteral("ESP-102.rtf"));
  };
  frmFTPfilelist* w = open();
  // Picked in the order label, SD, RD, the reverse of the download, so the order checked below
  // cannot come from the order of selection.
  select(w->lstLabel, QStringLiteral("ESP-101.rtf"));
  select(w->lstLabel, QStringLiteral("ESP-102.rtf"));
  select(w->lstSD, QStringLiteral("Hash.pdf"));
  select(w->lstSD, QStringLiteral("Patter.doc"));
  select(w->lstRD, QStringLiteral("Waltz.doc"));
  // The five files are numbered across the folders: Waltz.doc is 1, Hash.pdf 2, Patter.doc 3,
  // ESP-101.rtf 4 and ESP-102.rtf 5. The skipped file uses up its number, so the next line says 3
  // of 5.
  QTest::mouseClick(w->cmdDownload, Qt::LeftButton);

  // The skip line replaces what came before it.
  EXPECT_EQ(w->statusText(),
            QStringLiteral("SKIPPING Hash.pdf- File already exists in destination.\r\n"
                           "Downloading file - Patter.doc (3 of 5)\r\n"
                           "Downloading file - ESP-101.rtf (4 of 5)\r\n"
                           "Downloading file - ESP-102.rtf (5 of 5)\r\n"
                           "Error Downloading file - ESP-102.rtf\r\n"
                           "Download Incomplete: 1 of 5 files could not be downloaded\r\n"));
  EXPECT_EQ(program.read(QStringLiteral("\\cuesheets\\Waltz.doc")), QByteArray("round"));
  EXPECT_EQ(program.read(QStringLiteral("\\cuesheets\\Patter.doc")), QByteArray("patter"));
  EXPECT_EQ(program.read(QStringLiteral("\\cuesheets\\ESP-101.rtf")), QByteArray("label one"));
  // Still the bytes written at the start, under their old spelling: an existing file is not
  // overwritten.
  EXPECT_EQ(program.read(QStringLiteral("\\cuesheets\\hash.PDF")), QByteArray("mine"));
  // The failed transfer leaves no empty or partial file behind, which the next download would skip
  // as already there.
  EXPECT_FALSE(program.exists(QStringLiteral("\\cuesheets\\ESP-102.rtf")));
  EXPECT_EQ(selectedCount(w), 0) << "every processed entry is deselected, failed ones too";
  const QStringList calls = fake->calls();
  const auto at = [&](const QString& call) { return calls.indexOf(call); };
  // The download sets the folder as /rd in lower case, while the listing used /RD. The search
  // minds the case, so this finds the step that belongs to the download.
  EXPECT_LT(at(QStringLiteral("SetCurrDirectory /rd")),
            at(QStringLiteral("GetFileProgress Waltz.doc")));
  EXPECT_LT(at(QStringLiteral("GetFileProgress Waltz.doc")),
            at(QStringLiteral("GetFileProgress Patter.doc")));
  EXPECT_LT(at(QStringLiteral("SetCurrDirectory /label")),
            at(QStringLiteral("GetFileProgress ESP-101.rtf")));
  // The skip is decided on the local folder alone, before the server is asked for the file.
  EXPECT_EQ(calls.filter(QStringLiteral("Hash.pdf")).size(), 0);
  // The status text just names the file that failed; the number and the reason go to the trace.
  EXPECT_TRUE(trace().contains(QStringLiteral("56|The connection to the server was lost")));
}

TEST_F(FtpFileListTest, AFailedFileIsToldAtTheEndEvenWhenASkipLineDroppedItsError) {
  // This file causes the skip line, which wipes the error line of Waltz.doc. The closing line
  // still says 1 of 2, so the failures have to be counted apart from the text.
  program.write(QStringLiteral("\\cuesheets\\Hash.pdf"), "mine");
  script = [old = script](FakeFtpClient& c) {
    old(c);
    c.failDownload(QStringLiteral("Waltz.doc"));
  };
  frmFTPfilelist* w = open();
  select(w->lstRD, QStringLiteral("Waltz.doc"));  // round dances first: fails, then the skip
  select(w->lstSD, QStringLiteral("Hash.pdf"));
  QTest::mouseClick(w->cmdDownload, Qt::LeftButton);
  EXPECT_EQ(w->statusText(), QStringLiteral("SKIPPING Hash.pdf- File already exists in destination.\r\n"
                                            "Download Incomplete: 1 of 2 files could not be downloaded\r\n"));
}

TEST_F(FtpFileListTest, NothingSelectedDownloadsNothing) {
  frmFTPfilelist* w = open();
  const int callsBefore = static_cast<int>(fake->calls().size());
  QTest::mouseClick(w->cmdDownload, Qt::LeftButton);
  // The text of the connection and the listing is gone: a download starts the status afresh.
  EXPECT_EQ(w->statusText(), QStringLiteral("Downloading selected files\r\nDownload Complete\r\n"));
  // Not even a change of folder is sent when there is nothing to fetch.
  EXPECT_EQ(fake->calls().size(), callsBefore);
}

TEST_F(FtpFileListTest, TheStatusTextIsCutToItsLastThousandCharactersPastTenThousand) {
  struct Case {
    int before;
    int line;
    int expected;
  };
  // 9990 + 10 is exactly 10000 and stays whole; 9990 + 11 is 10001 and is cut to 1000; 500 + 20 is
  // far below the limit and gives 520.
  for (const Case& c : {Case{9990, 10, 10000}, Case{9990, 11, 1000}, Case{500, 20, 520}}) {
    const QString before(c.before, QLatin1Char('a'));
    // One z after line - 1 letters b makes the length exact and marks the end, so a cut that kept
    // the front part would be noticed.
    const QString line = QString(c.line - 1, QLatin1Char('b')) + QLatin1Char('z');
    const QString after = appendBounded(before, line);
    EXPECT_EQ(after.size(), c.expected) << c.before << "+" << c.line;
    EXPECT_TRUE(after.endsWith(QLatin1Char('z')));
  }
}

TEST_F(FtpFileListTest, ViewDownloadedFilesHandsOverAndComesBackAsItWas) {
  program.write(QStringLiteral("\\cuesheets\\Old.rtf"), "old");
  frmFTPfilelist* w = open();
  select(w->lstSD, QStringLiteral("Patter.doc"));
  // The window is hidden, not closed: its connection, lists and selection have to survive until
  // the menu command shows it again.
  QTest::mouseClick(w->Command2, Qt::LeftButton);
  EXPECT_FALSE(w->isVisible());
  ASSERT_FALSE(onlineState().cueSheetLibrary.isNull());
  EXPECT_TRUE(onlineState().cueSheetLibrary->isVisible());
  EXPECT_EQ(onlineState().cueSheetLibrary->rowNames(), QStringList{QStringLiteral("Old.rtf")});

  showDownloadCueSheets();
  EXPECT_EQ(onlineState().ftpFileList.data(), w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(clientsMade, 1) << "no new connection";
  // Row 1 is Patter.doc, since the name between it and Hash.pdf was not offered. It was selected
  // before the window was hidden.
  EXPECT_TRUE(w->lstSD->item(1)->isSelected());

  // With the library open, a download lists it anew.
  QTest::mouseClick(w->cmdDownload, Qt::LeftButton);
  QStringList rows = onlineState().cueSheetLibrary->rowNames();
  // Sorted because the order of the library's rows is not the point here, just that the new file
  // is among them.
  rows.sort();
  EXPECT_EQ(rows, (QStringList{QStringLiteral("Old.rtf"), QStringLiteral("Patter.doc")}));
}

// A minimised window is restored by the menu command, not left an icon.
TEST_F(FtpFileListTest, TheMenuBringsBackAMinimisedWindowOverTheSameConnection) {
  frmFTPfilelist* w = open();
  w->showMinimized();
  // Without this the test could pass on a platform that ignores showMinimized().
  ASSERT_TRUE(w->isMinimized());
  showDownloadCueSheets();
  EXPECT_EQ(onlineState().ftpFileList.data(), w);
  EXPECT_FALSE(w->isMinimized());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(clientsMade, 1) << "no new connection";
}

TEST_F(FtpFileListTest, ClosingDuringADownloadStopsItAndTheWindowGoesAfterwards) {
  script = [old = script](FakeFtpClient& c) {
    old(c);
    c.addFolder(QStringLiteral("/RD"), {{QStringLiteral("Long.doc"), QByteArray(5000, 'x')},
                                        {QStringLiteral("Next.doc"), "next"}});
  };
  frmFTPfilelist* w = open();
  // Turns null when the window is destroyed, which a plain pointer could not tell.
  QPointer<frmFTPfilelist> alive(w);
  select(w->lstRD, QStringLiteral("Long.doc"));
  select(w->lstRD, QStringLiteral("Next.doc"));
  // The close arrives from inside the download that the click started. The window must not be
  // destroyed on the spot, because the code still to return belongs to it; it goes once settle()
  // has run.
  fake->setDuringTransfer([w, this] {
    fake->setDuringTransfer(nullptr);
    w->close();  // the close box while the file is arriving
  });
  QTest::mouseClick(w->cmdDownload, Qt::LeftButton);
  // The download stops at the file in progress and does not begin the next one.
  EXPECT_FALSE(program.exists(QStringLiteral("\\cuesheets\\Next.doc")));
  settle();
  EXPECT_TRUE(alive.isNull());
}

// The whole road against a real server: the listing and every selected file arrive.
TEST_F(FtpFileListTest, DownloadsFromALoopbackServerIntoTheCueSheetFolder) {
  // Sizes around the receive buffer of 1024: 2500 is two full blocks and 452 bytes, 4100 is four
  // and 4 bytes, 10 is less than one. Different seeds would show up files that were mixed up.
  test::LoopbackFtpServer server;
  server.put(QStringLiteral("/label/ESP-101.rtf"), test::patternBytes(2500, 1));
  server.put(QStringLiteral("/SD/Hash.pdf"), test::patternBytes(4100, 2));
  server.put(QStringLiteral("/RD/Waltz.doc"), test::patternBytes(10, 3));
  // Must come before the account is written, because the server picks its port while starting and
  // port() is 0 until then.
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  writeFtpAccount(ftpAccountFile(), FtpAccount{QStringLiteral("127.0.0.1"), server.port(),
                                               server.user(), server.password()});
  // Has to be set before open(), which makes the client. The recorded calls of the fake are of no
  // use from here on.
  onlineState().makeFtpClient = [] { return makeCurlFtpClient(); };
  frmFTPfilelist* w = open();
  ASSERT_TRUE(w->statusText().endsWith(QStringLiteral("File list complete")))
      << w->statusText().toStdString();
  // Select All acts on the tab in front, so each tab is brought forward in turn. The selections
  // add up to 3.
  for (int tab = 0; tab < 3; ++tab) {
    QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(tab).center());
    QTest::mouseClick(w->cmdSelectAll, Qt::LeftButton);
  }
  EXPECT_EQ(selectedCount(w), 3);
  QTest::mouseClick(w->cmdDownload, Qt::LeftButton);
  EXPECT_TRUE(w->statusText().endsWith(QStringLiteral("Download Complete\r\n")));
  EXPECT_FALSE(w->statusText().contains(QStringLiteral("Error")));
  EXPECT_EQ(program.read(QStringLiteral("\\cuesheets\\ESP-101.rtf")), test::patternBytes(2500, 1));
  EXPECT_EQ(program.read(QStringLiteral("\\cuesheets\\Hash.pdf")), test::patternBytes(4100, 2));
  EXPECT_EQ(program.read(QStringLiteral("\\cuesheets\\Waltz.doc")), test::patternBytes(10, 3));
  // Exactly the three files, so no temporary or stray one is left beside them.
  EXPECT_EQ(QDir(program.file(QStringLiteral("\\cuesheets"))).entryList(QDir::Files).size(), 3);
  EXPECT_EQ(w->progressBox()->fraction(), 0.0) << "a successful download empties the bar";
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  settle();
  EXPECT_TRUE(onlineState().ftpFileList.isNull());
}

}  // namespace
}  // namespace brv
