#include "library/library_preread.h"

#include "interfaces/brv_error.h"
#include "interfaces/file_store.h"
#include "library/library_file.h"

#include <QFile>

#include <future>

#include <sys/stat.h>

namespace brv {
namespace {

// Runs on the reading thread: it touches nothing but the file and its own values (the file
// layer keeps its failure text per thread, the parse is a pure function of the bytes).
std::optional<LibraryPreread> readAhead(const QString& file) {
  LibraryPreread read;
  read.file = file;
  read.stamp = fileStamp(file);
  if (read.stamp.isEmpty() || !readWholeFile(file, &read.bytes) || fileStamp(file) != read.stamp) return {};
  read.version = libraryVersionOf(read.bytes);
  if (!isKnownLibraryVersion(read.version)) {
    read.why = QStringLiteral("unknown version ") + read.version;
    return read;
  }
  try {
    readLibraryBytes(read.bytes, read.version, LibraryReadOptions{}, read.songs);
    read.whole = true;
  } catch (const BrvError& e) {
    read.why = e.description;
    read.songs.clear();
  } catch (const std::exception&) {
    return {};  // read again where a failure is reported
  }
  return read;
}

std::future<std::optional<LibraryPreread>>& pending() {
  static std::future<std::optional<LibraryPreread>> read;
  return read;
}

}  // namespace

QByteArray fileStamp(const QString& file) {
  struct stat st {};
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return {};
  const qint64 fields[] = {static_cast<qint64>(st.st_dev), static_cast<qint64>(st.st_ino), st.st_size,
                           st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
  return QByteArray(reinterpret_cast<const char*>(fields), sizeof fields);
}

void startLibraryPreread(const QString& file) {
  finishLibraryPreread();
  pending() = std::async(std::launch::async, readAhead, file);
}

void finishLibraryPreread() {
  if (pending().valid()) pending().wait();
}

std::optional<LibraryPreread> takeLibraryPreread(const QString& file) {
  if (!pending().valid()) return {};
  std::optional<LibraryPreread> read = pending().get();
  if (!read || read->file != file || read->stamp != fileStamp(file)) return {};
  return read;
}

}  // namespace brv
