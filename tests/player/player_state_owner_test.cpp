// The player's flags have one owner: no other room writes them or reaches into the player
// window; they ask the player's services.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(PlayerStateOwner, OnlyThePlayerWritesItsFlagsAndThePlaylistsKeepToItsServices) {
  // The tree this test was built from, as the build names it: a compiler cache may hand
  // the compiler relative paths, so the file's own name is no anchor.
  const QString source = QStringLiteral(BRV_SOURCE_DIR);
  const QRegularExpression write(
      QStringLiteral(R"(\.\s*(gPlaying|gPaused|gFF|gRew|gNoTrackLoaded|gCurSong|gCurTrack)\s*=[^=])"));
  int files = 0;
  for (const char* room : {"frame", "library", "library_window", "playlists", "cue_sheets", "online"}) {
    QDirIterator it(source + QLatin1Char('/') + QLatin1String(room), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
      const QString text = QString::fromUtf8(f.readAll());
      ++files;
      EXPECT_FALSE(write.match(text).hasMatch()) << path.toStdString() << ": " << write.match(text).captured(0).toStdString();
      if (QLatin1String(room) == QLatin1String("playlists")) {
        EXPECT_FALSE(text.contains(QStringLiteral("player/frm_player.h"))) << path.toStdString();
      }
    }
  }
  EXPECT_GT(files, 50);
}

}  // namespace
