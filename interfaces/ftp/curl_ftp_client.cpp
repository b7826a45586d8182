// The FTP client over libcurl. One easy handle per client keeps the control connection open
// from connect() to Disconnect(). Each call runs its transfer on a worker thread while the
// user-interface thread waits in a nested event loop, so windows repaint and the call's
// events (posted back to this thread in order) arrive before the call returns.
#include "interfaces/ansi_codec.h"
#include "interfaces/file_store.h"
#include "interfaces/ftp/ftp_client.h"
#include "interfaces/outside_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace brv {
namespace {

// False, with why, when libcurl cannot be opened: every connection then fails saying so.
bool initCurlOnce(QString* why) {
  if (!curlLibrary().open(why)) return false;
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  return true;
}

// What one libcurl request ended with.
struct Outcome {
  CURLcode code = CURLE_ABORTED_BY_CALLBACK;  // a call that never ran counts as stopped
  long response = 0;
  QString detail;
  bool ok() const { return code == CURLE_OK; }
};

// Clear words for the failures a caller at a dance will meet; the rest in libcurl's words.
QString describe(const Outcome& outcome) {
  switch (outcome.code) {
    case CURLE_LOGIN_DENIED:
      return QStringLiteral("The server refused the user name or password.");
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral("The server's name could not be found.");
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("The server could not be reached.");
    case CURLE_OPERATION_TIMEDOUT:
      return QStringLiteral("The server did not answer in time.");
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
      if (outcome.response == 550) return QStringLiteral("The server has no file of that name.");
      return QStringLiteral("The connection to the server was lost during the transfer.");
    case CURLE_REMOTE_FILE_NOT_FOUND:
      return QStringLiteral("The server has no file of that name.");
    case CURLE_REMOTE_ACCESS_DENIED:
      return QStringLiteral("The server refused access to that folder or file.");
    case CURLE_ABORTED_BY_CALLBACK:
      return QStringLiteral("The transfer was stopped.");
    default:
      break;
  }
  QString text = QString::fromUtf8(curl_easy_strerror(outcome.code));
  if (!outcome.detail.isEmpty()) text += QStringLiteral(" (") + outcome.detail + QLatin1Char(')');
  return text;
}

// Servers send names in UTF-8 or, from Windows, in the ANSI code page.
QString decodeName(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return fromAnsi(bytes);
}

// The reply lines libcurl hands on as headers are not wanted anywhere. A request without a
// body gets them ("Content-Length:", "Accept-ranges:") as data too, which would otherwise
// go to standard output.
size_t discardBytes(char*, size_t size, size_t count, void*) { return size * count; }

size_t appendToBuffer(char* data, size_t size, size_t count, void* user) {
  static_cast<QByteArray*>(user)->append(data, static_cast<qsizetype>(size * count));
  return size * count;
}

class CurlFtpClient final : public FtpClient {
 public:
  CurlFtpClient() : m_context(new QObject) { initCurlOnce(&m_unusable); }

  ~CurlFtpClient() override {
    m_abort = true;
    if (m_curl) curl_easy_cleanup(m_curl);  // no call runs: the owner never deletes mid-call
  }

  bool connect() override {
    if (!m_unusable.isEmpty()) {
      raiseError(static_cast<qint32>(CURLE_FAILED_INIT), m_unusable);
      return false;
    }
    Outcome outcome;
    runBlocking([&] {
      if (!m_curl) m_curl = curl_easy_init();
      outcome = probe(urlFor(QStringLiteral("/")));
    });
    m_connected = outcome.ok();
    if (!m_connected) {
      raiseError(static_cast<qint32>(outcome.code), describe(outcome));
      return false;
    }
    m_currentDir = QStringLiteral("/");
    return true;
  }

  bool SetCurrDirectory(const QString& dir) override {
    if (!requireConnection()) return false;
    Outcome outcome;
    QString resolved = dir;
    runBlocking([&] {
      outcome = probe(urlFor(dir));
      if (outcome.ok()) return;
      // Folders of a server that came over from Windows answer in any letter case.
      if (resolveCaseBlind(dir, &resolved)) outcome = probe(urlFor(resolved));
    });
    if (!outcome.ok()) {
      raiseError(static_cast<qint32>(outcome.code), describe(outcome));
      return false;
    }
    m_currentDir = resolved;
    return true;
  }

  bool GetDirectoryListing(const QString& filter) override {
    m_directory.clear();
    if (!requireConnection()) return false;
    QStringList names;
    Outcome outcome;
    runBlocking([&] { outcome = listFiles(m_currentDir, &names); });
    if (!outcome.ok()) {
      raiseError(static_cast<qint32>(outcome.code), describe(outcome));
      return false;
    }
    if (filter != QLatin1String("*.*") && filter != QLatin1String("*")) {
      const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(filter),
                                     QRegularExpression::CaseInsensitiveOption);
      names = names.filter(match);
    }
    m_directory.setNames(names);
    return true;
  }

  bool GetFileProgress(const QString& localPath, const QString& remoteName) override {
    if (!requireConnection()) return false;
    if (!isSafeRemoteName(remoteName)) {
      raiseError(kFtpErrUnsafeName,
                 QStringLiteral("The server offered a file name that cannot be stored here."));
      return false;
    }
    const QFileInfo target(localPath);
    if (!target.absoluteDir().exists()) {
      raiseError(kFtpErrLocalFile, QStringLiteral("The folder ") + target.absolutePath() +
                                       QStringLiteral(" does not exist."));
      return false;
    }
    Outcome outcome;
    bool stored = false;
    bool incomplete = false;
    runBlocking([&] { download(localPath, remoteName, &outcome, &stored, &incomplete); });
    if (incomplete) {
      raiseError(kFtpErrIncomplete,
                 QStringLiteral("The connection to the server was lost during the transfer."));
      return false;
    }
    if (!outcome.ok()) {
      raiseError(static_cast<qint32>(outcome.code), describe(outcome));
      return false;
    }
    if (!stored) {
      raiseError(kFtpErrLocalFile, QStringLiteral("The file ") + localPath +
                                       QStringLiteral(" could not be written."));
      return false;
    }
    raiseSuccess();
    return true;
  }

  bool Disconnect() override {
    m_abort = true;  // a transfer under way stops at its next block
    runBlocking([&] {
      if (m_curl) curl_easy_cleanup(m_curl);
      m_curl = nullptr;
    });
    m_abort = false;
    m_connected = false;
    m_directory.clear();
    return true;
  }

 private:
  bool requireConnection() {
    if (m_connected && m_curl) return true;
    raiseError(kFtpErrNotConnected, QStringLiteral("There is no connection to the server."));
    return false;
  }

  // Runs the job off the user-interface thread and waits for it in a nested event loop. A
  // call made while another runs (a click during a download) waits its turn. When the
  // program ends meanwhile (every event loop is told to stop), a running transfer is stopped
  // and a waiting call does not run: false.
  bool runBlocking(const std::function<void()>& job) {
    while (m_busy) {
      // The other call may have ended already, its end queued behind the event that led to
      // this call (a progress event handed out late on a busy machine). A loop started while
      // this thread hands out posted events sleeps until something new is posted, so what is
      // queued for this client is handed out here.
      QCoreApplication::sendPostedEvents(m_context.get(), QEvent::MetaCall);
      if (!m_busy) break;
      QEventLoop wait;
      m_idleWaiters.append(&wait);
      wait.exec();
      m_idleWaiters.removeOne(&wait);
      if (m_busy) return false;  // woken by the program's end, not by the other call
    }
    m_busy = true;
    QEventLoop loop;
    bool finished = false;
    QObject* context = m_context.get();
    std::thread worker([&, context] {
      job();
      QMetaObject::invokeMethod(
          context,
          [&] {
            finished = true;
            m_busy = false;
            for (QEventLoop* waiter : m_idleWaiters) waiter->quit();
            loop.quit();
          },
          Qt::QueuedConnection);
    });
    loop.exec();
    if (!finished) m_abort = true;
    worker.join();
    // What the worker posted last is delivered before its loop and flags go.
    if (!finished) QCoreApplication::sendPostedEvents(context, QEvent::MetaCall);
    return true;
  }

  QString urlFor(const QString& dir, const QString& name = QString()) const {
    QString url = QStringLiteral("ftp://") + m_settings.Host + QLatin1Char(':') +
                  QString::number(m_settings.FTPPort) + QStringLiteral("/%2F");
    const QStringList parts = dir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
      url += QString::fromLatin1(QUrl::toPercentEncoding(part)) + QLatin1Char('/');
    if (!name.isEmpty()) url += QString::fromLatin1(QUrl::toPercentEncoding(name));
    return url;
  }

  static int progressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CurlFtpClient*>(user)->m_abort ? 1 : 0;
  }

  // Worker side from here on: only the easy handle and the call's own values are touched.
  void prepare(const QString& url) {
    curl_easy_reset(m_curl);
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(m_curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_settings.UserName.toUtf8().constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_settings.Password.toUtf8().constData());
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, long(m_settings.connectTimeoutSeconds));
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_settings.stallTimeoutSeconds));
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, long(m_settings.stallTimeoutSeconds));
    curl_easy_setopt(m_curl, CURLOPT_BUFFERSIZE, long(qMax(1024, m_settings.FTPReceiveBufferSize)));
    // The program never uploads, so the transmit buffer size has nothing to set.
    // A server that offers encryption gets the password encrypted; one that does not is
    // spoken to as before.
    curl_easy_setopt(m_curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (m_settings.maxReceiveBytesPerSecond > 0)
      curl_easy_setopt(m_curl, CURLOPT_MAX_RECV_SPEED_LARGE,
                       curl_off_t(m_settings.maxReceiveBytesPerSecond));
    if (!m_settings.Passive) curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT,
                     m_settings.TransferType == FtpTransferType::Ascii ? 1L : 0L);
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &CurlFtpClient::progressCallback);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &discardBytes);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &discardBytes);
    m_errorBuffer[0] = '\0';
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
  }

  Outcome finish(CURLcode code) {
    Outcome outcome;
    outcome.code = code;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &outcome.response);
    outcome.detail = QString::fromUtf8(m_errorBuffer).trimmed();
    return outcome;
  }

  // Logs in (when needed) and changes to the folder of the URL, transferring nothing.
  Outcome probe(const QString& url) {
    if (!m_curl) return Outcome{CURLE_FAILED_INIT, 0, {}};
    prepare(url);
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    return finish(curl_easy_perform(m_curl));
  }

  Outcome listRaw(const QString& dir, const char* command, QByteArray* out) {
    prepare(urlFor(dir));
    out->clear();
    if (command)
      curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, command);
    else
      curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &appendToBuffer);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, out);
    return finish(curl_easy_perform(m_curl));
  }

  // The files of a folder, from the machine-readable listing where the server has one (it
  // tells files from folders), else from the plain name list.
  Outcome listFiles(const QString& dir, QStringList* names) {
    names->clear();
    if (!m_curl) return Outcome{CURLE_FAILED_INIT, 0, {}};
    QByteArray raw;
    Outcome outcome = listRaw(dir, "MLSD", &raw);
    const bool machineReadable = outcome.ok();
    if (!machineReadable) {
      if (outcome.code == CURLE_ABORTED_BY_CALLBACK || outcome.code == CURLE_OPERATION_TIMEDOUT)
        return outcome;
      outcome = listRaw(dir, nullptr, &raw);
      if (!outcome.ok()) return outcome;
    }
    for (QByteArray line : raw.split('\n')) {
      if (line.endsWith('\r')) line.chop(1);
      if (line.isEmpty()) continue;
      if (machineReadable) {
        const qsizetype gap = line.indexOf(' ');
        if (gap < 0) continue;
        const QByteArray facts = line.left(gap).toLower();
        if (!facts.startsWith("type=file;") && !facts.contains(";type=file;")) continue;
        line = line.mid(gap + 1);
      }
      // Some servers put the folder before each name of a plain list.
      const QString name = decodeName(line);
      names->append(machineReadable ? name : fileNamePartOf(name));
    }
    return outcome;
  }

  // Matches each part of the folder against the names its parent lists, in any letter case.
  bool resolveCaseBlind(const QString& dir, QString* resolved) {
    QString path = QStringLiteral("/");
    for (const QString& part : dir.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      QByteArray raw;
      if (!listRaw(path, nullptr, &raw).ok()) return false;
      QString found;
      for (QByteArray line : raw.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        const QString name = fileNamePartOf(decodeName(line));
        if (name == part) {
          found = name;
          break;
        }
        if (found.isEmpty() && name.compare(part, Qt::CaseInsensitive) == 0) found = name;
      }
      if (found.isEmpty()) return false;
      path += found + QLatin1Char('/');
    }
    if (path.size() > 1) path.chop(1);
    *resolved = path;
    return true;
  }

  static QString fileNamePartOf(const QString& listed) {
    return listed.mid(listed.lastIndexOf(QLatin1Char('/')) + 1);
  }

  struct DownloadSink {
    CurlFtpClient* client = nullptr;
    QSaveFile* file = nullptr;
    qint64 written = 0;
    qint64 total = -1;
    bool writeFailed = false;
  };

  static size_t writeBlock(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<DownloadSink*>(user);
    const qint64 bytes = static_cast<qint64>(size * count);
    if (sink->file->write(data, bytes) != bytes) {
      sink->writeFailed = true;
      return 0;
    }
    sink->written += bytes;
    sink->client->postProgress(sink->written, sink->total < 0 ? 0 : sink->total);
    return size * count;
  }

  void postProgress(qint64 current, qint64 total) {
    QMetaObject::invokeMethod(
        m_context.get(), [this, current, total] { raiseProgress(current, total); },
        Qt::QueuedConnection);
  }

  void download(const QString& localPath, const QString& remoteName, Outcome* outcome, bool* stored,
                bool* incomplete) {
    if (!m_curl) {
      *outcome = Outcome{CURLE_FAILED_INIT, 0, {}};
      return;
    }
    const QString url = urlFor(m_currentDir, remoteName);
    // The size first, so that the bar has its scale and a cut-off transfer is noticed.
    qint64 total = -1;
    prepare(url);
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    if (curl_easy_perform(m_curl) == CURLE_OK) {
      curl_off_t length = -1;
      curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      total = length;
    }
    // Only an ordinary file is replaced: a device, pipe or folder under the name stays, and
    // the download fails as a local write.
    const PathKind there = pathKind(localPath);
    if (there != PathKind::Missing && there != PathKind::File) {
      *outcome = Outcome{CURLE_OK, 0, {}};
      return;
    }
    // The file arrives beside its final name and replaces it only when complete.
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly)) {
      *outcome = Outcome{CURLE_OK, 0, {}};
      return;
    }
    DownloadSink sink{this, &file, 0, total, false};
    prepare(url);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlFtpClient::writeBlock);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &sink);
    *outcome = finish(curl_easy_perform(m_curl));
    if (!outcome->ok()) {
      file.cancelWriting();
      if (sink.writeFailed) *outcome = Outcome{CURLE_OK, 0, {}};  // reported as a local write failure
      return;
    }
    if (total >= 0 && sink.written != total) {
      file.cancelWriting();
      *incomplete = true;
      return;
    }
    *stored = file.commit();
    if (*stored) postProgress(sink.written, sink.written);
  }

  std::unique_ptr<QObject> m_context;  // receives the worker's events on this thread
  CURL* m_curl = nullptr;
  QString m_unusable;  // why libcurl could not be opened
  char m_errorBuffer[CURL_ERROR_SIZE] = {};
  QString m_currentDir = QStringLiteral("/");
  bool m_connected = false;
  bool m_busy = false;
  std::atomic<bool> m_abort{false};
  QList<QEventLoop*> m_idleWaiters;
};

}  // namespace

std::unique_ptr<FtpClient> makeCurlFtpClient() { return std::make_unique<CurlFtpClient>(); }

}  // namespace brv
