// Saves on a file system that is full or read-only: the previous files stay as they were and
// the report carries the system's reason and the file after the program's own words. The
// file systems are small tmpfs mounts of the test's own, made where the test may mount.
#include "frame/frame_state.h"
#include "frame/settings_files.h"
#include "frame/unfinished_writes.h"
#include "interfaces/file_store.h"
#include "library/data_operations.h"
#include "library/import_state.h"
#include "library/library_file.h"
#include "library/music_folder.h"

#include "library_test_support.h"
#include "support/killed_write.h"

#include <QDir>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/stat.h>

namespace brv {
namespace {

// A tmpfs of the given size mounted in the test's program folder; the program folder moves
// into it.
class SmallDisk {
 public:
  SmallDisk(const QString& folder, const char* size) : m_path(folder + QStringLiteral("/disk")) {
    QDir().mkpath(m_path);
    const QByteArray options = QByteArray("size=") + size;
    if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) != 0) {
      m_why = QString::fromLocal8Bit(std::strerror(errno));
      return;
    }
    m_mounted = true;
    resetFrameState(m_path);
    frameState().gDataFile = frameState().path(QStringLiteral("\\library.kel"));
    QDir().mkpath(m_path + QStringLiteral("/config"));
  }
  ~SmallDisk() {
    if (m_mounted) ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
  }
  bool mounted() const { return m_mounted; }
  QString why() const { return m_why; }
  QString file(const QString& name) const { return m_path + QLatin1Char('/') + name; }
  bool makeReadOnly() {
    return ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  QString m_path;
  QString m_why;
  bool m_mounted = false;
};

QByteArray readFile(const QString& path) {
  QByteArray bytes;
  readWholeFile(path, &bytes);
  return bytes;
}

class SaveFaults : public test::LibraryTest {};

#define SKIP_UNLESS_MOUNTED(disk) \
  if (!(disk).mounted()) GTEST_SKIP() << "a small file system cannot be mounted here: " << (disk).why().toStdString()

TEST_F(SaveFaults, ASaveOnAFullDiskKeepsThePreviousLibraryAndSaysTheDiskIsFull) {
  SmallDisk disk(folder.path(), "64k");
  SKIP_UNLESS_MOUNTED(disk);
  const QByteArray previous = writeLibraryBytes(test::sampleLibrary({1, 2}), kLibraryVersion);
  ASSERT_TRUE(writeWholeFile(disk.file(QStringLiteral("library.kel")), previous));
  // A library larger than the whole file system.
  std::vector<SongRecord> big;
  for (int n = 0; n < 400; ++n) {
    big.push_back(test::sampleSong(n, 2));
    big.back().Comments = QString(200, QLatin1Char('x'));
  }
  useSongs(big);
  SaveData(frameState().gDataFile);
  ASSERT_EQ(fatal.reports.size(), 1);
  EXPECT_EQ(fatal.reports[0].description,
            QStringLiteral("Path/File access error: No space left on device: ") + frameState().gDataFile);
  EXPECT_EQ(readFile(frameState().gDataFile), previous);
  EXPECT_EQ(pathKind(disk.file(QStringLiteral("lib.tmp"))), PathKind::Missing);
}

TEST_F(SaveFaults, SavesInAReadOnlyFolderSayItIsReadOnlyAndLeaveTheFilesAsTheyWere) {
  SmallDisk disk(folder.path(), "1m");
  SKIP_UNLESS_MOUNTED(disk);
  const QByteArray previous = writeLibraryBytes(test::sampleLibrary({1}), kLibraryVersion);
  ASSERT_TRUE(writeWholeFile(disk.file(QStringLiteral("library.kel")), previous));
  const QString grid = disk.file(QStringLiteral("config/grid.cfg"));
  ASSERT_TRUE(writeWholeFile(grid, "grid"));
  ASSERT_TRUE(disk.makeReadOnly()) << std::strerror(errno);
  const QString reason = QStringLiteral("Path/File access error: Read-only file system: ");

  useSongs(test::sampleLibrary({1, 1}));
  SaveData(frameState().gDataFile);
  ASSERT_EQ(fatal.reports.size(), 1);
  EXPECT_EQ(fatal.reports[0].description, reason + frameState().gDataFile);
  EXPECT_EQ(readFile(frameState().gDataFile), previous);

  try {
    writeSettingsFile(grid, "new grid");
    ADD_FAILURE() << "the write went through";
  } catch (const BrvError& e) {
    EXPECT_EQ(e.description, reason + grid);
  }
  EXPECT_EQ(readFile(grid), "grid");

  importState().gMusicFolder = QStringLiteral("C:\\MP3\\");
  SaveMusicFolder();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].endsWith(QStringLiteral("\r\n") + reason + frameState().gImportFile))
      << boxes.texts()[0].toStdString();
}

// The library kept on another file system through a link: lib.tmp cannot be a second name of
// its file there, so it is a copy, as private as the file; a save killed meanwhile leaves
// nothing behind after the next start.
TEST_F(SaveFaults, WhereNoSecondNameCanBeMadeLibTmpIsACopyAndAKilledSaveLeavesNothing) {
  SmallDisk disk(folder.path(), "4m");
  SKIP_UNLESS_MOUNTED(disk);
  const QString target = folder.file(QStringLiteral("elsewhere/caller.kel"));
  const QByteArray previous = writeLibraryBytes(test::sampleLibrary({1, 2}), kLibraryVersion);
  folder.write(QStringLiteral("elsewhere/caller.kel"), previous);
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(target, frameState().gDataFile));
  ASSERT_EQ(linkFile(frameState().gDataFile, disk.file(QStringLiteral("probe"))), LinkResult::Unsupported);

  useSongs(test::sampleLibrary({1, 2, 3}));
  ASSERT_TRUE(
      test::killedAt(WriteStep::Created, QStringLiteral("/caller.kel"), [&] { SaveData(frameState().gDataFile); }));
  EXPECT_EQ(readFile(disk.file(QStringLiteral("lib.tmp"))), previous);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(disk.file(QStringLiteral("lib.tmp"))).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(unfinishedWrites(folder.file(QStringLiteral("elsewhere"))).size(), 1);

  AutoBackup(frameState().gDataFile);
  removeUnfinishedWrites();
  EXPECT_EQ(QDir(disk.file(QString())).entryList(QDir::Files | QDir::System, QDir::Name).join(QLatin1Char(' ')),
            QStringLiteral("library.kel libraryrestore.kel trace.log"));
  EXPECT_EQ(QDir(folder.file(QStringLiteral("elsewhere"))).entryList(QDir::Files).join(QLatin1Char(' ')),
            QStringLiteral("caller.kel"));
  EXPECT_EQ(readFile(target), previous);
  EXPECT_EQ(boxes.count(), 0);

  SaveData(frameState().gDataFile);
  EXPECT_TRUE(fatal.reports.isEmpty());
  EXPECT_TRUE(isSymLink(frameState().gDataFile));
  EXPECT_TRUE(test::readsWholeLibrary(readFile(target)));
  EXPECT_NE(readFile(target), previous);
  EXPECT_FALSE(fileExists(disk.file(QStringLiteral("lib.tmp"))));
}

}  // namespace
}  // namespace brv
