/*
 * Makes file system objects that are not ordinary files, one maker per kind, and takes a snapshot
 * of what stands under a name. A test makes the object, takes its identity, runs the code under
 * test and compares a second identity with the first. A failed assertion in a maker ends only that
 * maker, and the test goes on unless it checks for failures.
 */
#include "support/special_files.h"

#include <QDir>
#include <QFile>

#include <cstdio>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace brv::test {
namespace {

QByteArray local(const QString& path) { return QFile::encodeName(path); }

}  // namespace

const std::vector<SpecialFileKind>& specialFileKinds() {
  static const std::vector<SpecialFileKind> kinds = {
      {"a link to a character device", PathKind::Device,
       [](const QString& path, const QString& spare) {
         QString device = QStringLiteral("/dev/null");
         const QString own = spare + QStringLiteral("/device");
         // Making a device node takes root rights and may be refused even then, so the system's
         // null device remains the fallback.
         if (::geteuid() == 0 && ::mknod(local(own).constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
           device = own;
         ASSERT_EQ(::symlink(local(device).constData(), local(path).constData()), 0);
       }},
      {"a named pipe", PathKind::Pipe,
       [](const QString& path, const QString&) { ASSERT_EQ(::mkfifo(local(path).constData(), 0666), 0); }},
      {"a folder", PathKind::Folder, [](const QString& path, const QString&) { ASSERT_TRUE(QDir().mkpath(path)); }},
      {"a socket", PathKind::Socket,
       [](const QString& path, const QString&) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // The strict comparison leaves a byte for the closing zero, so snprintf cannot cut the
         // path short.
         ASSERT_LT(local(path).size(), qsizetype(sizeof address.sun_path)) << "a socket's path must be short";
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", local(path).constData());
         // Binding creates the name in the file system, and it stays there after the descriptor is
         // closed.
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       }},
      {"a link that leads nowhere", PathKind::BrokenLink,
       [](const QString& path, const QString& spare) {
         ASSERT_EQ(::symlink(local(spare + QStringLiteral("/gone")).constData(), local(path).constData()), 0);
       }},
  };
  return kinds;
}

PathIdentity identityOf(const QString& path) {
  PathIdentity id;
  struct stat st {};
  const QByteArray name = local(path);
  // lstat looks at the link itself, not its target. With nothing under the name, the identity
  // keeps its zero defaults.
  if (::lstat(name.constData(), &st) != 0) return id;
  id.type = st.st_mode & S_IFMT;
  if (S_ISLNK(st.st_mode)) {
    id.linkTarget = QFile::symLinkTarget(path);
    // This call follows the link and reuses st, so the link's own type had to be stored before.
    // For a broken link it fails and the target fields stay zero.
    if (::stat(name.constData(), &st) == 0) {
      id.targetType = st.st_mode & S_IFMT;
      id.targetDevice = st.st_rdev;
    }
  }
  return id;
}

}  // namespace brv::test
