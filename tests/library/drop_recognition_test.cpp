/*
 * Checks a file drop from its first step: which files are taken, how they are grouped, and how
 * DropFiles carries them through confirmation, import and refresh. RecogniseDropped puts files
 * with the same lookup key or the same name stem into gGroups, with their folder at the same
 * position in gDropped. DropFiles goes that way when gLookupOnDrop is set, and otherwise makes
 * songs directly from the file names. Answers are scripted in the order the questions come, so a
 * changed order of steps shows up as a wrong outcome. The last tests break a drop in the middle
 * and check that the next one can still start.
 */
#include "library/drop_recognition.h"
#include "library/import_state.h"
#include "library/song_store.h"

#include "import_test_support.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <algorithm>

namespace brv {
namespace {

class DropRecognition : public test::ImportTest {
 protected:
  // Writes the lookup files but does not load them, since recognition is expected to load the
  // index itself.
  void withKeys(const QStringList& keys) {
    QList<test::LookupSample> entries;
    for (const QString& k : keys) entries.append(lookupSample(k));
    writeLookup(entries);
  }
  QStringList groupFiles(size_t g) const { return importState().gGroups[g].Files; }
};

TEST(DropNames, TrackDescriptionsComeFromTheSuffixAfterTheKey) {
  struct Case {
    const char* name;
    qint32 keyLength;
    const char* description;
  };
  // The number is how many characters to skip; what remains before the extension is compared
  // without regard to case. For ABC123v.mp3, skipping 6 leaves "v" and gives Called, while 8 or 40
  // runs past the seven characters of the stem and gives Instrumental. A negative number acts as
  // 0, and an unknown suffix such as "zz" is Instrumental as well.
  const Case cases[] = {
      {"ABC123v.mp3", 6, "Called"},       {"ABC123hd.wav", 6, "Hoedown"},
      {"ABC123.mp3", 6, "Instrumental"},  {"ABC123M.MP3", 6, "Instrumental"},
      {"ABC123H.mp3", 6, "w/ Harmony"},   {"ABC123lp.mp3", 6, "Long-Play"},
      {"ABC123LK.mp3", 6, "Instrumental Low Key"}, {"ABC123hk.ogg", 6, "Instrumental High Key"},
      {"ABC123a.mp3", 6, "A"},            {"ABC123b.mp3", 6, "B"},
      {"ABC123zz.mp3", 6, "Instrumental"}, {"ABC123v.mp3", 40, "Instrumental"},
      {"v.mp3", 0, "Called"},             {"v.mp3", -3, "Called"},
      {"ABCmp3", 3, "Instrumental"},      {"ABC123v.mp3", 8, "Instrumental"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrackDescFromName(QLatin1String(c.name), c.keyLength), QLatin1String(c.description))
        << c.name << " " << c.keyLength;
  }
}

TEST(DropNames, TitlesComeFromTheNameWithoutItsExtension) {
  struct Case {
    const char* name;
    const char* title;
  };
  // Only the last dot ends the title: My.Tune.wav loses ".wav", and the earlier dot becomes a
  // blank like an underscore. A name without a dot, or with nothing before it, gives an empty
  // title, so the result may be empty.
  const Case cases[] = {
      {"Blue_Moon.mp3", "Blue Moon"}, {"My.Tune.wav", "My Tune"}, {"Song.docx", "Song"},
      {"noextension", ""},            {".mp3", ""},               {"a_b_c.html", "a b c"},
  };
  for (const Case& c : cases) EXPECT_EQ(TitleFromFileName(QLatin1String(c.name)), QLatin1String(c.title)) << c.name;
}

TEST_F(DropRecognition, FilesOfOneKeyFormOneGroupAndTheRestGroupByName) {
  withKeys({QStringLiteral("ABC 123"), QStringLiteral("XY 9")});
  // Three of the audio names find ABC 123 after their suffix lk, m or v is taken off. The
  // underscore in xy_9 stands for the blank of XY 9, and the My Tune files have no key, so they
  // meet through their common stem.
  const QStringList files = dropFiles({QStringLiteral("ABC123.pdf"), QStringLiteral("ABC123lk.mp3"),
                                       QStringLiteral("ABC123m.mp3"), QStringLiteral("ABC123v.mp3"),
                                       QStringLiteral("ABC123v.pdf"), QStringLiteral("My Tune.doc"),
                                       QStringLiteral("My Tune.mp3"), QStringLiteral("xy_9.wav")});
  ASSERT_TRUE(RecogniseDropped(files));

  // The index was loaded first, in its own window.
  EXPECT_EQ(dialogs.lookupLoads, 1);
  // The pointer is switched to busy and not back, because the import that follows a successful
  // recognition is still to come.
  EXPECT_EQ(dialogs.pointer, QList<bool>{true});
  const ImportState& st = importState();
  ASSERT_EQ(st.gGroups.size(), 4u);
  EXPECT_EQ(st.gGroups[0].Key, QStringLiteral("ABC 123"));
  EXPECT_EQ(st.gGroups[0].LookupIndex, 0);
  EXPECT_EQ(groupFiles(0), (QStringList{QStringLiteral("ABC123.pdf"), QStringLiteral("ABC123lk.mp3"),
                                        QStringLiteral("ABC123m.mp3"), QStringLiteral("ABC123v.mp3")}));
  // A cue sheet is not shortened: ABC123v is no key.
  EXPECT_EQ(st.gGroups[1].LookupIndex, -1);
  EXPECT_EQ(st.gGroups[1].Key, QString());
  EXPECT_EQ(groupFiles(1), QStringList{QStringLiteral("ABC123v.pdf")});
  EXPECT_EQ(groupFiles(2), (QStringList{QStringLiteral("My Tune.doc"), QStringLiteral("My Tune.mp3")}));
  EXPECT_EQ(st.gGroups[3].Key, QStringLiteral("XY 9"));
  EXPECT_EQ(st.gGroups[3].LookupIndex, 1);
  // One folder per group and not per file, in the order of gGroups.
  EXPECT_EQ(st.gDropped, QStringList(4, dropFolder() + QLatin1Char('/')));
  EXPECT_EQ(st.gRecogCount, 8);

  // Two steps per file; the window stays on screen for the import.
  EXPECT_EQ(dialogs.progress,
            (QStringList{QStringLiteral("load"), QStringLiteral("max 16"), QStringLiteral("say Recognizing Files..."),
                         QStringLiteral("show")}));
  // Eight files at two steps each; the maximum has to agree with this, or the bar would stop short
  // or overrun.
  EXPECT_EQ(dialogs.ticks, 16);

  // The result is a position in gGroups and not in the lookup index: XY 9 is group 3 here although
  // its lookup index is 1. Case is ignored, and a key without a group gives -1.
  EXPECT_EQ(FindGroup(QStringLiteral("abc 123")), 0);
  EXPECT_EQ(FindGroup(QStringLiteral("XY 9")), 3);
  EXPECT_EQ(FindGroup(QStringLiteral("ZZ 1")), -1);
}

TEST_F(DropRecognition, WithoutALoadedIndexEveryFileIsUnmatched) {
  // No lookup files: the load window says so and nothing is found.
  const QStringList files = dropFiles({QStringLiteral("ABC123m.mp3"), QStringLiteral("ABC123m.pdf")});
  ASSERT_TRUE(RecogniseDropped(files));
  // Both names have the stem ABC123m, so they still form one group without any key.
  ASSERT_EQ(importState().gGroups.size(), 1u);
  EXPECT_EQ(importState().gGroups[0].LookupIndex, -1);
  EXPECT_EQ(groupFiles(0).size(), 2);

  // With no files there is nothing to import, so recognition itself closes the window and restores
  // the pointer before it returns false.
  EXPECT_FALSE(RecogniseDropped({}));
  EXPECT_EQ(dialogs.progress.last(), QStringLiteral("close"));
  EXPECT_EQ(dialogs.pointer.last(), false);
}

class DropFilesTest : public DropRecognition {
 protected:
  QStringList dropTitles() const {
    QStringList out;
    // The flag is asked before the song list is read, so an empty library gives no titles whatever
    // the list holds.
    if (libraryState().gLibraryEmpty) return out;
    for (const SongRecord& s : librarySongs()) out.append(s.Title);
    return out;
  }
};

TEST_F(DropFilesTest, RefusedFilesAreToldOneByOneAndNothingElseHappens) {
  // A folder with a music extension: the name alone would pass, so the check also has to look at
  // what is on disk.
  QDir().mkpath(dropped(QStringLiteral("folder.mp3")));
  // One file per reason: in the music folder, in a folder below it, with a wrong extension, a
  // folder, a missing file, and a name with letters the library cannot store.
  const QStringList files = {makeFile(music(QStringLiteral("in.mp3"))),
                             makeFile(music(QStringLiteral("sub/deeper.mp3"))),
                             makeFile(dropped(QStringLiteral("picture.jpg"))), dropped(QStringLiteral("folder.mp3")),
                             dropped(QStringLiteral("missing.mp3")),
                             makeFile(dropped(QStringLiteral("\u041f\u0435\u0441\u043d\u044f.mp3")))};
  DropFiles(files);
  // Six files give six messages, so the question whether to move files is not asked when none is
  // left.
  ASSERT_EQ(boxes.count(), 6);
  EXPECT_EQ(boxes.texts()[5], files[5] + QStringLiteral(" has characters in its name that the song library cannot "
                                                        "store.  Please rename it and drag it in again."));
  for (const MsgRequest& r : boxes.shown()) EXPECT_EQ(r.title, QStringLiteral("BRV Erorr"));
  EXPECT_EQ(boxes.texts()[0],
            files[0] + QStringLiteral(" is already in your default music folder. You must first move this file out "
                                      "of your Default Music Folder (") +
                music() + QStringLiteral("/) onto to your desktop or into another folder, before you can drag it in "
                                         "to the song library."));
  EXPECT_TRUE(boxes.texts()[1].startsWith(files[1] + QStringLiteral(" is already")));
  EXPECT_EQ(boxes.texts()[2],
            files[2] + QStringLiteral(" does not appear to be a valid music or sheet file.  It will not be imported."));
  EXPECT_TRUE(boxes.texts()[3].contains(QStringLiteral("does not appear")));
  EXPECT_TRUE(boxes.texts()[4].contains(QStringLiteral("does not appear")));
  EXPECT_TRUE(QFileInfo::exists(files[0]));
  EXPECT_EQ(view.refreshes, 0);
}

TEST_F(DropFilesTest, TheConfirmationCountsTheFilesAndNoMovesNothing) {
  struct Case {
    int files;
    bool large;
  };
  // The warning about a large number starts above fifty, so 50 and 51 lie on either side of the
  // limit.
  for (const Case c : {Case{50, false}, Case{51, true}}) {
    boxes.clear();
    QStringList names;
    for (int i = 0; i < c.files; ++i) names.append(QStringLiteral("t%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
    const QStringList files = dropFiles(names);
    boxes.answer(MsgResult::No);
    DropFiles(files);
    ASSERT_EQ(boxes.count(), 1);
    const MsgRequest& q = boxes.shown()[0];
    EXPECT_EQ(q.title, QStringLiteral("BRV file drag and drop"));
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    const QString large = c.large ? QStringLiteral("You are dragging a large number of files.  This operation may "
                                                   "take a few minutes depending on the speed of your computer and "
                                                   "the size of your files.\r\n\r\n")
                                  : QString();
    EXPECT_EQ(q.text, QStringLiteral("You have dragged %1 files into your song library.  These files will be moved "
                                     "to your default music directory (%2/).\r\n")
                              .arg(c.files)
                              .arg(music()) +
                          large + QStringLiteral("Do You Wish to proceed?"));
    EXPECT_TRUE(libraryState().gLibraryEmpty);
    // The question comes before any work, so after No the files are untouched and the library is
    // still empty.
    for (const QString& f : files) EXPECT_TRUE(QFileInfo::exists(f));
  }
}

TEST_F(DropFilesTest, WithoutLookupEachAudioFileIsASongAndSheetsFindTheirSongByTitle) {
  giveSongs({test::sampleSong(0, 1)});
  songs()[0].Title = QStringLiteral("Old Song");
  // Starts at 0 so that the check further down shows a sheet found by title leaving it alone,
  // unlike a sheet that arrives with a recognised group.
  songs()[0].AutoSheet = 0;
  makeFile(music(QStringLiteral("Old Song.pdf")), "the sheet already there");
  const QStringList files = dropFiles({QStringLiteral("Blue_Moon.mp3"), QStringLiteral("Blue_Moon.rtf"),
                                       QStringLiteral("Old Song.pdf"), QStringLiteral("zeta.wav"),
                                       QStringLiteral("Zeta.txt"), QStringLiteral("Nobody.doc")});
  boxes.answer(MsgResult::Yes);  // move them
  boxes.answer(MsgResult::Ok);   // "2 titles(s) added"
  // This answer comes last because sheets are matched after the audio files have become songs and
  // been counted. That order is what lets Zeta.txt find the song made from zeta.wav in the same
  // drop.
  boxes.answer(MsgResult::No);   // keep the sheet already in the music folder
  QSignalSpy told(&songStore(), &SongStore::songChanged);
  DropFiles(files);
  // Each song that took a sheet by its title is told changed, and only those.
  QList<qint32> changed;
  for (const QList<QVariant>& notice : told) changed << notice[0].toInt();
  std::sort(changed.begin(), changed.end());
  // Old Song is at 0 and the new zeta at 2. Blue Moon at 1 took no sheet and is not told changed.
  EXPECT_EQ(changed, (QList<qint32>{0, 2}));

  EXPECT_EQ(dropTitles(), (QStringList{QStringLiteral("Old Song"), QStringLiteral("Blue Moon"), QStringLiteral("zeta")}));
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("2 titles(s) added to the library."));
  ASSERT_EQ(boxes.count(), 3);
  EXPECT_EQ(boxes.shown()[2].title, QStringLiteral("Replace File?"));
  EXPECT_EQ(boxes.shown()[2].buttons, MsgButtons::YesNo);

  // The sheet's stem must equal the title as stored: Blue_Moon is not Blue Moon.
  EXPECT_EQ(songs()[1].CueSheet, QString());
  EXPECT_TRUE(QFileInfo::exists(files[1]));
  // Answered No: the song refers to the sheet already there, the dropped one stays.
  EXPECT_EQ(songs()[0].CueSheet, music(QStringLiteral("Old Song.pdf")));
  EXPECT_EQ(contentOf(music(QStringLiteral("Old Song.pdf"))), QByteArray("the sheet already there"));
  EXPECT_TRUE(QFileInfo::exists(files[2]));
  EXPECT_EQ(songs()[0].AutoSheet, 0);
  // Stem and title are compared without regard to case, so Zeta.txt belongs to the song zeta.
  EXPECT_EQ(songs()[2].CueSheet, music(QStringLiteral("Zeta.txt")));
  EXPECT_EQ(songs()[2].AutoSheet, 0);
  EXPECT_FALSE(QFileInfo::exists(files[4]));
  EXPECT_TRUE(QFileInfo::exists(files[5]));  // no song of that title
  EXPECT_EQ(songs()[1].Tracks[0].FileName, music(QStringLiteral("Blue_Moon.mp3")));
  // The grid is filled once for the whole drop, not once per song.
  EXPECT_EQ(view.refreshes, 1);
  EXPECT_EQ(dialogs.lookupLoads, 0);
}

TEST_F(DropFilesTest, WithLookupTheGroupsBecomeSongsFromTheRecord) {
  withKeys({QStringLiteral("ABC 123")});
  // Sends the drop through recognition; with the flag off the previous test loads no lookup at
  // all.
  importState().gLookupOnDrop = true;
  const QStringList files = dropFiles({QStringLiteral("ABC123v.mp3"), QStringLiteral("ABC123.pdf")});
  DropFiles(files);
  EXPECT_EQ(dropTitles(), QStringList{QStringLiteral("Sing A Song")});
  EXPECT_EQ(dialogs.lookupLoads, 1);
  EXPECT_EQ(dialogs.pointer, (QList<bool>{true, false}));
  EXPECT_EQ(dialogs.progress.last(), QStringLiteral("close"));
  EXPECT_EQ(view.refreshes, 1);
  // Adding a new song saves the library, whereas files taken by old songs alone do not.
  EXPECT_TRUE(folder.exists(QStringLiteral("library.kel")));
}

TEST_F(DropFilesTest, AFileDroppedTwiceIsImportedOnce) {
  const QStringList files = dropFiles({QStringLiteral("twice.mp3")});
  DropFiles({files[0], files[0]});
  // The repeated path is removed before the files are counted, so the question speaks of one file,
  // and the song gets one track.
  EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("You have dragged 1 files")));
  ASSERT_EQ(dropTitles(), QStringList{QStringLiteral("twice")});
  EXPECT_EQ(songs()[0].Tracks.size(), 1u);
}

TEST_F(DropFilesTest, TheGridsDropDataGivesTheLocalFiles) {
  QMimeData data;
  // The blank and the # would be misread in a plain address, where # starts a fragment; they have
  // to survive the way to a local path and back. The web address is left out and the order of the
  // others kept.
  data.setUrls({QUrl::fromLocalFile(dropped(QStringLiteral("a b.mp3"))), QUrl(QStringLiteral("https://example.org/x.mp3")),
                QUrl::fromLocalFile(dropped(QStringLiteral("c#.pdf")))});
  EXPECT_EQ(droppedFilePaths(data), (QStringList{dropped(QStringLiteral("a b.mp3")), dropped(QStringLiteral("c#.pdf"))}));
}

TEST_F(DropFilesTest, ADropWhileAnotherIsImportedIsRefused) {
  // A file of the same name in the music folder forces the replace question, which gives the test
  // a moment in the middle of the import.
  makeFile(music(QStringLiteral("a.mp3")));
  const QStringList files = dropFiles({QStringLiteral("a.mp3")});
  const QStringList second = dropFiles({QStringLiteral("b.mp3")});
  // Starts the second drop from inside the question, as a window that still handles events could
  // do. It is refused and not queued, so b.mp3 stays where it is until it is dropped again.
  dialogs.onAsk = [&] { DropFiles(second); };
  DropFiles(files);
  ASSERT_EQ(dialogs.asks.size(), 1);
  EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Please wait until the files dropped before have been imported.")));
  EXPECT_EQ(dropTitles(), QStringList{QStringLiteral("a")});
  EXPECT_TRUE(QFileInfo::exists(second[0]));

  // Taken off so that a later question could not start yet another drop.
  dialogs.onAsk = nullptr;
  boxes.clear();
  DropFiles(second);  // the first drop has ended
  EXPECT_EQ(dropTitles(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(DropFilesTest, AFailingStepIsToldAndTheNextDropCanStart) {
  importState().gLookupOnDrop = true;
  // Makes a progress step fail during recognition, when the window is open and the pointer busy;
  // both still have to be undone.
  dialogs.failAtTick = 1;
  const QStringList files = dropFiles({QStringLiteral("a.mp3")});
  DropFiles(files);
  EXPECT_EQ(boxes.texts().last(),
            QStringLiteral("An error has occurred while importing the dropped files: Invalid property value(380)"));
  EXPECT_EQ(dialogs.progress.last(), QStringLiteral("close"));
  EXPECT_EQ(dialogs.pointer.last(), false);
  // Were the flag left set, later drops would be turned away as if this one were still running.
  EXPECT_FALSE(importState().dropRunning);
  EXPECT_TRUE(QFileInfo::exists(files[0]));
  EXPECT_EQ(view.refreshes, 1);
}

// A drop that fails half-way tells the songs it added before the failure, and no others.
TEST_F(DropFilesTest, AFailureHalfWayTellsOnlyTheSongsAddedBeforeIt) {
  struct Case {
    const char* failingFile;  // already in the music folder: the question about it fails
    QStringList titles;
  };
  // With a.mp3 failing, nothing has been added yet. With b.mp3 failing, the song for a.mp3 is
  // already in the library, and c.mp3 is not reached in either case.
  const Case cases[] = {{"a.mp3", {QStringLiteral("Old Song")}},
                        {"b.mp3", {QStringLiteral("Old Song"), QStringLiteral("a")}}};
  for (const Case& c : cases) {
    resetImportState();
    giveSongs({test::sampleSong(0, 1)});
    songs()[0].Title = QStringLiteral("Old Song");
    boxes.clear();
    // Clears what the earlier case left in the music folder. A leftover a.mp3 would bring up the
    // failing question one file too early in the second case.
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) QFile::remove(music(QLatin1String(name)));
    makeFile(music(QLatin1String(c.failingFile)), "already there");
    const QStringList files = dropFiles({QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")});
    dialogs.onAsk = [] { throw BrvError(380, QStringLiteral("Invalid property value")); };
    boxes.answer(MsgResult::Yes);  // move them
    // Created after the library is set up, so it collects notices from the drop alone.
    QSignalSpy added(&songStore(), &SongStore::songsAdded);

    DropFiles(files);

    EXPECT_EQ(dropTitles(), c.titles) << c.failingFile;
    EXPECT_TRUE(boxes.texts().last().startsWith(QStringLiteral("An error has occurred while importing")));
    if (c.titles.size() == 1) {
      EXPECT_EQ(added.size(), 0) << c.failingFile;
    } else {
      ASSERT_EQ(added.size(), 1) << c.failingFile;
      // Old Song holds position 0, so the song added before the failure is at 1.
      EXPECT_EQ(added[0][0].toInt(), 1);
      EXPECT_EQ(added[0][1].toInt(), 1);
    }
    // The grid fills again whatever the failure left.
    EXPECT_GE(view.refreshes, 1);
    // Zeroed by hand, or the refresh of the first case would satisfy the check in the second.
    view.refreshes = 0;
  }
}

TEST_F(DropFilesTest, NoUsableMusicFolderImportsNothing) {
  // With this file gone the drop has no stored music folder to rely on and has to ask about one
  // before it can move anything.
  QFile::remove(frameState().gImportFile);
  boxes.answer(MsgResult::No);  // not the default folder; the picker is cancelled
  const QStringList files = dropFiles({QStringLiteral("a.mp3")});
  DropFiles(files);
  EXPECT_TRUE(boxes.shown().last().text.startsWith(QStringLiteral("You will not be able to AutoLoad")));
  EXPECT_TRUE(libraryState().gLibraryEmpty);
  EXPECT_TRUE(QFileInfo::exists(files[0]));
}

}  // namespace
}  // namespace brv
