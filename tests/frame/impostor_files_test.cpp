// Something else than an ordinary file in the place of one of the program's files: a link
// to a device, a named pipe, a folder. The real program starts and closes over each, never
// waits on it, never replaces it, and says which file it left alone.
#include "library/library_file.h"
#include "support/program_run.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <cctype>
#include <ostream>
#include <csignal>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace brv {
namespace {

using test::ProgramRun;
using test::writeAll;

enum class Impostor { DeviceLink, Pipe, Folder, BrokenLink };

const char* impostorName(Impostor kind) {
  switch (kind) {
    case Impostor::DeviceLink: return "a link to a character device";
    case Impostor::Pipe: return "a named pipe";
    case Impostor::Folder: return "a folder";
    case Impostor::BrokenLink: return "a link that leads nowhere";
  }
  return "";
}

// What stands under a name, to tell afterwards that it was not replaced.
struct Identity {
  mode_t type = 0;
  QString linkTarget;
  mode_t targetType = 0;
  dev_t targetDevice = 0;
  bool operator==(const Identity&) const = default;
};

Identity identityOf(const QString& path) {
  Identity id;
  struct stat st {};
  const QByteArray name = QFile::encodeName(path);
  if (::lstat(name.constData(), &st) != 0) return id;
  id.type = st.st_mode & S_IFMT;
  if (S_ISLNK(st.st_mode)) {
    id.linkTarget = QFile::symLinkTarget(path);
    if (::stat(name.constData(), &st) == 0) {
      id.targetType = st.st_mode & S_IFMT;
      id.targetDevice = st.st_rdev;
    }
  }
  return id;
}

// A character device of the test's own where the test may make one (as root), else the
// system's null device; the file's place gets a link to it.
void makeImpostor(Impostor kind, const QString& path, const QString& spareFolder) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QByteArray name = QFile::encodeName(path);
  switch (kind) {
    case Impostor::DeviceLink: {
      QString device = QStringLiteral("/dev/null");
      const QString own = spareFolder + QStringLiteral("/device");
      if (::geteuid() == 0 &&
          ::mknod(QFile::encodeName(own).constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
        device = own;
      }
      ASSERT_EQ(::symlink(QFile::encodeName(device).constData(), name.constData()), 0);
      break;
    }
    case Impostor::Pipe: ASSERT_EQ(::mkfifo(name.constData(), 0666), 0); break;
    case Impostor::Folder: ASSERT_TRUE(QDir().mkpath(path)); break;
    case Impostor::BrokenLink:
      ASSERT_EQ(::symlink(QFile::encodeName(spareFolder + QStringLiteral("/gone/file")).constData(), name.constData()), 0);
      break;
  }
}

QByteArray datedLibrary() {
  SongRecord song;
  song.Title = QStringLiteral("Rhythm of the Rain");
  song.PartNo = QStringLiteral("ESP 101");
  song.Tracks.resize(1);
  return writeLibraryBytes({song, song}, kLibraryVersion);
}

struct FileCase {
  const char* file;  // under the program folder
  // Whether start-up reaches it, and the close; the others are reached by their own commands.
  bool atStart;
  bool atClose;
};

// Every file the program reads or writes at its start and close, and those it reaches later.
const FileCase kFiles[] = {
    {"library.kel", true, true},         {"lastused.kel", true, true},
    {"eqmark.hsh", true, false},         {"config/shell.cfg", true, true},
    {"config/pos.cfg", true, false},     {"config/grid.cfg", true, true},
    {"config/sheet.cfg", true, true},    {"config/player.cfg", true, true},
    {"config/pl.cfg", true, true},       {"config/ww.cfg", true, false},
    {"config/office.cfg", true, false},  {"config/import.cfg", false, false},
    {"config/ftp.cfg", false, false},    {"Playlists/Evening.bvl", false, false},
    {"lib.tmp", false, true},            {"libraryrestore.kel", true, false},
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.file; }

class ImpostorFileProgramTest : public ::testing::TestWithParam<FileCase> {};

// One run of the program over a file that is not an ordinary one: in place from the start,
// or put there while the program runs, so that its close meets it.
void runOver(const FileCase& c, Impostor kind, bool fromTheStart) {
  ProgramRun run;
  writeAll(run.file(QStringLiteral("library.kel")), datedLibrary());
  writeAll(run.file(QStringLiteral("lastused.kel")), "0,12/18/2026 7:05:00 PM");
  // An office suite that answers at once, so that the version cache is used.
  writeAll(run.tools() + QStringLiteral("/soffice"), "#!/bin/sh\necho 'LibreOffice 7.4.7.2 40(Build:2)'\n");
  QFile::setPermissions(run.tools() + QStringLiteral("/soffice"), QFile::ReadOwner | QFile::ExeOwner);
  const QString path = run.file(QLatin1String(c.file));
  const QString spare = QDir::cleanPath(run.folder() + QStringLiteral("/../spare"));
  QDir().mkpath(spare);
  if (fromTheStart) {
    QFile::remove(path);
    makeImpostor(kind, path, spare);
  }

  run.start(QStringLiteral(BRV_PROGRAM_BINARY));
  // Generous bounds: they catch a start or close that waits for ever, not a slow one.
  ASSERT_TRUE(run.waitUntilSettled(60000)) << run.trace().toStdString();
  if (!fromTheStart) {
    ASSERT_TRUE(run.trace().contains(QStringLiteral("Library Form Loaded"))) << run.trace().toStdString();
    QFile::remove(path);
    makeImpostor(kind, path, spare);
  }
  const Identity before = identityOf(path);
  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitForEnd(30000)) << run.trace().toStdString();
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
  // The forced end after the session's deadline says so; the program closed before it.
  EXPECT_FALSE(run.errorOutput().contains(QStringLiteral("did not close in time")));
  EXPECT_TRUE(identityOf(path) == before);
  if (fromTheStart ? c.atStart : c.atClose) {
    EXPECT_TRUE(run.trace().contains(path)) << run.trace().toStdString();
  }
}

TEST_P(ImpostorFileProgramTest, StartAndCloseEndInTimeLeaveItAsItWasAndNameIt) {
  for (const Impostor kind : {Impostor::DeviceLink, Impostor::Pipe, Impostor::Folder, Impostor::BrokenLink}) {
    for (const bool fromTheStart : {true, false}) {
      SCOPED_TRACE(std::string(GetParam().file) + " as " + impostorName(kind) +
                   (fromTheStart ? ", from the start" : ", put there while the program runs"));
      runOver(GetParam(), kind, fromTheStart);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, ImpostorFileProgramTest, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<FileCase>& param) {
                           std::string name;
                           for (const char* p = param.param.file; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace
}  // namespace brv
