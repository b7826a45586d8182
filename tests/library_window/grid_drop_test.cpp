/*
 * Checks what happens when files or cue sheet names are dropped on the song grid. A test prepares
 * files, wraps them as drag data and sends the enter and drop events to the grid. It then compares
 * the library, the folders on disk, the side panel and the recorded messages. SHIFT held alone
 * decides the path: with it a single file goes to the current song as a track or a cue sheet,
 * without it files become new songs. Text without files is taken as the name of a sheet in the cue
 * sheet library. Import and online state are shared by the whole process, so the fixture resets
 * them.
 */
#include "library/import_dialogs.h"
#include "library/import_state.h"
#include "library/music_folder.h"
#include "library/song_store.h"
#include "online/frm_cue_sheet_library.h"
#include "online/online_state.h"
#include "song_grid_test_support.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

namespace brv::test {
namespace {

// The import's windows, quiet: no lookup, no picker, every question answered No.
class QuietDialogs final : public QuietImportDialogs {
 public:
  // The import code reaches its dialogs through one global pointer. The constructor and destructor
  // pair keeps that pointer from outliving this object.
  QuietDialogs() { setImportDialogs(this); }
  ~QuietDialogs() override { setImportDialogs(nullptr); }
};

const QString kHoldShift = QStringLiteral(
    "When Dragging Items from the Cue Sheet Library, Please select the song to which you wish to assign the Cue "
    "Sheet and hold <SHIFT> when dragging.");
const QString kOneFile = QStringLiteral(
    "Please drag only 1 file when importing a cue sheet or additional song track to a targetted song.");

// The library window with a music folder "~/MP3/" already chosen and a folder "~/drop/" that
// files are dragged from; row 1 is current.
class GridDrop : public SongGridTest {
 protected:
  GridDrop() {
    resetImportState();
    resetOnlineState();
    QDir().mkpath(music());
    QDir().mkpath(folder.home() + QStringLiteral("/drop"));
    folder.write(QStringLiteral("\\config\\import.cfg"), musicFolderFileBytes(QStringLiteral("C:\\MP3\\")));
  }
  ~GridDrop() override {
    resetOnlineState();
    // The grid is a member of the base class and would be destroyed after dialogs. Resetting it
    // here lets it go while the quiet dialogs are still registered.
    grid.reset();
  }

  // Without a name this is the folder itself, with no slash at the end.
  QString music(const QString& name = QString()) const {
    return folder.home() + QStringLiteral("/MP3") + (name.isEmpty() ? QString() : u'/' + name);
  }
  // A file of the drop folder holding its own name.
  QString dropFile(const QString& name) const {
    // Since the content is the name, a test can tell which file ended up at a path. The failure
    // check is an EXPECT because ASSERT cannot be used in a function that returns a value. The
    // file is closed on return, so the path can be dropped at once.
    const QString path = folder.home() + QStringLiteral("/drop/") + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(name.toUtf8());
    return path;
  }
  // A file that is missing or cannot be opened gives the same empty result as an empty file.
  static QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Sends the two events a real drag would, enter first, both with the same data and keys. The
  // events hold only a pointer to the data, so it must live until this returns. sendEvent delivers
  // directly, which is why tests can check the outcome right after the call.
  void dropOnGrid(QMimeData& data, Qt::KeyboardModifiers keys) {
    const QPoint at = cellCentre(1, kColTitle);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(grid->Grid->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(grid->Grid->viewport(), &drop);
  }
  // The data carries addresses and text together, so the grid has to prefer the addresses.
  // Otherwise the paths would be taken for names in the cue sheet library.
  void dropFiles(const QStringList& paths, Qt::KeyboardModifiers keys) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
    data.setUrls(urls);
    // A file manager here offers the paths as text as well.
    data.setText(paths.join(u'\n'));
    dropOnGrid(data, keys);
  }
  void dropText(const QString& text, Qt::KeyboardModifiers keys) {
    QMimeData data;
    data.setText(text);
    dropOnGrid(data, keys);
  }
  // Fetch the song anew after a drop instead of keeping the reference: adding songs can move the
  // records in memory.
  SongRecord& song(int i) { return libraryState().gSongs[size_t(i)]; }

  QuietDialogs dialogs;
};

std::vector<SongRecord> oneSong() {
  SongRecord s = gridSong(QStringLiteral("Target"));
  // The part number matters for track drops, where a file name made of it and a key suffix gets a
  // ready description.
  s.PartNo = QStringLiteral("ABC123");
  return {s};
}

TEST_F(GridDrop, FilesWithoutShiftBecomeNewSongs) {
  open(oneSong());
  const QStringList files = {dropFile(QStringLiteral("Happy Tune.mp3")), dropFile(QStringLiteral("Other Tune.mp3"))};
  // The second set of keys is SHIFT with CTRL. It has to act like no key at all, because only
  // SHIFT alone means the current song.
  for (Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
    // The second round needs the first one undone: the drop moved the source files away, left
    // copies in the music folder and added two songs. New songs are appended, so cutting the list
    // to one keeps the target, and the refresh takes the removed songs out of the grid.
    resetImportState();
    libraryState().gSongs.resize(1);
    grid->RefreshGrid();
    for (const QString& f : files) if (!QFileInfo::exists(f)) dropFile(QFileInfo(f).fileName());
    QFile::remove(music(QStringLiteral("Happy Tune.mp3")));
    QFile::remove(music(QStringLiteral("Other Tune.mp3")));
    msgs.clear();

    dropFiles(files, keys);

    ASSERT_EQ(libraryState().gSongs.size(), 3u) << int(keys);
    QStringList made;
    for (size_t i = 1; i < 3; ++i) made.append(song(int(i)).Title);
    // The order in which the two songs are added is not part of this check, so the titles are
    // sorted first.
    made.sort();
    EXPECT_EQ(made, (QStringList{QStringLiteral("Happy Tune"), QStringLiteral("Other Tune")}));
    EXPECT_TRUE(QFileInfo::exists(music(QStringLiteral("Happy Tune.mp3"))));
    EXPECT_FALSE(QFileInfo::exists(files[0]));
    EXPECT_EQ(song(0).Tracks.size(), 1u);
    EXPECT_FALSE(msgs.texts().contains(kHoldShift));
  }
}

// The new songs of one drop are told once, and the grid shows them from that notice.
TEST_F(GridDrop, ADropOfSeveralFilesIsToldOnceAndTheGridShowsItsSongs) {
  open(oneSong());
  // Created after the window is open and before the drop, so it records just the notices of this
  // drop.
  QSignalSpy added(&songStore(), &SongStore::songsAdded);
  dropFiles({dropFile(QStringLiteral("Zulu Tune.mp3")), dropFile(QStringLiteral("Alpha Tune.mp3")),
             dropFile(QStringLiteral("Mike Tune.mp3"))},
            {});
  ASSERT_EQ(added.size(), 1);
  // The library held one song at index 0, so the new ones start at 1.
  EXPECT_EQ(added[0][0].toInt(), 1);
  EXPECT_EQ(added[0][1].toInt(), 3);
  // The files were dropped as Zulu, Alpha, Mike. The grid must show them in title order, with the
  // old song sorted in among them.
  EXPECT_EQ(titles(), (QStringList{"Alpha Tune", "Mike Tune", "Target", "Zulu Tune"}));
  EXPECT_EQ(grid->lblSongCountLabel->text(), QStringLiteral("Total Songs In Library: 4"));
}

TEST_F(GridDrop, ShiftGivesOneAudioFileToTheSelectedSongAsATrack) {
  open(oneSong());
  struct Case {
    QString name;
    QString description;
  };
  // The description comes from the file name: the part number ABC123 followed by LK or HK. Case
  // and spaces do not count, so "abc 123 Lk" still gives the low key, while the stored file name
  // keeps its spelling.
  const Case cases[] = {{QStringLiteral("ABC123lk.mp3"), QStringLiteral("Instrumental Low Key")},
                        {QStringLiteral("ABC123HK.MP3"), QStringLiteral("Instrumental High Key")},
                        {QStringLiteral("abc 123 Lk.ogg"), QStringLiteral("Instrumental Low Key")}};
  size_t tracks = song(0).Tracks.size();
  for (const Case& c : cases) {
    const QString source = dropFile(c.name);
    dropFiles({source}, Qt::ShiftModifier);
    // The expected count grows by one per drop, from 1 to 4 over the three cases. ASSERT_EQ
    // evaluates its arguments once, so the increment inside it is sound.
    ASSERT_EQ(song(0).Tracks.size(), ++tracks) << c.name.toStdString();
    const TrackRecord& added = song(0).Tracks.back();
    EXPECT_EQ(added.Description, c.description) << c.name.toStdString();
    EXPECT_EQ(added.FileName, music(c.name));
    EXPECT_EQ(added.Tempo, 0);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(contents(music(c.name)), c.name.toUtf8());
    EXPECT_EQ(grid->listTracks->count(), int(tracks));  // the side panel shows it at once
  }
  EXPECT_EQ(msgs.count(), 0);
  EXPECT_EQ(libraryState().gSongs.size(), 1u);
}

TEST_F(GridDrop, ShiftGivesOneDocumentToTheSelectedSongAsItsCueSheet) {
  open(oneSong());
  EXPECT_EQ(grid->lblTotalCueSheets->text(), QStringLiteral("Songs with Cue Sheets: 0"));
  // The extension in capitals shows that the file type is recognised whatever its case.
  const QString source = dropFile(QStringLiteral("Target Sheet.DOCX"));
  dropFiles({source}, Qt::ShiftModifier);
  EXPECT_EQ(song(0).CueSheet, music(QStringLiteral("Target Sheet.DOCX")));
  EXPECT_EQ(grid->lblTotalCueSheets->text(), QStringLiteral("Songs with Cue Sheets: 1"));
  // A second sheet replaces the first: still one song with a cue sheet.
  dropFiles({dropFile(QStringLiteral("Second Sheet.pdf"))}, Qt::ShiftModifier);
  EXPECT_EQ(song(0).CueSheet, music(QStringLiteral("Second Sheet.pdf")));
  EXPECT_EQ(grid->lblTotalCueSheets->text(), QStringLiteral("Songs with Cue Sheets: 1"));
  // Giving the song a sheet also turns on AutoSheet, and the check box in the side panel has to
  // follow without the row being selected again.
  EXPECT_EQ(song(0).AutoSheet, 1);
  EXPECT_TRUE(grid->cmdViewSheet->isEnabled());
  EXPECT_TRUE(grid->chkSheet->isEnabled());
  EXPECT_TRUE(grid->chkSheet->isChecked());
  EXPECT_FALSE(QFileInfo::exists(source));
  EXPECT_EQ(msgs.count(), 0);
}

TEST_F(GridDrop, ShiftRefusesWrongTypesAndMoreThanOneFileAndChangesNothing) {
  open(oneSong());
  const QString picture = dropFile(QStringLiteral("photo.jpg"));
  // Either of these two files would be accepted alone. The pair is refused for its number, not for
  // its types.
  const QString a = dropFile(QStringLiteral("a.mp3"));
  const QString b = dropFile(QStringLiteral("b.txt"));
  struct Case {
    QStringList files;
    QString text;
    QString title;
  };
  const Case cases[] = {
      {{picture},
       QStringLiteral("You can not associate '") + picture +
           QStringLiteral("' as a cue sheet or song track.  It is not the proper file type."),
       QStringLiteral("Cannot Import Cue Sheet or Song Track")},
      {{a, b}, kOneFile, QStringLiteral("Cannot Import Cue Sheet")},
  };
  for (const Case& c : cases) {
    msgs.clear();
    dropFiles(c.files, Qt::ShiftModifier);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.shown()[0].text, c.text);
    EXPECT_EQ(msgs.shown()[0].title, c.title);
  }
  // A refused drop must leave the sources where they were: none may be moved before the check
  // fails.
  for (const QString& f : {picture, a, b}) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
  EXPECT_EQ(song(0).Tracks.size(), 1u);
  EXPECT_TRUE(song(0).CueSheet.isEmpty());
}

TEST_F(GridDrop, AFileOfTheSameNameInTheMusicFolderIsReplacedOnlyOnYes) {
  open(oneSong());
  QFile existing(music(QStringLiteral("Sheet.txt")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("old");
  // Closed here so that "old" is on disk before the drop reads or replaces the file.
  existing.close();

  const QString source = dropFile(QStringLiteral("Sheet.txt"));
  // The answer has to be set beforehand, because the question is asked and answered inside the
  // drop. No keeps the old file but still links it to the song, and the dropped file stays where
  // it was.
  msgs.answer(MsgResult::No);
  dropFiles({source}, Qt::ShiftModifier);
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("Replace File?"));
  EXPECT_EQ(msgs.shown()[0].text, QStringLiteral("The file '") + music(QStringLiteral("Sheet.txt")) +
                                      QStringLiteral("' already exists, do you wish to replace it?"));
  EXPECT_EQ(song(0).CueSheet, music(QStringLiteral("Sheet.txt")));  // the file already there
  EXPECT_TRUE(QFileInfo::exists(source));
  EXPECT_EQ(contents(music(QStringLiteral("Sheet.txt"))), QByteArray("old"));

  msgs.answer(MsgResult::Yes);
  dropFiles({source}, Qt::ShiftModifier);
  EXPECT_FALSE(QFileInfo::exists(source));
  EXPECT_EQ(contents(music(QStringLiteral("Sheet.txt"))), QByteArray("Sheet.txt"));

  // A file that already lies in the music folder is used where it lies, never deleted.
  msgs.clear();
  // Cleared so that the check below proves this drop set the sheet. Source and target are now the
  // same file: treating it as a replacement would ask a question, and removing the source would
  // lose the only copy.
  song(0).CueSheet.clear();
  dropFiles({music(QStringLiteral("Sheet.txt"))}, Qt::ShiftModifier);
  EXPECT_EQ(msgs.count(), 0);
  EXPECT_EQ(song(0).CueSheet, music(QStringLiteral("Sheet.txt")));
  EXPECT_TRUE(QFileInfo::exists(music(QStringLiteral("Sheet.txt"))));
}

TEST_F(GridDrop, ACueSheetLibraryItemNeedsShiftAndThenLeavesTheList) {
  folder.write(QStringLiteral("\\cuesheets\\Target.txt"), "cue");
  folder.write(QStringLiteral("\\cuesheets\\Other.txt"), "cue");
  open(oneSong());
  auto* library = new frmCueSheetLibrary;
  onlineState().cueSheetLibrary = library;
  library->loadQfolder();
  ASSERT_EQ(library->rowNames().size(), 2);
  // value(0) gives a null pointer when nothing is found, which the ASSERT below catches before the
  // row is used.
  QTreeWidgetItem* row = library->ListView1->findItems(QStringLiteral("Target.txt"), Qt::MatchExactly).value(0);
  ASSERT_NE(row, nullptr);
  library->ListView1->setCurrentItem(row);
  // What a drag out of the list carries.
  std::unique_ptr<QMimeData> dragged(library->ListView1->dragData({row}));
  ASSERT_EQ(dragged->text(), QStringLiteral("Target.txt"));

  dropOnGrid(*dragged, Qt::NoModifier);
  ASSERT_EQ(msgs.texts(), QStringList{kHoldShift});
  EXPECT_EQ(library->rowNames().size(), 2);
  EXPECT_TRUE(song(0).CueSheet.isEmpty());
  // The message count is not cleared in this test: one after the plain drop, two after this one,
  // and still two once SHIFT alone succeeds.
  dropOnGrid(*dragged, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(msgs.count(), 2);  // SHIFT with ALT is no SHIFT

  dropOnGrid(*dragged, Qt::ShiftModifier);
  EXPECT_EQ(msgs.count(), 2);
  EXPECT_EQ(song(0).CueSheet, music(QStringLiteral("Target.txt")));
  EXPECT_EQ(grid->lblTotalCueSheets->text(), QStringLiteral("Songs with Cue Sheets: 1"));
  EXPECT_EQ(song(0).AutoSheet, 1);
  EXPECT_TRUE(grid->chkSheet->isChecked());
  // The sheet is moved, not copied, so it leaves the cue sheet folder. Its row goes from the open
  // list while the other sheet stays.
  EXPECT_FALSE(folder.exists(QStringLiteral("\\cuesheets\\Target.txt")));
  EXPECT_EQ(library->rowNames(), QStringList{QStringLiteral("Other.txt")});
}

TEST_F(GridDrop, TextThatNamesNoSheetOfTheLibraryChangesNothing) {
  folder.write(QStringLiteral("\\cuesheets\\Picture.jpg"), "x");
  folder.write(QStringLiteral("\\secret.txt"), "x");
  open(oneSong());
  // The messages name the full path, so the expected texts are built from the folder the window
  // really uses, read after it has been opened.
  const QString sheets = frameState().gCueSheetFolder;
  struct Case {
    QString text;
    QString message;
  };
  const Case cases[] = {
      {QStringLiteral("Picture.jpg"), QStringLiteral("You can not associate '") + joinPath(sheets, QStringLiteral("Picture.jpg")) +
                                          QStringLiteral("' as a cue sheet.  It is not the proper file type.")},
      {QStringLiteral("../secret.txt"), QStringLiteral("The file '") + joinPath(sheets, QStringLiteral("../secret.txt")) +
                                            QStringLiteral("' is not in the cue sheet library. The song is unchanged.")},
      {QStringLiteral("Gone.txt"), QStringLiteral("The file '") + joinPath(sheets, QStringLiteral("Gone.txt")) +
                                       QStringLiteral("' is not in the cue sheet library. The song is unchanged.")},
  };
  // Three ways to be refused: a file in the folder with the wrong type, a file that exists but
  // lies outside the folder, and a name with no file behind it. The last two get the same message.
  for (const Case& c : cases) {
    msgs.clear();
    dropText(c.text, Qt::ShiftModifier);
    ASSERT_EQ(msgs.count(), 1) << c.text.toStdString();
    EXPECT_EQ(msgs.shown()[0].text, c.message);
    EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("Cannot Import Cue Sheet"));
  }
  EXPECT_TRUE(song(0).CueSheet.isEmpty());
  EXPECT_TRUE(folder.exists(QStringLiteral("\\secret.txt")));
  EXPECT_TRUE(folder.exists(QStringLiteral("\\cuesheets\\Picture.jpg")));
}

TEST_F(GridDrop, WithoutASongRowAShiftDropDoesNothing) {
  const QString source = dropFile(QStringLiteral("Sheet.txt"));
  // With no songs there is nothing to attach to, and that is decided before the drop is looked at.
  // The text names no sheet in the library and would otherwise bring up a message.
  open({});
  dropFiles({source}, Qt::ShiftModifier);
  dropText(QStringLiteral("Sheet.txt"), Qt::ShiftModifier);
  EXPECT_EQ(msgs.count(), 0);
  EXPECT_TRUE(QFileInfo::exists(source));
}

}  // namespace
}  // namespace brv::test
