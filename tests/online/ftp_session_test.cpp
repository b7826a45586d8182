/*
 * Tests how the FTP account file is created, parsed and written, which names of a server folder
 * survive a listing, and how the progress box turns byte counts into a fraction. The account tests
 * work in the fixture's temporary program folder, where ftpAccountFile() and the program-relative
 * path \config\ftp.cfg lead to the same file. The listing test scripts a fake client of its own
 * and does not go through the fixture's client factory.
 */
#include "online/ftp_session.h"

#include "interfaces/file_store.h"
#include "online/ftp_account.h"
#include "online_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace brv {
namespace {

class FtpSessionTest : public test::OnlineFixture {};

// A named pipe in ftp.cfg's place gives the built-in account without waiting on it, and is
// left as it is and named in the trace.
TEST_F(FtpSessionTest, APipeInTheAccountFilesPlaceGivesTheBuiltInAccountAndIsLeftAlone) {
  const QString path = ftpAccountFile();
  // mkfifo does not create parent folders, so the config folder has to exist first.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Opening a pipe for reading blocks until a writer appears. A reader that opened the file before
  // looking at its kind would hang here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
  const FtpAccount account = readFtpAccount(path);
  EXPECT_EQ(account.host, defaultFtpAccount().host);
  EXPECT_EQ(pathKind(path), PathKind::Pipe);
  EXPECT_TRUE(trace().contains(QStringLiteral("ftp.cfg could not be read, the built-in account is used: "
                                              "Path/File access error: not an ordinary file but a named pipe: ") +
                               path));
}

TEST_F(FtpSessionTest, AMissingAccountFileIsWrittenWithTheDefaultsForTheUserAlone) {
  const FtpAccount account = readFtpAccount(ftpAccountFile());
  const FtpAccount defaults = defaultFtpAccount();
  EXPECT_EQ(account.host, defaults.host);
  EXPECT_EQ(account.port, 4321);
  EXPECT_EQ(account.userName, defaults.userName);
  EXPECT_EQ(account.password, defaults.password);
  ASSERT_TRUE(QFile::exists(ftpAccountFile()));
  // On Unix, Qt also reports the current user's own rights as ReadUser and WriteUser. With those
  // masked out, equality proves that group and others have no rights.
  EXPECT_EQ(
      QFile::permissions(ftpAccountFile()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
      QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(FtpSessionTest, TheAccountFileIsReadLineByLineOverTheDefaults) {
  struct Case {
    QByteArray file;
    QString host;
    int port;
    QString user;
    QString password;
  };
  const FtpAccount d = defaultFtpAccount();
  // The first value of Password keeps its leading space and its final "=", so a line is split at
  // its first "=" and not trimmed. In the last case 99999 is beyond the highest port, 65535, "abc"
  // is no number and "nonsense" has no "=", so the defaults stay.
  const Case cases[] = {
      {"Host=cues.example\r\nPort=2121\r\nUserName=caller\r\nPassword= two words=\r\n",
       QStringLiteral("cues.example"), 2121, QStringLiteral("caller"),
       QStringLiteral(" two words=")},
      {"Password=only\n", d.host, 4321, d.userName, QStringLiteral("only")},
      {"Port=99999\r\nport=abc\r\nnonsense\r\n", d.host, 4321, d.userName, d.password},
  };
  for (const Case& c : cases) {
    // The next file starts again from the defaults: the second case expects the default host, not
    // the first case's cues.example.
    program.write(QStringLiteral("\\config\\ftp.cfg"), c.file);
    const FtpAccount a = readFtpAccount(ftpAccountFile());
    EXPECT_EQ(a.host, c.host) << c.file.constData();
    EXPECT_EQ(a.port, c.port) << c.file.constData();
    EXPECT_EQ(a.userName, c.user) << c.file.constData();
    EXPECT_EQ(a.password, c.password) << c.file.constData();
  }
  FtpAccount written{QStringLiteral("h"), 21, QStringLiteral("u"), QStringLiteral("p")};
  ASSERT_TRUE(writeFtpAccount(ftpAccountFile(), written));
  EXPECT_EQ(program.read(QStringLiteral("\\config\\ftp.cfg")),
            QByteArray("Host=h\r\nPort=21\r\nUserName=u\r\nPassword=p\r\n"));
}

TEST_F(FtpSessionTest, AListingHandsOnEveryStorableNameInOrder) {
  FakeFtpClient client;
  // Names that are "." or ".." or contain a slash, a backslash or a colon are dropped. b.rtf stays
  // ahead of a.pdf, so the server's order is kept and not sorted.
  client.addFolder(QStringLiteral("/SD"), {{QStringLiteral("b.rtf"), ""},
                                           {QStringLiteral(".."), ""},
                                           {QStringLiteral("a.pdf"), ""},
                                           {QStringLiteral("../up.txt"), ""},
                                           {QStringLiteral("/abs.txt"), ""},
                                           {QStringLiteral("."), ""},
                                           {QStringLiteral("sub\\x.doc"), ""},
                                           {QStringLiteral("d:evil"), ""},
                                           {QStringLiteral("c.doc"), ""}});
  client.addFolder(QStringLiteral("/empty"), {});
  ASSERT_TRUE(client.connect());
  client.SetCurrDirectory(QStringLiteral("/SD"));
  client.GetDirectoryListing(QStringLiteral("*.*"));
  EXPECT_EQ(listingNames(client), (QStringList{QStringLiteral("b.rtf"), QStringLiteral("a.pdf"),
                                               QStringLiteral("c.doc")}));
  client.SetCurrDirectory(QStringLiteral("/empty"));
  client.GetDirectoryListing(QStringLiteral("*.*"));
  EXPECT_TRUE(listingNames(client).isEmpty()) << "a second listing replaces the first";
}

TEST_F(FtpSessionTest, TheProgressBarFillsCurrentOverTotal) {
  struct Case {
    qint64 current;
    qint64 total;
    double fraction;
  };
  FileProgressBox bar;
  // 1024 of 4096 gives 0.25. A total of 0 would divide by zero, so an empty file counts as full.
  for (const Case& c :
       {Case{0, 4096, 0.0}, Case{1024, 4096, 0.25}, Case{4096, 4096, 1.0}, Case{0, 0, 1.0}}) {
    bar.setProgress(c.current, c.total);
    EXPECT_DOUBLE_EQ(bar.fraction(), c.fraction) << c.current << "/" << c.total;
  }
  // Clearing differs from setProgress(0, 0): it shows 0.0, not 1.0.
  bar.clear();
  EXPECT_DOUBLE_EQ(bar.fraction(), 0.0);
}

}  // namespace
}  // namespace brv
