// Something else than an ordinary file in the place of one of the program's files: a link
// to a device, a named pipe, a folder, a socket, a link that leads nowhere. The real program
// starts and closes over each, never waits on it, never replaces it, and says which file it
// left alone.
#include "library/library_file.h"
#include "support/program_run.h"
#include "support/special_files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <ostream>
#include <csignal>

#include <gtest/gtest.h>


namespace brv {
namespace {

using test::identityOf;
using test::PathIdentity;
using test::ProgramRun;
using test::SpecialFileKind;
using test::specialFileKinds;
using test::writeAll;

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
  // The library's own save cannot go on over it: the failed save is reported (errors.log).
  // Over any other file the save goes on and the program never reports a fatal error.
  bool failsTheSave = false;
};

// Every file the program reads or writes at its start and close, and those it reaches later.
const FileCase kFiles[] = {
    {"library.kel", true, true, true},   {"lastused.kel", true, true},
    {"eqmark.hsh", true, false},         {"config/shell.cfg", true, true},
    {"config/pos.cfg", true, false},     {"config/grid.cfg", true, true},
    {"config/sheet.cfg", true, true},    {"config/player.cfg", true, true},
    {"config/pl.cfg", true, true},       {"config/ww.cfg", true, false},
    {"config/office.cfg", true, false},  {"config/import.cfg", false, false},
    {"config/ftp.cfg", false, false},    {"Playlists/Evening.bvl", false, false},
    {"lib.tmp", false, true, true},      {"libraryrestore.kel", true, false},
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.file; }

class ImpostorFileProgramTest : public ::testing::TestWithParam<FileCase> {};

// One run of the program over a file that is not an ordinary one: in place from the start,
// or put there while the program runs, so that its close meets it.
void runOver(const FileCase& c, const SpecialFileKind& kind, bool fromTheStart) {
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    kind.make(path, spare);
  }

  // The program's own deadline for its close, long enough for a busy machine: only a close
  // that waits on the file meets it.
  run.setEnvironment(QStringLiteral("BRV_CLOSE_DEADLINE_MS"), QStringLiteral("60000"));
  run.start(QStringLiteral(BRV_PROGRAM_BINARY));
  // Generous bounds: they catch a start or close that waits for ever, not a slow one.
  ASSERT_TRUE(run.waitUntilSettled(60000)) << run.trace().toStdString();
  if (!fromTheStart) {
    ASSERT_TRUE(run.trace().contains(QStringLiteral("Library Form Loaded"))) << run.trace().toStdString();
    QFile::remove(path);
    kind.make(path, spare);
  }
  const PathIdentity before = identityOf(path);
  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitForEnd(120000)) << run.trace().toStdString();
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
  // The forced end after the session's deadline says so; the program closed before it.
  EXPECT_FALSE(run.errorOutput().contains(QStringLiteral("did not close in time")));
  EXPECT_TRUE(identityOf(path) == before);
  if (!c.failsTheSave) {
    EXPECT_FALSE(QFileInfo::exists(run.file(QStringLiteral("errors.log")))) << run.trace().toStdString();
  }
  if (fromTheStart ? c.atStart : c.atClose) {
    EXPECT_TRUE(run.trace().contains(path)) << run.trace().toStdString();
  }
}

TEST_P(ImpostorFileProgramTest, StartAndCloseEndInTimeLeaveItAsItWasAndNameIt) {
  for (const SpecialFileKind& kind : specialFileKinds()) {
    for (const bool fromTheStart : {true, false}) {
      SCOPED_TRACE(std::string(GetParam().file) + " as " + kind.name +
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
