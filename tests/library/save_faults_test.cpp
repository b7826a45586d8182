// Saves on a file system that is full or read-only: the previous files stay as they were and
// the report carries the system's reason and the file after the program's own words. The
// file systems are small tmpfs mounts of the test's own, made where the test may mount.
#include "frame/frame_state.h"
#include "frame/settings_files.h"
#include "interfaces/file_store.h"
#include "library/data_operations.h"
#include "library/import_state.h"
#include "library/library_file.h"
#include "library/music_folder.h"

#include "library_test_support.h"

#include <QDir>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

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

}  // namespace
}  // namespace brv
