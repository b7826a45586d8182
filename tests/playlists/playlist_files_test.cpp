/*
 * Checks reading and writing of playlist files in their three layouts, v.1.0 with own data and
 * v.1.1 and v.1.2 with library indices, byte for byte. Files are written raw, opened with
 * LoadPLByID and compared with the resulting list, grid, boxes and file. A file without one whole
 * entry where its count promises some is refused and the open list stays, while one with whole
 * entries but a wrong count is read and reported. Saving goes through Save, SaveAs, SavePLByID or
 * SaveIfNeeded, which differ in when they ask. NeedsSave has to be cleared before opening another
 * file wherever no save question is wanted.
 */
#include "playlists/playlist_files.h"

#include "interfaces/file_store.h"
#include "playlist_test_support.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <optional>

namespace brv::test {
namespace {

class PlaylistFilesTest : public PlaylistFixture {};

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// One own-data entry laid out field by field: AutoSheet, eleven EQ values, the file, the
// loop, the label and number, the title, EQ on, use loop.
QByteArray ownEntry(qint16 autoSheet, const QByteArray& file, qint32 loopStart, qint32 loopEnd,
                    const QByteArray& part, const QByteArray& title, qint16 eqOn, qint16 useLoop) {
  ByteWriter w;
  w.i16(autoSheet);
  // The values run from -5 to 5, so each slot differs and a shifted read would show.
  for (int i = 0; i < 11; ++i) w.i32(i - 5);
  w.i32(file.size()).bytes(file).i32(loopStart).i32(loopEnd);
  w.i32(part.size()).bytes(part).i32(title.size()).bytes(title).i16(eqOn).i16(useLoop);
  return w.data();
}

TEST_F(PlaylistFilesTest, WritesALibraryListInTheCurrentLayout) {
  makeLibrary({1, 1, 1, 1, 1, 1, 1, 2});
  colPlayList& list = gPlayList();
  list.PLNew();
  list.Add(4, 0);
  list.Add(7, 1);
  // The layout is five bytes of version text, a 16-bit auto-play flag, two zero bytes, a 32-bit
  // count and two 32-bit indices for each entry, low byte first. Two entries therefore make 5 + 2
  // + 2 + 4 + 16 = 29 bytes.
  struct Case {
    bool autoPlay;
    const char* bytes;
  } cases[] = {
      {true, "762e312e32" "0100" "0000" "02000000" "0400000000000000" "0700000001000000"},
      {false, "762e312e32" "0000" "0000" "02000000" "0400000000000000" "0700000001000000"},
  };
  for (const Case& c : cases) {
    // Older content under the same name must be replaced completely, with nothing of it left.
    writePlaylist(QStringLiteral("Dance"), "old");
    list.setAutoPlay(c.autoPlay);
    list.SavePLByID(QStringLiteral("Dance"));
    EXPECT_EQ(readPlaylist(QStringLiteral("Dance")), hex(c.bytes));
    EXPECT_EQ(readPlaylist(QStringLiteral("Dance")).size(), 29);
    EXPECT_FALSE(list.NeedsSave);
    EXPECT_EQ(playlistState().gPLName, QStringLiteral("Dance"));
    EXPECT_FALSE(playlistState().gPLNew);
  }
}

TEST_F(PlaylistFilesTest, ReadsEveryVersion) {
  makeLibrary({2, 2, 2, 2, 2, 2, 2, 2});
  // Only a flag of 1 turns auto-play on, so 2 reads as off. An unknown version text is read like
  // v.1.2. The v.1.1 layout has no flag, so there the setting from before the opening stays.
  struct Case {
    const char* name;
    QByteArray bytes;
    bool autoPlayBefore;
    bool autoPlay;
    Pairs pairs;
  } cases[] = {
      {"On", v12Bytes(1, {{4, 0}, {7, 1}}), false, true, {{4, 0}, {7, 1}}},
      {"Off", v12Bytes(0, {{4, 0}}), true, false, {{4, 0}}},
      {"Two", v12Bytes(2, {{1, 1}}), true, false, {{1, 1}}},
      {"Other", QByteArray("v.9.9") + v12Bytes(1, {{3, 0}}).mid(5), false, true, {{3, 0}}},
      {"Old", v11Bytes({{2, 1}, {0, 0}}), true, true, {{2, 1}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writePlaylist(QString::fromLatin1(c.name), c.bytes);
    // Where the file has a flag, the list starts with the opposite setting, so the result can only
    // come from the file.
    gPlayList().setAutoPlay(c.autoPlayBefore);
    gPlayList().LoadPLByID(QString::fromLatin1(c.name));
    EXPECT_EQ(pairsOf(gPlayList()), c.pairs);
    EXPECT_EQ(gPlayList().AutoPlay(), c.autoPlay);
    EXPECT_FALSE(gPlayList().OldList);
    EXPECT_EQ(playlistState().gPLName, QString::fromLatin1(c.name));
    EXPECT_EQ(gPlayList().NextIndex(), 1);
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.caption, QStringLiteral("Playlist - ") + QString::fromLatin1(c.name));
    EXPECT_EQ(boxes.count(), 0);
  }
}

TEST_F(PlaylistFilesTest, AnOldIndexFileIsRewrittenInPlaceWithTheFlagSetBeforeOpening) {
  makeLibrary({1, 1, 3});
  writePlaylist(QStringLiteral("Old"), v11Bytes({{2, 2}, {0, 0}}));
  // The old layout stores no flag, so the rewritten file takes the 1 set here.
  gPlayList().setAutoPlay(1);
  gPlayList().LoadPLByID(QStringLiteral("Old"));
  EXPECT_EQ(readPlaylist(QStringLiteral("Old")), v12Bytes(1, {{2, 2}, {0, 0}}));
  EXPECT_EQ(pairsOf(gPlayList()), (Pairs{{2, 2}, {0, 0}}));
}

TEST_F(PlaylistFilesTest, AnOwnDataFileMakesAFreshListAndIsWrittenBackInItsOwnLayout) {
  const QByteArray entry = ownEntry(-1, "c:\\a.mp3", 1500, 61000, "ABC", "", -1, 0);
  // The fixed fields and the texts add up to 2 + 44 + (4 + 8) + 8 + (4 + 3) + 4 + 2 + 2 = 81
  // bytes. The empty title still costs its 4-byte length.
  ASSERT_EQ(entry.size(), 81);
  ByteWriter file;
  file.bytes("v.1.0").i32(2).bytes(entry).bytes(ownEntry(0, "x", 0, 0, "LBL-1", "Title", 0, -1));
  writePlaylist(QStringLiteral("Own"), file.data());
  playerState().gCurSong = 3;
  playerState().gCurTrack = 1;
  // Switched on to show that an own-data file replaces the list object's settings too: AutoPlay is
  // off after the opening.
  gPlayList().setAutoPlay(1);
  gPlayList().NeedsSave = false;

  gPlayList().LoadPLByID(QStringLiteral("Own"));

  colPlayList& list = gPlayList();
  ASSERT_EQ(list.count(), 2);
  EXPECT_TRUE(list.OldList);
  EXPECT_FALSE(list.AutoPlay());
  const clsPlayList& e = *list.item(1);
  EXPECT_EQ(e.AutoSheet, -1);
  EXPECT_EQ(e.TrackFile, QStringLiteral("c:\\a.mp3"));
  EXPECT_EQ(e.LoopStart(), 1500);
  EXPECT_EQ(e.LoopEnd(), 61000);
  EXPECT_EQ(e.SongPart, QStringLiteral("ABC"));
  EXPECT_TRUE(e.SongTitle.isEmpty());
  EXPECT_EQ(e.EQOn, -1);
  EXPECT_EQ(e.eqValue(0), -5);
  EXPECT_EQ(e.eqValue(10), 5);
  EXPECT_EQ(list.item(2)->UseLoop, -1);
  // Opening a playlist only fills the list. What the player holds as current changes when an entry
  // is loaded.
  EXPECT_EQ(playerState().gCurSong, 3);
  EXPECT_EQ(playerState().gCurTrack, 1);
  // The grid shows the label and number beside the title, nothing in the last column.
  ASSERT_EQ(view.rows.size(), 2);
  EXPECT_EQ(view.rows[1].title, QStringLiteral("Title"));
  EXPECT_EQ(view.rows[1].middle, QStringLiteral("LBL-1"));
  EXPECT_TRUE(view.rows[1].right.isEmpty());

  // Nothing was edited, so writing the list back must give the same bytes, in the v.1.0 layout and
  // not in the index layout.
  list.Save();
  EXPECT_EQ(readPlaylist(QStringLiteral("Own")), file.data());
}

TEST_F(PlaylistFilesTest, ADamagedFileIsReportedAndChangesNothing) {
  makeLibrary({1, 1});
  colPlayList& list = gPlayList();
  list.PLNew();
  list.Add(1, 0);
  list.NeedsSave = false;
  playlistState().gPLName = QStringLiteral("Open");
  // Each file fails at another point: one byte after the version text, a count of 1 with only half
  // an entry behind it, a count of -1, and a text length that runs past the end.
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"Short", QByteArray("v.1.2\x01")},
      {"CountTooLarge", v12Bytes(1, {{0, 0}}).left(13 + 4)},
      {"NegativeCount", QByteArray::fromHex("762e312e31ffffffff")},
      {"TextTooLong", [] {
         ByteWriter w;
         w.bytes("v.1.0").i32(1).i16(0);
         for (int i = 0; i < 11; ++i) w.i32(0);
         // The file path claims 5000 bytes, but only 3 follow.
         w.i32(5000).bytes("abc");
         return w.data();
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    const QString name = QString::fromLatin1(c.name);
    writePlaylist(name, c.bytes);
    gPlayList().LoadPLByID(name);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("is damaged or cannot be read")));
    // The list that was open before is still there, so a failed opening must not empty it first.
    EXPECT_EQ(pairsOf(gPlayList()), (Pairs{{1, 0}}));
    EXPECT_FALSE(gPlayList().OldList);
    EXPECT_EQ(playlistState().gPLName, QStringLiteral("Open"));
    EXPECT_EQ(readPlaylist(name), c.bytes);
  }
}

// A count that is not the number of entries the file holds (a damaged count, a file cut
// short, bytes added at its end): the file is named, every whole entry is read, and the file
// stays as it is (an old index file too, which an intact one would be rewritten).
TEST_F(PlaylistFilesTest, ACountThatDiffersFromTheEntriesIsToldAndEveryEntryIsRead) {
  makeLibrary(std::vector<int>(21, 1));
  const QByteArray own1 = ownEntry(0, "a.mp3", 0, 0, "A-1", "One", 0, 0);
  const QByteArray own2 = ownEntry(-1, "b.mp3", 10, 20, "B-2", "Two", -1, -1);
  ByteWriter ownTooSmall;
  ownTooSmall.bytes("v.1.0").i32(1).bytes(own1).bytes(own2);
  ByteWriter ownCut;
  // Half of the second entry is left: 50 of its 81 bytes, which the message counts as bytes that
  // make no entry.
  ownCut.bytes("v.1.0").i32(2).bytes(own1).bytes(own2.left(50));
  ByteWriter oldTooSmall;
  // An intact v.1.1 file would be rewritten on opening. This one announces 1 entry and holds 3, so
  // it must stay unchanged on disk.
  oldTooSmall.bytes("v.1.1").i32(1);
  for (auto [s, t] : firstTracks(1, 3)) oldTooSmall.i32(s).i32(t);
  struct Case {
    const char* name;
    QByteArray bytes;
    qint32 entries;
    const char* told;
  } cases[] = {
      {"TooSmall", v12Counted(15, firstTracks(1, 20)), 20, "it announces 15 entries but holds 20."},
      {"TooLarge", v12Counted(20, firstTracks(1, 15)), 15, "it announces 20 entries but holds 15."},
      {"BytesAdded", v12Counted(2, firstTracks(1, 2)) + "abc", 2,
       "the 3 bytes after its 2 entries make no entry."},
      {"Both", v12Counted(1, firstTracks(1, 2)) + "abc", 2,
       "it announces 1 entry but holds 2, and 3 bytes after them make no entry."},
      {"OldTooSmall", oldTooSmall.data(), 3, "it announces 1 entry but holds 3."},
      {"OwnTooSmall", ownTooSmall.data(), 2, "it announces 1 entry but holds 2."},
      {"OwnCut", ownCut.data(), 1, "it announces 2 entries but holds 1, and 50 bytes after them make no entry."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    // Cleared so that opening the next file raises no save question, which would add to the single
    // box expected.
    gPlayList().NeedsSave = false;
    const QString name = QString::fromLatin1(c.name);
    const QString path = folder.file(plFile(name));
    writePlaylist(name, c.bytes);

    gPlayList().LoadPLByID(name);

    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("The playlist file \"") + path +
                                            QStringLiteral("\" is damaged: ") + QLatin1String(c.told)))
        << boxes.texts()[0].toStdString();
    EXPECT_EQ(gPlayList().count(), c.entries);
    EXPECT_EQ(playlistState().gPLName, name);
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(readPlaylist(name), c.bytes);
  }
  // The list still comes from the last case, so its first entry is the whole one of the cut
  // own-data file.
  EXPECT_EQ(gPlayList().item(1)->SongTitle, QStringLiteral("One"));
}

// Saving a list read from a damaged file: without a question when every entry the file
// announced and held is kept, else only when the caller agrees.
TEST_F(PlaylistFilesTest, ADamagedFileIsReplacedWithFewerEntriesOnlyWhenTheCallerAgrees) {
  makeLibrary(std::vector<int>(21, 1));
  // The list is measured against the larger of the announced and the held count. In the last case
  // 20 entries were read and 2 removed. The remaining 18 exceed the announced 15 but fall short of
  // the 20 held, so the question comes.
  struct Case {
    const char* what;
    QByteArray bytes;
    qint32 removeEntries;
    std::optional<MsgResult> answer;  // none: no question
    bool written;
  } cases[] = {
      {"every entry of a count too small", v12Counted(15, firstTracks(1, 20)), 0, std::nullopt, true},
      {"junk after the entries", v12Counted(2, firstTracks(1, 2)) + "abc", 0, std::nullopt, true},
      {"fewer than a count too large, no", v12Counted(20, firstTracks(1, 15)), 0, MsgResult::No, false},
      {"fewer than a count too large, yes", v12Counted(20, firstTracks(1, 15)), 0, MsgResult::Yes, true},
      {"fewer than the entries held, no", v12Counted(15, firstTracks(1, 20)), 2, MsgResult::No, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writePlaylist(QStringLiteral("Dance"), c.bytes);
    gPlayList().NeedsSave = false;
    gPlayList().LoadPLByID(QStringLiteral("Dance"));
    for (qint32 k = 0; k < c.removeEntries; ++k) gPlayList().Remove(1, true);
    // Some cases remove nothing, so the list is marked by hand. NeedsSave can then show afterwards
    // whether the save took place.
    gPlayList().MarkChanged();
    boxes.clear();
    if (c.answer) boxes.answer(*c.answer);

    gPlayList().Save();

    ASSERT_EQ(boxes.count(), c.answer ? 1 : 0);
    if (c.answer) {
      EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Damaged Playlist"));
      EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("Saving replaces it with the %1 entries of this playlist.")
                                                .arg(gPlayList().count())));
    }
    EXPECT_EQ(readPlaylist(QStringLiteral("Dance")), c.written ? playlistBytes_1_2(gPlayList()) : c.bytes);
    EXPECT_EQ(gPlayList().NeedsSave, !c.written);
    // Once written, the file is whole: the next save asks nothing.
    if (c.written) {
      boxes.clear();
      gPlayList().Remove(1, true);
      gPlayList().Save();
      EXPECT_EQ(boxes.count(), 0);
    }
  }

  // At the session's end nobody is there to agree: the changed list is not written over the
  // damaged file.
  const QByteArray cut = v12Counted(20, firstTracks(1, 15));
  writePlaylist(QStringLiteral("Dance"), cut);
  // The last case above was answered with No and left unsaved changes, which would bring up the
  // save question on opening.
  gPlayList().NeedsSave = false;
  gPlayList().LoadPLByID(QStringLiteral("Dance"));
  gPlayList().MarkChanged();
  // In force until the end of the test, so SaveIfNeeded below meets the session's end and takes
  // the path without questions.
  const SessionEndForBoxes sessionEnd;
  gPlayList().SaveIfNeeded();
  EXPECT_EQ(readPlaylist(QStringLiteral("Dance")), cut);
  EXPECT_TRUE(QString::fromLatin1(folder.read(QStringLiteral("trace.log")))
                  .contains(QStringLiteral("Damaged playlist left as it is: ") + folder.file(plFile(QStringLiteral("Dance")))));
}

// A pipe or a folder under a playlist's name is told with its reason and left as it is; the
// open does not wait for someone at the pipe's other end.
TEST_F(PlaylistFilesTest, APipeOrAFolderInAPlaylistsPlaceIsToldAndLeftAlone) {
  makeLibrary({1});
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "a named pipe" : "a folder");
    // The first pass adds an entry and so leaves the list changed. Without this the second opening
    // would ask about saving.
    gPlayList().NeedsSave = false;
    boxes.clear();
    const QString name = pipe ? QStringLiteral("Pipe") : QStringLiteral("Folder");
    const QString path = folder.file(plFile(name));
    if (pipe) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    } else {
      ASSERT_TRUE(QDir().mkpath(path));
    }
    gPlayList().LoadPLByID(name);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.texts().first(), damagedPlaylistText(path) + QStringLiteral("\r\nPath/File access error: not an ordinary file but ") +
                                         (pipe ? QStringLiteral("a named pipe: ") : QStringLiteral("a folder: ")) + path);
    EXPECT_EQ(pathKind(path), pipe ? PathKind::Pipe : PathKind::Folder);
    boxes.clear();
    // Saving under the same name must fail as well. The list gets an entry so that there is
    // something to write, and the kind of the path is compared again to show that no ordinary file
    // took its place.
    gPlayList().Add(0, 0);
    gPlayList().SavePLByID(name);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts().first().endsWith(path)) << boxes.texts().first().toStdString();
    EXPECT_EQ(pathKind(path), pipe ? PathKind::Pipe : PathKind::Folder);
  }
}

TEST_F(PlaylistFilesTest, SavingAsksOnlyForUnsavedChangesAndNeverMakesAMissingFile) {
  makeLibrary({1, 1});
  colPlayList& list = gPlayList();
  list.PLNew();
  list.Add(0, 0);
  playlistState().gPLName = QStringLiteral("Dance");
  // The file was deleted meanwhile: nothing is written.
  list.Save();
  EXPECT_FALSE(folder.exists(plFile(QStringLiteral("Dance"))));
  EXPECT_TRUE(list.NeedsSave);

  // "No" keeps the changes unsaved, also across opening another playlist.
  writePlaylist(QStringLiteral("Other"), v12Bytes(0, {{1, 0}}));
  boxes.answer(MsgResult::No);
  // Refusing to save does not cancel the opening, and the changed mark survives it.
  list.LoadPLByID(QStringLiteral("Other"));
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Save changes to this playlist?"));
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Save Changes?"));
  EXPECT_TRUE(list.NeedsSave);
  boxes.answer(MsgResult::No);
  // The mark is still set, so the question comes a second time.
  list.SaveIfNeeded();
  EXPECT_EQ(boxes.count(), 2);
}

TEST_F(PlaylistFilesTest, AtTheSessionsEndANamedPlaylistIsSavedAndAnUntitledOneIsTracedAsUnsaved) {
  makeLibrary({1, 1});
  colPlayList& list = gPlayList();
  const SessionEndForBoxes sessionEnd;
  struct Case {
    const char* name;  // empty: untitled
    // The named case has to come first: the trace log is not emptied between the cases, so the
    // line left by the untitled one would spoil the check for the other.
    bool saved;
  } cases[] = {{"Dance", true}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QLatin1String(c.name);
    // A named playlist is only written over an existing file, so one is put there first.
    if (!name.isEmpty()) writePlaylist(name, "old");
    list.PLNew();
    list.Add(1, 0);
    playlistState().gPLName = name;
    links.saveAsPath = folder.file(plFile(QStringLiteral("Chosen")));  // never asked for
    list.SaveIfNeeded();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(list.NeedsSave, !c.saved);
    if (c.saved) {
      EXPECT_EQ(readPlaylist(name), v12Bytes(0, {{1, 0}}));
    }
    EXPECT_FALSE(folder.exists(plFile(QStringLiteral("Chosen"))));
    EXPECT_EQ(QString::fromLatin1(folder.read(QStringLiteral("trace.log")))
                  .contains(QStringLiteral("the changed untitled playlist was not saved")),
              !c.saved);
  }
}

TEST_F(PlaylistFilesTest, SaveAsWritesUnderTheChosenNameAndRefreshesTheMenu) {
  makeLibrary({1, 1});
  // A second playlist on disk shows that the menu is filled again from the folder and does not
  // just gain the new name.
  writePlaylist(QStringLiteral("b"), v12Bytes(0, {}));
  colPlayList& list = gPlayList();
  list.PLNew();
  list.Add(1, 0);
  links.saveAsPath = folder.file(plFile(QStringLiteral("Alpha")));
  // The list has no name yet, so Save goes the way of SaveAs and takes the name from the chosen
  // path.
  list.Save();
  EXPECT_EQ(readPlaylist(QStringLiteral("Alpha")), v12Bytes(0, {{1, 0}}));
  EXPECT_EQ(playlistState().gPLName, QStringLiteral("Alpha"));
  EXPECT_EQ(links.menu, (QStringList{QStringLiteral("Alpha"), QStringLiteral("b")}));
  // Slot 0 is blank, so the first menu entry, Alpha, is found at index 1.
  EXPECT_EQ(playlistState().gPLNames, (QStringList{QString(), QStringLiteral("Alpha"), QStringLiteral("b")}));
  EXPECT_TRUE(list.PassedStr.isEmpty());

  // Cancelled: nothing written, the name kept.
  links.saveAsPath.clear();
  list.SaveAs();
  EXPECT_EQ(playlistState().gPLName, QStringLiteral("Alpha"));
}

}  // namespace
}  // namespace brv::test
