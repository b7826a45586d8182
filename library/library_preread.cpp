#include "library/library_preread.h"

#include "interfaces/brv_error.h"
#include "interfaces/file_store.h"
#include "library/library_file.h"

#include <QFile>
#include <QtEndian>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <utility>

#include <sys/stat.h>

namespace brv {
namespace {

// The read waits until start-up has built its main window (or takes the read): beside that
// building (Qt's plugins and fonts loaded, the menus made) the read and parse of a large
// library slow it down by some milliseconds, on a core of their own too. The thread itself
// is made at once, while nothing else runs: made as the window is built, it costs as much.
class Hold {
 public:
  void close() {
    const std::lock_guard lock(m_mutex);
    m_open = false;
  }
  void open() {
    {
      const std::lock_guard lock(m_mutex);
      m_open = true;
    }
    m_opened.notify_all();
  }
  void wait() {
    std::unique_lock lock(m_mutex);
    m_opened.wait(lock, [this] { return m_open; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_opened;
  bool m_open = true;
};

// Runs on the reading threads: they touch nothing but the files and their own values (the
// file layer keeps its failure text per thread, the parses are pure functions of the bytes).
struct Ahead {
  std::optional<LibraryPreread> library;
  std::optional<LastUsedPreread> dates;
};

struct RestoreComparison {
  QByteArray stamp;
  bool holds = false;
  bool valid = false;  // neither file changed while it was compared
};

// The start-up copy compared as the start-up copy's step compares it.
RestoreComparison compareRestore(const QString& restoreFile, const QByteArray& bytes, const QString& file,
                                 const QByteArray& fileStampThen) {
  RestoreComparison c;
  c.stamp = fileStamp(restoreFile);
  c.holds = fileHoldsLike(restoreFile, bytes, file);
  c.valid = fileStamp(restoreFile) == c.stamp && fileStamp(file) == fileStampThen;
  return c;
}

std::optional<LastUsedPreread> readDates(const QString& file, size_t songCount) {
  LastUsedPreread dates{file, fileStamp(file), songCount, {}};
  QByteArray bytes;
  if (dates.stamp.isEmpty() || !readWholeFile(file, &bytes) || fileStamp(file) != dates.stamp) return {};
  dates.read = readLastUsedFile(bytes, songCount);
  return dates;
}

// The song count a file of the current version declares in its head (what it holds when it
// reads whole).
size_t declaredSongCount(const QByteArray& bytes) {
  if (bytes.size() < 9) return 0;
  const qint16 highest = qFromLittleEndian<qint16>(bytes.constData() + 7);
  return highest < 0 ? 0 : static_cast<size_t>(highest) + 1;
}

void parse(LibraryPreread& read) {
  read.version = libraryVersionOf(read.bytes);
  if (!isKnownLibraryVersion(read.version)) {
    read.why = QStringLiteral("unknown version ") + read.version;
    return;
  }
  try {
    readLibraryBytes(read.bytes, read.version, LibraryReadOptions{}, read.songs);
    read.whole = true;
  } catch (const BrvError& e) {
    read.why = e.description;
    read.songs.clear();
  }
}

Ahead readAhead(Hold& hold, const QString& file, const QString& restoreFile, const QString& lastUsedFile) {
  Ahead ahead;
  hold.wait();
  LibraryPreread read;
  read.file = file;
  read.stamp = fileStamp(file);
  if (read.stamp.isEmpty() || !readWholeFile(file, &read.bytes) || fileStamp(file) != read.stamp) return ahead;
  // The start-up copy is compared and the dates are read beside the parse; they count only
  // for a library that reads whole, the dates only for one of the current version.
  const QByteArray& bytes = read.bytes;
  auto restore = std::async(std::launch::async, compareRestore, restoreFile, std::cref(bytes), file, read.stamp);
  std::future<std::optional<LastUsedPreread>> dates;
  if (libraryVersionOf(bytes) == kLibraryVersion)
    dates = std::async(std::launch::async, readDates, lastUsedFile, declaredSongCount(bytes));
  try {
    parse(read);
  } catch (const std::exception&) {
    read.whole = false;  // read again where a failure is reported
    read.why.clear();
  }
  const RestoreComparison compared = restore.get();
  std::optional<LastUsedPreread> datesRead = dates.valid() ? dates.get() : std::nullopt;
  if (!read.whole && read.why.isEmpty()) return ahead;
  if (read.whole && compared.valid) {
    read.restoreFile = restoreFile;
    read.restoreStamp = compared.stamp;
    read.restoreHolds = compared.holds;
  }
  if (read.whole && datesRead && datesRead->songCount == read.songs.size()) ahead.dates = std::move(datesRead);
  ahead.library = std::move(read);
  return ahead;
}

// The read started ahead, and what holds it; a read still held when the program ends is let
// go, so that its thread ends (the hold outlives the read).
struct Pending {
  Hold hold;
  std::future<Ahead> read;
  ~Pending() { hold.open(); }
};

Pending& pending() {
  static Pending p;
  return p;
}

std::optional<LastUsedPreread>& pendingDates() {
  static std::optional<LastUsedPreread> dates;
  return dates;
}

}  // namespace

QByteArray fileStamp(const QString& file) {
  struct stat st {};
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return {};
  const qint64 fields[] = {static_cast<qint64>(st.st_dev), static_cast<qint64>(st.st_ino), st.st_size,
                           st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
  return QByteArray(reinterpret_cast<const char*>(fields), sizeof fields);
}

void startLibraryPreread(const QString& file, const QString& restoreFile, const QString& lastUsedFile) {
  finishLibraryPreread();
  pendingDates().reset();
  Pending& p = pending();
  p.hold.close();
  p.read = std::async(std::launch::async, readAhead, std::ref(p.hold), file, restoreFile, lastUsedFile);
}

void releaseLibraryPreread() { pending().hold.open(); }

void finishLibraryPreread() {
  releaseLibraryPreread();
  if (pending().read.valid()) pending().read.wait();
}

std::optional<LibraryPreread> takeLibraryPreread(const QString& file) {
  if (!pending().read.valid()) return {};
  releaseLibraryPreread();
  Ahead ahead = pending().read.get();
  pendingDates() = std::move(ahead.dates);
  std::optional<LibraryPreread>& read = ahead.library;
  if (!read || read->file != file || read->stamp != fileStamp(file)) return {};
  return std::move(read);
}

std::optional<bool> prereadRestoreHolds(const LibraryPreread& read, const QString& restoreFile) {
  if (read.restoreFile.isEmpty() || read.restoreFile != restoreFile || fileStamp(restoreFile) != read.restoreStamp)
    return {};
  return read.restoreHolds;
}

std::optional<LastUsedDates> takeLastUsedPreread(const QString& file, size_t songCount) {
  std::optional<LastUsedPreread> dates = std::exchange(pendingDates(), {});
  if (!dates || dates->file != file || dates->songCount != songCount || dates->stamp != fileStamp(file)) return {};
  return std::move(dates->read);
}

}  // namespace brv
