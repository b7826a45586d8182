// The libcurl client against a real FTP server on loopback.
#include "ftp_server.h"
#include "interfaces/ftp/ftp_client.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace brv {
namespace {

using test::LoopbackFtpServer;
using test::patternBytes;

struct Recorded {
  QList<std::pair<qint64, qint64>> progress;
  QStringList errors;
  int successes = 0;
  QStringList order;  // "progress", "success", "error"
};

// The threads this process runs just now.
int threadCount() {
  return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

class CurlFtpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.put(QStringLiteral("/label/ESP-101.rtf"), patternBytes(3000, 1));
    server.put(QStringLiteral("/SD/Hash.pdf"), patternBytes(5000, 2));
    server.put(QStringLiteral("/SD/Empty.txt"), QByteArray());
    server.mkdir(QStringLiteral("/SD/Older"));
    server.put(QStringLiteral("/RD/Waltz.doc"), patternBytes(1500, 3));
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    client = makeCurlFtpClient();
    FtpEvents events;
    events.TransferProgress = [this](qint64 current, qint64 total) {
      seen.progress.append({current, total});
      seen.order.append(QStringLiteral("progress"));
      const std::function<void()> hook = onProgress;  // it may clear itself
      if (hook) hook();
    };
    events.FTPError = [this](qint32, const QString& description) {
      seen.errors.append(description);
      seen.order.append(QStringLiteral("error"));
    };
    events.GetPutSuccess = [this] {
      ++seen.successes;
      seen.order.append(QStringLiteral("success"));
    };
    client->setEvents(events);
    client->setSettings(settings(server.password()));
  }

  FtpConnectionSettings settings(const QString& password) const {
    FtpConnectionSettings s;
    s.Host = QStringLiteral("127.0.0.1");
    s.FTPPort = server.port();
    s.UserName = server.user();
    s.Password = password;
    s.InitDir = QStringLiteral("/label");
    s.connectTimeoutSeconds = 60;
    s.stallTimeoutSeconds = 60;
    return s;
  }

  // A big file in "/SD" on a connection slowed down to the rate, current folder "/SD".
  void connectSlow(int size, int seed, qint64 bytesPerSecond) {
    server.put(QStringLiteral("/SD/Big.pdf"), patternBytes(size, seed));
    FtpConnectionSettings slow = settings(server.password());
    slow.maxReceiveBytesPerSecond = bytesPerSecond;
    client->setSettings(slow);
    ASSERT_TRUE(client->connect()) << seen.errors.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(client->SetCurrDirectory(QStringLiteral("/SD")));
  }

  QStringList listed() const {
    QStringList names;
    for (int k = 1; k <= client->Directory().Count(); ++k)
      names.append(client->Directory().Item(k).FileName);
    return names;
  }

  QByteArray local(const QString& name) const {
    QFile file(target.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  LoopbackFtpServer server;
  std::unique_ptr<FtpClient> client;
  Recorded seen;
  std::function<void()> onProgress;
  QTemporaryDir target;
};

TEST_F(CurlFtpClientTest, ListsTheFilesOfEachFolderAndAnswersFoldersInAnyCase) {
  ASSERT_TRUE(client->connect());
  ASSERT_TRUE(client->SetCurrDirectory(client->InitDir()));
  client->GetDirectoryListing(QStringLiteral("*.*"));
  EXPECT_EQ(listed(), QStringList{QStringLiteral("ESP-101.rtf")});

  // The cue-sheet window lists "/SD" and downloads from "/sd".
  ASSERT_TRUE(client->SetCurrDirectory(QStringLiteral("/sd")));
  client->GetDirectoryListing(QStringLiteral("*.*"));
  QStringList names = listed();
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Empty.txt"), QStringLiteral("Hash.pdf")}))
      << "subfolders are not files";
  EXPECT_EQ(client->Directory().Item(0).FileName, QStringLiteral(".."));
  EXPECT_EQ(client->Directory().Item(3).FileName, QStringLiteral(".."));

  // A folder that is not there keeps the current one, and a second listing replaces the first.
  EXPECT_FALSE(client->SetCurrDirectory(QStringLiteral("/nowhere")));
  EXPECT_EQ(seen.errors.size(), 1);
  ASSERT_TRUE(client->SetCurrDirectory(QStringLiteral("/RD")));
  client->GetDirectoryListing(QStringLiteral("*.*"));
  EXPECT_EQ(listed(), QStringList{QStringLiteral("Waltz.doc")});
  EXPECT_TRUE(client->Disconnect());
  EXPECT_TRUE(client->Disconnect()) << "a second disconnect is harmless";
}

TEST_F(CurlFtpClientTest, DownloadsByteForByteWithProgressBeforeSuccess) {
  ASSERT_TRUE(client->connect());
  ASSERT_TRUE(client->SetCurrDirectory(QStringLiteral("/SD")));
  ASSERT_TRUE(client->GetFileProgress(target.filePath(QStringLiteral("Hash.pdf")),
                                      QStringLiteral("Hash.pdf")));
  EXPECT_EQ(local(QStringLiteral("Hash.pdf")), patternBytes(5000, 2));
  ASSERT_GE(seen.progress.size(), 2);
  qint64 previous = 0;
  for (const auto& [current, total] : seen.progress) {
    EXPECT_EQ(total, 5000);
    EXPECT_GE(current, previous);
    EXPECT_LE(current - previous, 1024) << "one event per block of 1024 bytes";
    previous = current;
  }
  EXPECT_EQ(seen.progress.last(), std::make_pair(qint64(5000), qint64(5000)));
  EXPECT_EQ(seen.order.last(), QStringLiteral("success"));
  EXPECT_EQ(seen.successes, 1);

  // An existing local file is replaced; an empty remote file makes an empty local one.
  ASSERT_TRUE(client->SetCurrDirectory(QStringLiteral("/label")));
  QFile old(target.filePath(QStringLiteral("ESP-101.rtf")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old sheet");
  old.close();
  ASSERT_TRUE(client->GetFileProgress(old.fileName(), QStringLiteral("ESP-101.rtf")));
  EXPECT_EQ(local(QStringLiteral("ESP-101.rtf")), patternBytes(3000, 1));
  ASSERT_TRUE(client->SetCurrDirectory(QStringLiteral("/SD")));
  ASSERT_TRUE(client->GetFileProgress(target.filePath(QStringLiteral("Empty.txt")),
                                      QStringLiteral("Empty.txt")));
  EXPECT_EQ(local(QStringLiteral("Empty.txt")), QByteArray());
  EXPECT_TRUE(seen.errors.isEmpty()) << seen.errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(CurlFtpClientTest, AWrongPasswordIsRefusedWithoutShowingIt) {
  const QString wrong = QStringLiteral("not-the-Word");
  client->setSettings(settings(wrong));
  EXPECT_FALSE(client->connect());
  ASSERT_EQ(seen.errors.size(), 1);
  EXPECT_EQ(seen.errors.first(), QStringLiteral("The server refused the user name or password."));
  // Nothing can be listed or fetched on a refused connection.
  EXPECT_FALSE(client->GetDirectoryListing(QStringLiteral("*.*")));
  EXPECT_EQ(client->Directory().Count(), 0);
  EXPECT_FALSE(client->GetFileProgress(target.filePath(QStringLiteral("x")), QStringLiteral("x")));
  for (const QString& error : seen.errors) EXPECT_FALSE(error.contains(wrong));
  EXPECT_TRUE(client->Disconnect());
}

TEST_F(CurlFtpClientTest, TheServersReplyLinesNeverReachStandardOutput) {
  // Every kind of call, including the size probe before a download, whose reply libcurl
  // hands on as "Content-Length:" and "Accept-ranges:" lines.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(client->connect());
  EXPECT_TRUE(client->SetCurrDirectory(QStringLiteral("/SD")));
  EXPECT_TRUE(client->GetDirectoryListing(QStringLiteral("*.*")));
  EXPECT_TRUE(client->GetFileProgress(target.filePath(QStringLiteral("Hash.pdf")), QStringLiteral("Hash.pdf")));
  EXPECT_TRUE(client->Disconnect());
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(local(QStringLiteral("Hash.pdf")), patternBytes(5000, 2));
}

TEST_F(CurlFtpClientTest, AServerThatIsNotThereGivesAClearMessage) {
  server.kill();
  EXPECT_FALSE(client->connect());
  ASSERT_EQ(seen.errors.size(), 1);
  EXPECT_EQ(seen.errors.first(), QStringLiteral("The server could not be reached."));
}

TEST_F(CurlFtpClientTest, NamesThatWouldLeaveTheFolderAreNeverFetched) {
  ASSERT_TRUE(client->connect());
  ASSERT_TRUE(client->SetCurrDirectory(QStringLiteral("/SD")));
  for (const QString& name :
       {QStringLiteral("../Hash.pdf"), QStringLiteral(".."), QStringLiteral("/etc/passwd"),
        QStringLiteral("a\\b"), QStringLiteral("c:boot.ini"), QStringLiteral("x\r\nDELE Hash.pdf"),
        QString()}) {
    seen.errors.clear();
    EXPECT_FALSE(client->GetFileProgress(target.filePath(QStringLiteral("out")), name));
    EXPECT_EQ(seen.errors.size(), 1);
  }
  EXPECT_TRUE(QDir(target.path()).isEmpty());
}

TEST_F(CurlFtpClientTest, ACallMadeDuringATransferWaitsItsTurn) {
  connectSlow(200000, 5, 1 << 20);
  bool listedDuring = false;
  onProgress = [&] {
    onProgress = nullptr;
    // As a click on another button would, while the file arrives.
    listedDuring = client->GetDirectoryListing(QStringLiteral("*.*"));
  };
  ASSERT_TRUE(client->GetFileProgress(target.filePath(QStringLiteral("Big.pdf")),
                                      QStringLiteral("Big.pdf")));
  EXPECT_TRUE(listedDuring);
  EXPECT_EQ(client->Directory().Count(), 3);
  EXPECT_EQ(local(QStringLiteral("Big.pdf")), patternBytes(200000, 5));
  EXPECT_EQ(seen.order.last(), QStringLiteral("success"));
  EXPECT_TRUE(seen.errors.isEmpty());
}

TEST_F(CurlFtpClientTest, ACallMadeAfterTheTransferEndedButBeforeItsEndWasHandedOutRunsAtOnce) {
  // A busy machine starts handing out the transfer's events only after the transfer ended, all
  // of them queued at once, its end last. Made so here: the first progress event holds until
  // the transfer's thread is gone, then hands out events (as a window's yield does); the next
  // progress event is the click.
  connectSlow(200000, 5, 1 << 20);
  const int idle = threadCount();
  bool ended = false;
  bool listedDuring = false;
  bool stalled = false;
  QTimer watchdog;  // a call that would wait for ever fails the test instead
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    stalled = true;
    QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection);  // anything new wakes it
  });
  onProgress = [&] {
    onProgress = [&] {
      onProgress = nullptr;
      watchdog.start(60000);
      listedDuring = client->GetDirectoryListing(QStringLiteral("*.*"));
      watchdog.stop();
    };
    const QDeadlineTimer bound(60000);
    while (threadCount() > idle && !bound.hasExpired()) QThread::msleep(5);
    ended = threadCount() <= idle;
    QCoreApplication::processEvents();
  };
  ASSERT_TRUE(client->GetFileProgress(target.filePath(QStringLiteral("Big.pdf")),
                                      QStringLiteral("Big.pdf")));
  EXPECT_TRUE(ended) << "the transfer's thread did not end";
  EXPECT_FALSE(stalled) << "the call waited for a transfer that had ended";
  EXPECT_TRUE(listedDuring);
  EXPECT_EQ(client->Directory().Count(), 3);
  EXPECT_EQ(local(QStringLiteral("Big.pdf")), patternBytes(200000, 5));
  EXPECT_EQ(seen.progress.last(), std::make_pair(qint64(200000), qint64(200000)));
  EXPECT_EQ(seen.order.last(), QStringLiteral("success"));
  EXPECT_TRUE(seen.errors.isEmpty());
}

TEST_F(CurlFtpClientTest, DisconnectingDuringATransferStopsItAndStoresNothing) {
  connectSlow(4 << 20, 6, 1 << 20);
  onProgress = [this] {
    onProgress = nullptr;
    client->Disconnect();  // the window's close box while the file arrives
  };
  EXPECT_FALSE(client->GetFileProgress(target.filePath(QStringLiteral("Big.pdf")),
                                       QStringLiteral("Big.pdf")));
  ASSERT_EQ(seen.errors.size(), 1);
  EXPECT_EQ(seen.errors.first(), QStringLiteral("The transfer was stopped."));
  EXPECT_TRUE(QDir(target.path()).isEmpty());
  EXPECT_FALSE(client->GetDirectoryListing(QStringLiteral("*.*"))) << "no connection any more";
}

TEST_F(CurlFtpClientTest, ADroppedConnectionLosesNothingAndLeavesNoHalfFile) {
  // Larger than what the sockets between the two can hold, so that a part never arrives,
  // and slowed down so that the server can be stopped while it sends.
  connectSlow(32 << 20, 4, 8 << 20);
  const QString path = target.filePath(QStringLiteral("Big.pdf"));
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("the copy from last week");
  old.close();
  onProgress = [this] {
    onProgress = nullptr;
    server.kill();
  };
  EXPECT_FALSE(client->GetFileProgress(path, QStringLiteral("Big.pdf")));
  ASSERT_EQ(seen.errors.size(), 1);
  EXPECT_EQ(seen.errors.first(),
            QStringLiteral("The connection to the server was lost during the transfer."));
  EXPECT_EQ(seen.successes, 0);
  EXPECT_EQ(local(QStringLiteral("Big.pdf")), QByteArray("the copy from last week"));
  EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("Big.pdf")});
}

}  // namespace
}  // namespace brv
