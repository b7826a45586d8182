// Damaged playlist files of every layout, a few hundred of each, the same in every run:
// each load either succeeds or tells the damage, and a damaged file is never written over
// (an old index file is rewritten in the current layout only once it has read whole). What
// is read of a damaged file is whole entries, or nothing.
#include "playlist_test_support.h"

#include "playlists/playlist_files.h"
#include "support/file_mutations.h"

namespace brv::test {
namespace {

constexpr int kCasesPerLayout = 300;

using PlaylistFuzz = PlaylistFixture;

QByteArray ownDataBytes() {
  colPlayList list;
  list.OldList = true;
  for (int k = 0; k < 2; ++k) {
    clsPlayList& e = list.NewItem();
    e.TrackFile = QStringLiteral("C:\\MP3\\song%1.mp3").arg(k);
    e.SongTitle = QStringLiteral("Song %1").arg(k);
    e.SongPart = QStringLiteral("LBL-%1").arg(k);
    e.setLoopPoint(0, 1000 + k);
    e.setLoopPoint(1, 9000 + k);
    e.setEQValue(3, k - 2);
    e.EQOn = -1;
  }
  return playlistBytes_1_0(list);
}

TEST_F(PlaylistFuzz, EveryLayoutLoadsOrTellsTheDamageAndADamagedFileStaysAsItIs) {
  makeLibrary({2, 1});
  struct Layout {
    const char* version;
    QByteArray valid;
  };
  const Layout layouts[] = {
      {"v.1.0", ownDataBytes()},
      {"v.1.1", v11Bytes({{0, 0}, {1, 0}, {0, 1}})},
      {"v.1.2", v12Bytes(1, {{0, 0}, {1, 0}, {0, 1}})},
  };
  const QString path = folder.file(plFile(QStringLiteral("Fuzz")));
  for (const Layout& layout : layouts) {
    int damaged = 0;
    for (const Mutation& m : mutationsOf(layout.valid, kCasesPerLayout)) {
      SCOPED_TRACE(std::string(layout.version) + " " + m.what);
      resetPlaylistState();
      boxes.clear();
      writePlaylist(QStringLiteral("Fuzz"), m.bytes);

      gPlayList().LoadPLByID(QStringLiteral("Fuzz"));

      ASSERT_LE(boxes.count(), 1) << boxes.texts().join(QLatin1Char('|')).toStdString();
      if (boxes.count() == 0) continue;
      ++damaged;
      EXPECT_EQ(readPlaylist(QStringLiteral("Fuzz")), m.bytes);
      if (boxes.texts()[0] == damagedPlaylistText(path)) {
        EXPECT_EQ(gPlayList().count(), 0) << "nothing half-read reaches the list";
        continue;
      }
      // A count that differs from the entries: every whole entry is read, and the file named.
      EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("The playlist file \"") + path +
                                              QStringLiteral("\" is damaged: ")))
          << boxes.texts()[0].toStdString();
      EXPECT_GT(gPlayList().count(), 0);
    }
    EXPECT_GT(damaged, kCasesPerLayout / 10) << layout.version << ": the damage is seen";
  }
}

}  // namespace
}  // namespace brv::test
