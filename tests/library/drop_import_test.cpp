/*
 * Checks how ImportDropped turns recognised groups of files into library content. A test puts
 * groups into gGroups and their folders into gDropped at the same positions, then lets the import
 * place the files in the music folder and attach them to old songs or make new ones. A group with
 * a lookup index goes by its key and lookup record, a group with -1 by the title taken from its
 * file name. The outcome is read from the song list, the files on disk and the scripted message
 * boxes and dialogs.
 */
#include "library/drop_import.h"

#include "library/data_operations.h"
#include "library/song_store.h"

#include "import_test_support.h"

#include <QSignalSpy>

#include <algorithm>

namespace brv {
namespace {

class DropImport : public test::ImportTest {
 protected:
  DropImport() { importState().gMusicFolder = QStringLiteral("C:\\MP3\\"); }

  // Has to run before importing a group whose lookup index is 0 or more, because a new song takes
  // its texts from the record at that index.
  void loadLookup(const QList<test::LookupSample>& entries) {
    writeLookup(entries);
    runLookupLoad();
    ASSERT_TRUE(libraryState().gLookupLoaded);
  }
  // A group of files made in the drop folder.
  void group(qint32 lookupIndex, const QString& key, const QStringList& names) {
    dropFiles(names);
    // gGroups and gDropped run in parallel, so both must grow together. The empty last member
    // means that the files come from the one folder in gDropped.
    importState().gGroups.push_back(RecogGroup{lookupIndex, key, names, {}});
    // The slash is part of the stored folder, since the file name is simply appended to it.
    importState().gDropped.append(dropFolder() + QLatin1Char('/'));
  }
  // Gives file and description in track order and leaves out the other track settings; tests that
  // care about those compare them directly.
  QStringList trackLines(const SongRecord& s) const {
    QStringList out;
    for (const TrackRecord& t : s.Tracks) out.append(t.FileName + QStringLiteral(" = ") + t.Description);
    return out;
  }
  QString moved(const QString& name) const { return music(name); }
};

TEST_F(DropImport, ARecognisedGroupOnAnEmptyLibraryBecomesSongZeroAndIsSaved) {
  test::LookupSample rec = lookupSample(QStringLiteral("BS 2339"));
  rec.type = 1;
  loadLookup({rec});
  group(0, QStringLiteral("BS 2339"),
        {QStringLiteral("BS2339.pdf"), QStringLiteral("BS2339m.mp3"), QStringLiteral("BS2339v.mp3"),
         QStringLiteral("BS 2339 hd.mp3")});
  ImportDropped();

  EXPECT_FALSE(libraryState().gLibraryEmpty);
  ASSERT_EQ(songs().size(), 1u);
  const SongRecord& s = songs()[0];
  EXPECT_EQ(s.PartNo, QStringLiteral("BS 2339"));
  EXPECT_EQ(s.Title, QStringLiteral("Sing A Song"));
  EXPECT_EQ(s.SongType, QStringLiteral("HD"));
  EXPECT_EQ(s.Level, QStringLiteral("Plus"));
  EXPECT_EQ(s.ArtistFirst, QStringLiteral("John"));
  EXPECT_EQ(s.ArtistLast, QStringLiteral("O'brien-smith"));
  EXPECT_EQ(s.Occasion, QStringLiteral("Spring Fling"));
  EXPECT_EQ(s.Comments, QStringLiteral("New Release"));
  EXPECT_EQ(s.BPM, 0);  // the record's BPM is not taken
  EXPECT_EQ(s.CueSheet, moved(QStringLiteral("BS2339.pdf")));
  EXPECT_EQ(s.AutoSheet, 1);
  // Key length 7, less one for a name without blank or underscore: the suffix after it.
  EXPECT_EQ(trackLines(s), (QStringList{moved(QStringLiteral("BS2339m.mp3")) + QStringLiteral(" = Instrumental"),
                                        moved(QStringLiteral("BS2339v.mp3")) + QStringLiteral(" = Called"),
                                        moved(QStringLiteral("BS 2339 hd.mp3")) + QStringLiteral(" = Instrumental")}));
  EXPECT_EQ(s.Tracks[1], (TrackRecord{moved(QStringLiteral("BS2339v.mp3")), QStringLiteral("Called")}));
  // Present in one folder and gone from the other: the files are moved, not copied.
  for (const char* name : {"BS2339.pdf", "BS2339m.mp3", "BS2339v.mp3"}) {
    EXPECT_TRUE(QFileInfo::exists(moved(QLatin1String(name)))) << name;
    EXPECT_FALSE(QFileInfo::exists(dropped(QLatin1String(name)))) << name;
  }

  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Auto-Load Complete"));
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("1 titles(s) added to the library."));
  EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Information);
  EXPECT_EQ(view.itemsEnabled, 1);
  EXPECT_EQ(dialogs.progress, QStringList{QStringLiteral("close")});
  const std::vector<SongRecord> kept = songs();
  // Memory is wiped before reading back, so equal songs can only come from the file the import
  // saved.
  resetLibraryState();
  DataFileRead();
  EXPECT_EQ(songs(), kept);
}

TEST_F(DropImport, FilesForOldSongsChangeThemInMemoryOnly) {
  loadLookup({lookupSample(QStringLiteral("ABC 1")), lookupSample(QStringLiteral("ABC 2"))});
  std::vector<SongRecord> library = test::sampleLibrary({1, 1, 1, 1});
  // Songs 1 and 3 carry the same key in different case, so a group for ABC 1 has two owners.
  library[1].PartNo = QStringLiteral("abc 1");
  // The track has another folder and another case of the extension than the dropped abc1v.mp3. It
  // still counts as the same file, because only the bare name is compared, without regard to case.
  library[1].Tracks[0].FileName = QStringLiteral("D:\\old place\\ABC1v.MP3");
  library[3].PartNo = QStringLiteral("ABC 1");
  // Differs from Blue_Moon.mp3 in case and in the underscore, which the title made from the file
  // name turns into a blank.
  library[2].Title = QStringLiteral("blue moon");
  library[2].PartNo = QStringLiteral("XYZ 2");
  giveSongs(library);
  const SongRecord before1 = songs()[1];
  group(0, QStringLiteral("ABC 1"), {QStringLiteral("ABC1.doc"), QStringLiteral("abc1v.mp3"), QStringLiteral("ABC1lk.mp3")});
  group(1, QStringLiteral("ABC 2"), {QStringLiteral("ABC2.pdf")});  // a sheet alone for no song: nothing
  group(-1, QString(), {QStringLiteral("Blue_Moon.mp3"), QStringLiteral("Blue_Moon.txt")});
  QSignalSpy told(&songStore(), &SongStore::songChanged);
  ImportDropped();

  // No title was added, so there is no closing message, and the changes to old songs are not
  // written to the library file either.
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_FALSE(folder.exists(QStringLiteral("library.kel")));
  // Each old song that took files is told changed, the untouched one is not.
  QList<qint32> changed;
  for (const QList<QVariant>& notice : told) changed << notice[0].toInt();
  // Sorting makes the check independent of the order of the notices, yet a song told twice would
  // still fail it.
  std::sort(changed.begin(), changed.end());
  EXPECT_EQ(changed, (QList<qint32>{1, 2, 3}));
  ASSERT_EQ(songs().size(), 4u);

  // Both songs of the key get the files; the one that had the file as a track points it to
  // the music folder, keeping its description and settings.
  const SongRecord& s1 = songs()[1];
  EXPECT_EQ(s1.CueSheet, moved(QStringLiteral("ABC1.doc")));
  EXPECT_EQ(s1.AutoSheet, 1);
  // The track that already named abc1v.mp3 is redirected instead of doubled, so only the low key
  // file adds one.
  ASSERT_EQ(s1.Tracks.size(), 2u);
  EXPECT_EQ(s1.Tracks[0].FileName, moved(QStringLiteral("abc1v.mp3")));
  EXPECT_EQ(s1.Tracks[0].Description, before1.Tracks[0].Description);
  EXPECT_EQ(s1.Tracks[0].EQ, before1.Tracks[0].EQ);
  EXPECT_EQ(s1.Tracks[1].Description, QStringLiteral("Instrumental Low Key"));
  const SongRecord& s3 = songs()[3];
  // Song 3 had no track of that name, so both files are appended; mid(1) skips the track it
  // started with.
  EXPECT_EQ(trackLines(s3).mid(1), (QStringList{moved(QStringLiteral("abc1v.mp3")) + QStringLiteral(" = Called"),
                                                moved(QStringLiteral("ABC1lk.mp3")) +
                                                    QStringLiteral(" = Instrumental Low Key")}));
  EXPECT_EQ(s3.CueSheet, moved(QStringLiteral("ABC1.doc")));

  // By title a file becomes a further track, described by the song's own key.
  const SongRecord& s2 = songs()[2];
  ASSERT_EQ(s2.Tracks.size(), 2u);
  EXPECT_EQ(s2.Tracks[1].FileName, moved(QStringLiteral("Blue_Moon.mp3")));
  EXPECT_EQ(s2.CueSheet, moved(QStringLiteral("Blue_Moon.txt")));
  EXPECT_EQ(s2.AutoSheet, 1);

  // No song has the key ABC 2, and a sheet without audio does not make one, so the file stays
  // where it was dropped.
  EXPECT_TRUE(QFileInfo::exists(dropped(QStringLiteral("ABC2.pdf"))));
  EXPECT_FALSE(QFileInfo::exists(moved(QStringLiteral("ABC2.pdf"))));
  EXPECT_EQ(songs()[0], test::sampleSong(0, 1));
}

TEST_F(DropImport, ReplaceQuestionsAndTheirAnswers) {
  // These files have contents of their own, while a dropped file contains its own path. Reading a
  // file in the music folder therefore shows which of the two survived.
  makeFile(moved(QStringLiteral("One.mp3")), "kept");
  makeFile(moved(QStringLiteral("Two.mp3")), "old two");
  makeFile(moved(QStringLiteral("Three.mp3")), "old three");
  makeFile(moved(QStringLiteral("Three.doc")), "old sheet");
  group(-1, QString(), {QStringLiteral("One.mp3")});
  group(-1, QString(), {QStringLiteral("Two.mp3")});
  group(-1, QString(), {QStringLiteral("Three.doc"), QStringLiteral("Three.mp3")});
  // No settles One.mp3 alone. Yes to all is given for Two.mp3 and carries over to Three.mp3, which
  // is why three conflicting tracks lead to two questions.
  dialogs.answers = {ImportAnswer::No, ImportAnswer::YesToAll};
  boxes.answer(MsgResult::No);  // the title-made song's own cue-sheet question
  ImportDropped();

  ASSERT_EQ(dialogs.asks.size(), 2);
  EXPECT_EQ(dialogs.asks[0].title, QStringLiteral("Replace File?"));
  EXPECT_EQ(dialogs.asks[0].message,
            QStringLiteral("The file '") + moved(QStringLiteral("One.mp3")) +
                QStringLiteral("' already exists, do you wish to replace it?"));
  // No: the song refers to the file already there, the dropped one stays, the track is described.
  ASSERT_EQ(songs().size(), 3u);
  EXPECT_EQ(trackLines(songs()[0]), QStringList{moved(QStringLiteral("One.mp3")) + QStringLiteral(" = Instrumental")});
  EXPECT_EQ(contentOf(moved(QStringLiteral("One.mp3"))), QByteArray("kept"));
  EXPECT_TRUE(QFileInfo::exists(dropped(QStringLiteral("One.mp3"))));
  // Yes to all: replaced, and the later track too without a question...
  EXPECT_EQ(contentOf(moved(QStringLiteral("Two.mp3"))), dropped(QStringLiteral("Two.mp3")).toUtf8());
  EXPECT_EQ(contentOf(moved(QStringLiteral("Three.mp3"))), dropped(QStringLiteral("Three.mp3")).toUtf8());
  // ...but the cue sheet of a song made by title asks its plain question.
  ASSERT_EQ(boxes.count(), 2);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Replace File?"));
  EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(contentOf(moved(QStringLiteral("Three.doc"))), QByteArray("old sheet"));
  EXPECT_EQ(songs()[2].CueSheet, moved(QStringLiteral("Three.doc")));
  // One.mp3 counts as added although its file was not replaced, since its song was made all the
  // same.
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("3 titles(s) added to the library."));

  // The next drop asks again.
  importState().gGroups.clear();
  importState().gDropped.clear();
  makeFile(dropped(QStringLiteral("Two.mp3")), "newer two");
  group(-1, QString(), {QStringLiteral("Two.mp3")});
  // A plain answer has to be scripted again, because the earlier Yes to all ends with its drop.
  dialogs.answers = {ImportAnswer::Yes};
  ImportDropped();
  EXPECT_EQ(dialogs.asks.size(), 3);
  EXPECT_EQ(songs()[1].Tracks.size(), 2u);  // matched by title: a further track
}

TEST_F(DropImport, AReadOnlyFileIsCopiedAndStays) {
  group(-1, QString(), {QStringLiteral("Locked.mp3")});
  const QString source = dropped(QStringLiteral("Locked.mp3"));
  // Takes away write permission, so the source may be read but must not be removed. The song then
  // refers to the copy in the music folder.
  QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadUser);
  ImportDropped();
  EXPECT_TRUE(QFileInfo::exists(source));
  EXPECT_EQ(contentOf(moved(QStringLiteral("Locked.mp3"))), source.toUtf8());
  EXPECT_EQ(songs()[0].Tracks[0].FileName, moved(QStringLiteral("Locked.mp3")));
}

TEST_F(DropImport, NewSongsFromLookupAndByTitle) {
  test::LookupSample odd = lookupSample(QStringLiteral("K 1"));
  // Type 3 has no song type text, so the new song's SongType stays empty.
  odd.type = 3;
  loadLookup({odd});
  group(0, QStringLiteral("K 1"), {QStringLiteral("K1v.mp3")});
  // Two audio files of one group make one song with two tracks. Without a key the title becomes
  // "Tune v", and the "_v" is not read as a suffix, so both tracks are Instrumental and not
  // Called.
  group(-1, QString(), {QStringLiteral("Tune_v.mp3"), QStringLiteral("Tune_v.wav")});
  group(-1, QString(), {QStringLiteral("Other.pdf")});  // no audio, no song: nothing
  group(-1, QString(), {QStringLiteral("x.ogg")});
  group(-1, QString(), {QStringLiteral("y.wma")});
  importState().gGroups.push_back(RecogGroup{});  // a group without files is skipped
  // The empty group needs its folder entry too, or the positions of both lists would no longer
  // agree.
  importState().gDropped.append(QString());
  ImportDropped();

  // Of six groups, K 1, Tune v, x and y become songs; the lone sheet and the empty group do not.
  ASSERT_EQ(songs().size(), 4u);
  EXPECT_EQ(songs()[0].SongType, QString());
  EXPECT_EQ(songs()[0].Tracks[0].Description, QStringLiteral("Called"));
  EXPECT_EQ(songs()[1].Title, QStringLiteral("Tune v"));
  EXPECT_EQ(songs()[1].PartNo, QString());
  for (const TrackRecord& t : songs()[1].Tracks) EXPECT_EQ(t.Description, QStringLiteral("Instrumental"));
  EXPECT_EQ(songs()[1].Tracks.size(), 2u);
  EXPECT_TRUE(QFileInfo::exists(dropped(QStringLiteral("Other.pdf"))));
  EXPECT_EQ(boxes.texts().last(), QStringLiteral("4 titles(s) added to the library."));
}

TEST_F(DropImport, AFullLibraryTakesNoNewSongAndMovesNothing) {
  // Fills the library to its limit, so the next song has no room.
  giveSongs(std::vector<SongRecord>(kMaxSongs, test::sampleSong(1, 1)));
  group(-1, QString(), {QStringLiteral("new.mp3")});
  ImportDropped();
  EXPECT_EQ(songs().size(), static_cast<size_t>(kMaxSongs));
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("32,767")));
  // The limit has to be noticed before the file is moved; otherwise it would sit in the music
  // folder with no song referring to it.
  EXPECT_TRUE(QFileInfo::exists(dropped(QStringLiteral("new.mp3"))));
  EXPECT_FALSE(folder.exists(QStringLiteral("library.kel")));
}

TEST_F(DropImport, FilesThatCannotBePlacedStayWhereTheyAreAndAreToldOnce) {
  // Names from outside that would leave the music folder, and a file gone since the drop.
  makeFile(folder.home() + QStringLiteral("/escape.mp3"), "outside");
  // The name climbs out of the drop folder. Appended to the music folder it would climb out of
  // that as well, so a name with a path part is not placed.
  importState().gGroups.push_back(RecogGroup{-1, QString(), {QStringLiteral("../escape.mp3")}, {}});
  importState().gDropped.append(dropFolder() + QLatin1Char('/'));
  importState().gGroups.push_back(RecogGroup{-1, QString(), {QStringLiteral("gone.mp3")}, {}});
  importState().gDropped.append(dropFolder() + QLatin1Char('/'));
  ImportDropped();

  // Both songs are made in spite of the failures. Their tracks keep the path in the source folder,
  // because nothing was moved.
  ASSERT_EQ(songs().size(), 2u);
  EXPECT_EQ(songs()[0].Tracks[0].FileName, dropFolder() + QStringLiteral("/../escape.mp3"));
  EXPECT_EQ(contentOf(folder.home() + QStringLiteral("/escape.mp3")), QByteArray("outside"));
  EXPECT_EQ(QDir(music()).entryList(QDir::Files), QStringList());
  // Both failures share one message, followed by the usual closing count.
  ASSERT_EQ(boxes.count(), 2);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("BRV file drag and drop"));
  EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("../escape.mp3 (not a plain file name)")));
  EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("gone.mp3 (the file no longer exists)")));
  EXPECT_EQ(boxes.texts()[1], QStringLiteral("2 titles(s) added to the library."));
}

TEST_F(DropImport, FilesOfOneGroupFromSeveralFolders) {
  loadLookup({lookupSample(QStringLiteral("ABC 1"))});
  const QString other = folder.home() + QStringLiteral("/search/");
  makeFile(other + QStringLiteral("ABC1v.mp3"));
  dropFiles({QStringLiteral("ABC1m.mp3")});
  // The last member gives one folder per file, in the order of the names. gDropped holds just the
  // second folder, where ABC1m.mp3 does not exist, so the import succeeds only if the folders per
  // file take precedence.
  importState().gGroups.push_back(RecogGroup{0, QStringLiteral("ABC 1"), {QStringLiteral("ABC1m.mp3"), QStringLiteral("ABC1v.mp3")},
                                             {dropFolder() + QLatin1Char('/'), other}});
  importState().gDropped.append(other);
  ImportDropped();
  ASSERT_EQ(songs().size(), 1u);
  EXPECT_EQ(songs()[0].Tracks.size(), 2u);
  EXPECT_TRUE(QFileInfo::exists(moved(QStringLiteral("ABC1m.mp3"))));
  EXPECT_TRUE(QFileInfo::exists(moved(QStringLiteral("ABC1v.mp3"))));
  // The closing count is the single message, so neither file was reported as unplaced.
  EXPECT_EQ(boxes.count(), 1);
}

}  // namespace
}  // namespace brv
