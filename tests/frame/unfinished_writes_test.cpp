// Settings, playlists and the other files the program writes: a write killed before its
// rename leaves its temporary file, and the next start removes it and says so in the trace,
// leaving the caller's files and the library's own leftovers alone.
#include "frame/frame_state.h"
#include "frame/settings_files.h"
#include "frame/unfinished_writes.h"
#include "interfaces/file_store.h"

#include "frame_test_util.h"
#include "support/killed_write.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

namespace brv {
namespace {

// Paths relative to the folder, sorted so that a comparison does not hang on directory order.
// Hidden and system files count too, so no leftover escapes the list; a folder without files does
// not appear.
QStringList allFiles(const QString& folder) {
  QStringList names;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) names.append(QDir(folder).relativeFilePath(it.next()));
  names.sort();
  return names;
}

TEST(UnfinishedWrites, TheNextStartRemovesWhatKilledSettingsWritesLeftAndNothingElse) {
  test::TempProgramFolder folder;
  const FrameState& frame = frameState();
  folder.write(QStringLiteral("config/grid.cfg"), "grid as it was");
  folder.write(QStringLiteral("config/shell.cfg"), "shell as it was");
  folder.write(QStringLiteral("Playlists/Saturday.bvl"), "the playlist as it was");
  folder.write(QStringLiteral("config/grid.cfg.before"), "the caller's own copy");
  // It carries the same .brvsave- mark as the leftovers made below, yet must survive the clean-up.
  folder.write(QStringLiteral("library.kel.brvsave-Ab12Cd"), "the library's start-up decides on this one");
  struct Kill {
    WriteStep step;
    QString file;
  };
  // Both steps come before the rename, so each target keeps its old content. The last target does
  // not exist beforehand.
  const Kill kills[] = {
      {WriteStep::Created, frame.gGridFile},
      {WriteStep::Synced, frame.gShellFile},
      {WriteStep::Synced, folder.file(QStringLiteral("Playlists/Saturday.bvl"))},
      {WriteStep::Created, folder.file(QStringLiteral("lastused.kel"))},
  };
  for (const Kill& k : kills) {
    ASSERT_TRUE(test::killedAt(k.step, QFileInfo(k.file).fileName(),
                               [&] { writeSettingsFile(k.file, QByteArray(4000, 'n')); }));
  }
  // Two of the four kills aim at files in config, which shows that there is something to remove
  // before the clean-up runs.
  EXPECT_EQ(unfinishedWrites(folder.file(QStringLiteral("config"))).size(), 2);

  removeUnfinishedWrites();
  // No lastused.kel appears, since its only write never reached the rename; trace.log is new, made
  // by the clean-up's own messages.
  EXPECT_EQ(allFiles(folder.path()).join(QLatin1Char(' ')),
            QStringLiteral("Playlists/Saturday.bvl config/grid.cfg config/grid.cfg.before config/shell.cfg "
                           "library.kel.brvsave-Ab12Cd trace.log"));
  EXPECT_EQ(folder.read(QStringLiteral("config/grid.cfg")), "grid as it was");
  EXPECT_EQ(folder.read(QStringLiteral("config/shell.cfg")), "shell as it was");
  const QStringList traced = test::traceMessages(folder);
  // One line for each of the four kills, and none for the library's leftover.
  ASSERT_EQ(traced.size(), 4) << traced.join(QLatin1Char('\n')).toStdString();
  for (const QString& line : traced) {
    EXPECT_TRUE(line.startsWith(QStringLiteral("Removed the unfinished save ") + folder.path())) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(".brvsave-"))) << line.toStdString();
  }
}

}  // namespace
}  // namespace brv
