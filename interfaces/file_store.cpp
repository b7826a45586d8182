#include "interfaces/file_store.h"

#include "interfaces/brv_error.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brv {
namespace {

thread_local QString tFailure;

QByteArray local(const QString& path) { return QFile::encodeName(path); }

bool failWith(int error) {
  tFailure = QString::fromLocal8Bit(std::strerror(error));
  return false;
}

PathKind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::File;
  if (S_ISDIR(mode)) return PathKind::Folder;
  if (S_ISFIFO(mode)) return PathKind::Pipe;
  if (S_ISSOCK(mode)) return PathKind::Socket;
  return PathKind::Device;
}

bool refuse(PathKind kind) {
  tFailure = QStringLiteral("not an ordinary file but ") + pathKindName(kind);
  return false;
}

// Only a name that is missing or an ordinary file may be opened.
bool mayOpen(const QString& path) {
  const PathKind kind = pathKind(path);
  return kind == PathKind::Missing || kind == PathKind::File || refuse(kind);
}

bool writeAll(int fd, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// Opens a name that is missing or an ordinary file; -1 (with the reason kept) for anything
// else. The open does not wait: a pipe or device put there after the check is refused too.
int openOrdinary(const QString& path, int flags, struct stat* st) {
  if (!mayOpen(path)) return -1;
  const int fd = ::open(local(path).constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    failWith(errno);
    return -1;
  }
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    const PathKind kind = kindOfMode(st->st_mode);
    ::close(fd);
    refuse(kind);
    return -1;
  }
  return fd;
}

bool readSome(const QString& path, qint64 limit, QByteArray* out) {
  struct stat st {};
  const int fd = openOrdinary(path, O_RDONLY, &st);
  if (fd < 0) return false;
  QByteArray bytes;
  if (limit < 0 && st.st_size > 0) bytes.reserve(static_cast<qsizetype>(st.st_size));
  char chunk[65536];
  while (limit < 0 || bytes.size() < limit) {
    const size_t want = limit < 0 ? sizeof chunk : static_cast<size_t>(std::min<qint64>(sizeof chunk, limit - bytes.size()));
    const ssize_t got = ::read(fd, chunk, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return failWith(error);
    }
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  ::close(fd);
  *out = std::move(bytes);
  return true;
}

// The mode a new file gets, as open() would give it. The process's mask is read from /proc,
// since setting it to read it would race with other threads creating files.
mode_t newFileMode() {
  static const mode_t mask = [] {
    QByteArray status;
    if (readSome(QStringLiteral("/proc/self/status"), -1, &status)) {
      const qsizetype at = status.indexOf("\nUmask:");
      if (at >= 0) {
        bool ok = false;
        const int value = status.mid(at + 7, status.indexOf('\n', at + 1) - at - 7).trimmed().toInt(&ok, 8);
        if (ok) return static_cast<mode_t>(value);
      }
    }
    const mode_t old = ::umask(022);
    ::umask(old);
    return old;
  }();
  return 0666 & ~mask;
}

}  // namespace

PathKind pathKind(const QString& path) {
  const QByteArray name = local(path);
  struct stat st {};
  if (::stat(name.constData(), &st) == 0) return kindOfMode(st.st_mode);
  if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode)) return PathKind::BrokenLink;
  return PathKind::Missing;
}

QString pathKindName(PathKind kind) {
  switch (kind) {
    case PathKind::Missing: return QStringLiteral("missing");
    case PathKind::File: return QStringLiteral("an ordinary file");
    case PathKind::Folder: return QStringLiteral("a folder");
    case PathKind::Device: return QStringLiteral("a device");
    case PathKind::Pipe: return QStringLiteral("a named pipe");
    case PathKind::Socket: return QStringLiteral("a socket");
    case PathKind::BrokenLink: return QStringLiteral("a symbolic link that leads nowhere");
  }
  return QString();
}

QString lastFileFailure() { return tFailure; }
void clearFileFailure() { tFailure.clear(); }  // the only place it is cleared

QString fileErrorDescription(int number, const QString& path) {
  QString text = errorDescription(number);
  if (!tFailure.isEmpty() && tFailure != text) text += QStringLiteral(": ") + tFailure;
  if (!path.isEmpty()) text += QStringLiteral(": ") + path;
  return text;
}

void raiseFileError(int number, const QString& path) {
  throw BrvError(number, fileErrorDescription(number, path));
}

bool readWholeFile(const QString& path, QByteArray* out) {
  return readSome(path, -1, out);
}

bool readFileStart(const QString& path, qint64 count, QByteArray* out) {
  return readSome(path, count, out);
}

bool writeWholeFile(const QString& path, const QByteArray& bytes) {
  QByteArray target = local(path);
  struct stat st {};
  // Through a link: the file it points at is replaced and the link stays.
  if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = ::realpath(target.constData(), nullptr);
    if (!real) return refuse(PathKind::BrokenLink);
    target = real;
    std::free(real);
  }
  mode_t mode = 0;
  if (::stat(target.constData(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return refuse(kindOfMode(st.st_mode));
    mode = st.st_mode & 07777;
  } else if (errno == ENOENT) {
    mode = newFileMode();
  } else {
    return failWith(errno);
  }
  QByteArray temp = target + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return failWith(errno);
  const auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(temp.constData());
    return failWith(error);
  };
  if (::fchmod(fd, mode) != 0) return abandon(errno);
  if (!writeAll(fd, bytes.constData(), bytes.size())) return abandon(errno);
  if (::fsync(fd) != 0) return abandon(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.constData());
    return failWith(error);
  }
  if (::rename(temp.constData(), target.constData()) != 0) {
    const int error = errno;
    ::unlink(temp.constData());
    return failWith(error);
  }
  return true;
}

bool overwriteFileStart(const QString& path, const QByteArray& bytes) {
  QByteArray content;
  if (pathKind(path) != PathKind::Missing && !readWholeFile(path, &content)) return false;
  if (content.size() < bytes.size()) content.resize(bytes.size());
  content.replace(0, bytes.size(), bytes);
  return writeWholeFile(path, content);
}

bool appendToFile(const QString& path, const QByteArray& bytes) {
  struct stat st {};
  const int fd = openOrdinary(path, O_WRONLY | O_APPEND | O_CREAT, &st);
  if (fd < 0) return false;
  const bool written = writeAll(fd, bytes.constData(), bytes.size());
  const int error = errno;
  ::close(fd);
  return written || failWith(error);
}

bool touchFile(const QString& path) {
  const PathKind kind = pathKind(path);
  if (kind == PathKind::File) return true;
  if (kind != PathKind::Missing) return refuse(kind);
  const int fd = ::open(local(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return failWith(errno);
  ::close(fd);
  return true;
}

bool removeFile(const QString& path) {
  struct stat st {};
  if (::lstat(local(path).constData(), &st) != 0) return errno == ENOENT || failWith(errno);
  const PathKind kind = pathKind(path);
  if (kind != PathKind::File) return refuse(kind);
  return ::unlink(local(path).constData()) == 0 || failWith(errno);
}

bool renameFile(const QString& from, const QString& to) {
  const PathKind source = pathKind(from);
  if (source == PathKind::Missing) return failWith(ENOENT);
  if (source != PathKind::File) return refuse(source);
  const PathKind target = pathKind(to);
  if (target != PathKind::Missing && target != PathKind::File) return refuse(target);
  return ::rename(local(from).constData(), local(to).constData()) == 0 || failWith(errno);
}

bool fileExists(const QString& path) { return pathKind(path) == PathKind::File; }

bool folderExists(const QString& path) { return pathKind(path) == PathKind::Folder; }

bool isSymLink(const QString& path) {
  struct stat st {};
  return ::lstat(local(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace brv
