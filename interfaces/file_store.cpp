/*
 * Reads, replaces, appends, compares, links and renames files through POSIX calls, opening
 * ordinary files only. A replacement is written to a temporary file beside its target, flushed,
 * then renamed over it, so the target holds either its old bytes or its new ones. Failing steps
 * leave their reason in a per-thread string, which fileErrorDescription puts into messages and
 * raiseFileError throws. The temporary name and a lock held during the write let unfinishedWrites
 * tell abandoned files from those still being written.
 */
#include "interfaces/file_store.h"

#include "interfaces/brv_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brv {
namespace {

// Kept per thread, so that one thread's failure never shows up in another's message. A later
// success does not reset it: call clearFileFailure before a step whose failure is to be described,
// or an older reason may be added.
thread_local QString tFailure;
std::atomic<WriteStepWatcher> gWatcher{nullptr};

void reached(WriteStep step, const QByteArray& path) {
  // Loaded once, so that a watcher taken away by another thread cannot turn null between the test
  // and the call.
  if (const WriteStepWatcher watcher = gWatcher.load()) watcher(step, path);
}

// Our temporary files: the name, this mark, and the six characters mkostemp fills in.
constexpr char kTempMark[] = ".brvsave-";
// The size without the closing zero: 9 characters, which with the 6 random ones makes a suffix of
// 15.
constexpr int kTempMarkSize = sizeof kTempMark - 1;
constexpr int kTempRandom = 6;
// A large file is written in pieces of this size.
constexpr qint64 kWritePiece = qint64{1} << 20;

QByteArray local(const QString& path) { return QFile::encodeName(path); }

// Returns false so that callers can record the reason and fail in one expression, as in "done ||
// failWith(errno)".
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

// A write may take fewer bytes than asked: if 6 of 10 go out, the loop goes on with the last 4. On
// failure errno is left for the caller to read.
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

// The folder's entries are flushed, so that a rename survives a power cut.
void syncFolderOf(const QByteArray& file) {
  const qsizetype slash = file.lastIndexOf('/');
  // "a.txt" gives ".", "/a.txt" gives "/", and "/x/a.txt" gives "/x".
  const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.left(slash);
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Flushing the folder is best effort: the rename has already happened and cannot be reported as
  // failed.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Opens a name that is missing or an ordinary file; -1 (with the reason kept) for anything
// else. The open does not wait: a pipe or device put there after the check is refused too.
int openOrdinary(const QString& path, int flags, struct stat* st) {
  if (!mayOpen(path)) return -1;
  // The mode counts only when the flags include O_CREAT. Without it a missing name passes the
  // check above and fails here, which records the system's own reason.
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

// A negative limit reads the whole file. The output is set only on success, so a failed read
// leaves the caller's bytes as they were.
bool readSome(const QString& path, qint64 limit, QByteArray* out) {
  struct stat st {};
  const int fd = openOrdinary(path, O_RDONLY, &st);
  if (fd < 0) return false;
  QByteArray bytes;
  // Only a hint: the loop reads until the end whatever the size says, which /proc files need, as
  // they report a size of 0.
  if (limit < 0 && st.st_size > 0) bytes.reserve(static_cast<qsizetype>(st.st_size));
  char chunk[65536];
  while (limit < 0 || bytes.size() < limit) {
    // A limit of 100,000 asks for 65,536 bytes and then for at most 34,464.
    const size_t want = limit < 0 ? sizeof chunk : static_cast<size_t>(std::min<qint64>(sizeof chunk, limit - bytes.size()));
    const ssize_t got = ::read(fd, chunk, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close() may change errno.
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
  // Worked out once per process, so a later change of the mask is not seen.
  static const mode_t mask = [] {
    QByteArray status;
    if (readSome(QStringLiteral("/proc/self/status"), -1, &status)) {
      const qsizetype at = status.indexOf("\nUmask:");
      if (at >= 0) {
        bool ok = false;
        // The 7 skips the newline and "Umask:". From "\nUmask:\t0022\n" this cuts "\t0022", which
        // read as octal is 022, and new files get 0666 & ~022 = 0644.
        const int value = status.mid(at + 7, status.indexOf('\n', at + 1) - at - 7).trimmed().toInt(&ok, 8);
        if (ok) return static_cast<mode_t>(value);
      }
    }
    // The fallback when /proc gives no mask: it is set and at once put back.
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
  // stat follows links, so a link to a file counts as a File. The lstat below tells a link that
  // leads nowhere from no entry at all; a name that cannot be looked up, as in a folder closed to
  // this user, also comes out as Missing.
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
  // The reason is left out when it only repeats the description, so that "Permission denied" is
  // not said twice.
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
  // A file shorter than count is no failure: the bytes there are come back.
  return readSome(path, count, out);
}

namespace {

// While known is false there is no file to take the owner from, and only the mode is applied.
struct Owner {
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  bool known = false;
};

// Gives the temporary file the owner and mode the replaced file had; the owner only where the
// system lets this user give it (a group the user belongs to).
bool takeOwner(int fd, const Owner& owner) {
  if (owner.known && (owner.uid != ::geteuid() || owner.gid != ::getegid())) {
    // When the full change is refused, the group alone is tried; an id of -1 leaves the user as it
    // is. A refusal of that too is accepted.
    if (::fchown(fd, owner.uid, owner.gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), owner.gid);
  }
  // Comes after fchown, since a change of owner can clear the set-user and set-group bits.
  return ::fchmod(fd, owner.mode) == 0;
}

// Until the rename, every failure leaves the target as it was and removes the temporary file. A
// modeOf that names an ordinary file gives the new file its mode and owner; otherwise these come
// from the file replaced, or from newFileMode for a new name.
bool replaceWhole(const QString& path, const QByteArray& bytes, const QString* modeOf, bool flushFolder = true) {
  QByteArray target = local(path);
  struct stat st {};
  // Through a link: the file it points at is replaced and the link stays.
  if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = ::realpath(target.constData(), nullptr);
    if (!real) return refuse(PathKind::BrokenLink);
    // From here on the resolved name is used, so that the temporary file lies in the real file's
    // folder and not in the link's.
    target = real;
    std::free(real);
  }
  Owner owner;
  if (::stat(target.constData(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return refuse(kindOfMode(st.st_mode));
    owner = {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid, true};
  } else if (errno == ENOENT) {
    owner.mode = newFileMode();
  } else {
    return failWith(errno);
  }
  if (modeOf && ::stat(local(*modeOf).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
    owner = {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid, true};
  }
  // Beside the target, because rename works only within one file system.
  QByteArray temp = target + kTempMark + QByteArray(kTempRandom, 'X');
  // Creates the file for its owner alone and writes the chosen characters over the X's in temp, so
  // temp is the real name from here on.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return failWith(errno);
  // Held until the file is in place: the clean-up at start leaves a write that runs alone.
  ::flock(fd, LOCK_EX | LOCK_NB);
  reached(WriteStep::Created, temp);
  // The error comes in by value, so the caller's errno is read before unlink and close can change
  // it.
  const auto abandon = [&](int error) {
    ::unlink(temp.constData());
    ::close(fd);
    return failWith(error);
  };
  if (!takeOwner(fd, owner)) return abandon(errno);
  const char* data = bytes.constData();
  // Pieces let the watcher see a write half done: 2.5 MiB goes out as 1, 1 and 0.5, with Writing
  // reported after the first two. Empty content skips the loop and gives an empty file.
  for (qint64 left = bytes.size(); left > 0;) {
    const qint64 piece = std::min(left, kWritePiece);
    if (!writeAll(fd, data, piece)) return abandon(errno);
    data += piece;
    left -= piece;
    if (left > 0) reached(WriteStep::Writing, temp);
  }
  // Must come before the rename: otherwise a power cut could leave the name on a file whose bytes
  // never reached the disk.
  if (::fsync(fd) != 0) return abandon(errno);
  reached(WriteStep::Synced, temp);
  if (::rename(temp.constData(), target.constData()) != 0) return abandon(errno);
  reached(WriteStep::Renamed, target);
  if (flushFolder) syncFolderOf(target);
  ::close(fd);  // the bytes are on the disk already: nothing is left for the close to report
  return true;
}

}  // namespace

bool writeWholeFile(const QString& path, const QByteArray& bytes) { return replaceWhole(path, bytes, nullptr); }

// The bytes are still flushed; only the folder's flush is skipped, so the rename itself may be
// lost in a power cut.
bool writeWholeCopy(const QString& path, const QByteArray& bytes) { return replaceWhole(path, bytes, nullptr, false); }

bool writeWholeFileLike(const QString& path, const QByteArray& bytes, const QString& modeOf) {
  return replaceWhole(path, bytes, &modeOf);
}

// True only when content, mode and owner all match; a file that cannot be read also gives false.
// The cheap tests on type, size and mode come first, so most differences cost no reading.
bool fileHoldsLike(const QString& path, const QByteArray& bytes, const QString& modeOf) {
  struct stat held {};
  if (::stat(local(path).constData(), &held) != 0 || !S_ISREG(held.st_mode) || held.st_size != bytes.size())
    return false;
  struct stat like {};
  // When modeOf is missing or no ordinary file, mode and owner are not compared.
  if (::stat(local(modeOf).constData(), &like) == 0 && S_ISREG(like.st_mode) &&
      ((held.st_mode ^ like.st_mode) & 07777 || held.st_uid != like.st_uid || held.st_gid != like.st_gid))
    return false;
  // A piece at a time: the file may be as large as the library, and a copy of it in memory
  // would only be thrown away.
  struct stat opened {};
  const int fd = openOrdinary(path, O_RDONLY, &opened);
  if (fd < 0) return false;
  char chunk[65536];
  qsizetype at = 0;
  bool same = true;
  while (same) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failWith(errno);
      same = false;
    } else if (got == 0) {
      break;
    } else {
      // The length test keeps memcmp inside bytes if the file has grown since its size was
      // checked; the final test on "at" catches one that has shrunk.
      same = got <= bytes.size() - at && std::memcmp(chunk, bytes.constData() + at, static_cast<size_t>(got)) == 0;
      at += got;
    }
  }
  ::close(fd);
  return same && at == bytes.size();
}

// Goes through a full rewrite: "XY" over "abcdef" gives "XYcdef", and "XYZ" over "a" gives "XYZ".
// A missing file starts out empty.
bool overwriteFileStart(const QString& path, const QByteArray& bytes) {
  QByteArray content;
  if (pathKind(path) != PathKind::Missing && !readWholeFile(path, &content)) return false;
  if (content.size() < bytes.size()) content.resize(bytes.size());
  content.replace(0, bytes.size(), bytes);
  return writeWholeFile(path, content);
}

// Writes straight into the file, with no temporary copy and no flush. O_APPEND puts each write at
// the end as it is at that moment; after a failure midway, the bytes already written stay.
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
  // O_EXCL makes this fail if the name has appeared since the check. A file already there is left
  // alone above, its times included.
  const int fd = ::open(local(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return failWith(errno);
  ::close(fd);
  return true;
}

bool removeFile(const QString& path) {
  struct stat st {};
  // A name already gone counts as removed. lstat sees a broken link as present, and the kind test
  // then refuses it; for a link to a file, unlink removes the link and not the file.
  if (::lstat(local(path).constData(), &st) != 0) return errno == ENOENT || failWith(errno);
  const PathKind kind = pathKind(path);
  if (kind != PathKind::File) return refuse(kind);
  return ::unlink(local(path).constData()) == 0 || failWith(errno);
}

// An ordinary file already at the new name is replaced. Both folders are flushed when they differ,
// since one gains an entry and the other loses one.
bool renameFile(const QString& from, const QString& to) {
  const PathKind source = pathKind(from);
  if (source == PathKind::Missing) return failWith(ENOENT);
  if (source != PathKind::File) return refuse(source);
  const PathKind target = pathKind(to);
  if (target != PathKind::Missing && target != PathKind::File) return refuse(target);
  if (::rename(local(from).constData(), local(to).constData()) != 0) return failWith(errno);
  syncFolderOf(local(QFileInfo(to).absoluteFilePath()));
  if (QFileInfo(from).absolutePath() != QFileInfo(to).absolutePath()) {
    syncFolderOf(local(QFileInfo(from).absoluteFilePath()));
  }
  return true;
}

LinkResult linkFile(const QString& from, const QString& to) {
  // Follows a link in "from", so the new name belongs to the file itself. An existing "to" is
  // never replaced: that gives Failed.
  if (::linkat(AT_FDCWD, local(from).constData(), AT_FDCWD, local(to).constData(), AT_SYMLINK_FOLLOW) == 0) {
    reached(WriteStep::Linked, local(to));
    return LinkResult::Linked;
  }
  const int error = errno;
  failWith(error);
  switch (error) {
    case EPERM:  // a file system without second names, or one that keeps them to their owner
    case EXDEV:
    case EMLINK:
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    // Left out where both names have the same value, since a switch may not repeat a case.
    case EOPNOTSUPP:
#endif
    case ENOSYS:
      return LinkResult::Unsupported;
    default:
      return LinkResult::Failed;
  }
}

// Device and inode together identify a file, so hard links and symbolic links to it compare equal.
// False when either name cannot be looked up.
bool sameFile(const QString& a, const QString& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(local(a).constData(), &first) == 0 && ::stat(local(b).constData(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

QString unfinishedWriteTarget(const QString& path) {
  // For "/m/list.txt.brvsave-a1B2c3", 26 characters, base is 26 - 9 - 6 = 11, and the result is
  // "/m/list.txt".
  const qsizetype base = path.size() - kTempMarkSize - kTempRandom;
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  // The first test rejects names too short for the suffix and those with nothing before the mark.
  if (base <= slash + 1 || path.mid(base, kTempMarkSize) != QLatin1String(kTempMark)) return QString();
  for (qsizetype i = path.size() - kTempRandom; i < path.size(); ++i) {
    const QChar c = path[i];
    if (c.unicode() > 127 || !c.isLetterOrNumber()) return QString();
  }
  return path.left(base);
}

QStringList unfinishedWrites(const QString& folder) {
  QStringList found;
  const QString pattern = QStringLiteral("*") + QLatin1String(kTempMark) + QStringLiteral("*");
  const QStringList names = QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : names) {
    const QString path = QDir(folder).filePath(name);
    // The pattern above is loose; this checks the exact shape of the name.
    if (unfinishedWriteTarget(path).isEmpty()) continue;
    const int fd = ::open(local(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat st {};
    const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    // A running replaceWhole holds the lock, so failing to get it means the file is in use. The
    // close below lets the lock go again, so the list only tells how things stood at the time of
    // the check.
    const bool idle = ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    if (idle) found.append(path);
  }
  return found;
}

void setWriteStepWatcher(WriteStepWatcher watcher) { gWatcher.store(watcher); }

bool fileExists(const QString& path) { return pathKind(path) == PathKind::File; }

bool folderExists(const QString& path) { return pathKind(path) == PathKind::Folder; }

bool isSymLink(const QString& path) {
  struct stat st {};
  return ::lstat(local(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace brv
