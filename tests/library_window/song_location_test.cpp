/*
 * Checks the replacement of one piece of text by another in the file paths of the song library.
 * The first test calls rewriteSongLocations on its own records; the other two fill the shared
 * library state, open the dialog through ShowSongLocation and answer it from a script. The state
 * has to be in place before the dialog opens, because the dialog takes the music folder as its
 * first text when it comes up, and results are read back from songs() once it has closed.
 */
#include "library_window/editor_test_support.h"

#include "library/data_operations.h"
#include "library_window/frm_song_location.h"
#include "library_window/room_links.h"
#include "library_window/song_location_logic.h"

namespace brv::test {
namespace {

SongRecord songWith(const QString& sheet, std::initializer_list<const char*> files) {
  SongRecord s;
  s.Title = QStringLiteral("Song");
  s.CueSheet = sheet;
  for (const char* f : files) {
    TrackRecord t;
    t.FileName = QString::fromUtf8(f);
    t.Description = QStringLiteral("Instrumental");
    s.Tracks.push_back(t);
  }
  return s;
}

// The old text is matched anywhere in a path, not just at its start. In the third row "mp3\" is
// found after "C:\" and again after "old\", while the ending of "x.mp3" stays because no backslash
// follows it. An empty old text must leave the path as it is.
TEST(SongLocations, EveryOccurrenceInAnyCaseIsReplaced) {
  struct Case {
    const char* path;
    const char* oldText;
    const char* newText;
    const char* result;
  } cases[] = {
      {"c:\\mp3\\dance\\song.mp3", "C:\\MP3\\", "D:\\Music\\", "D:\\Music\\dance\\song.mp3"},
      {"C:\\MP3\\sheet.doc", "C:\\MP3\\", "D:\\Music\\", "D:\\Music\\sheet.doc"},
      {"C:\\MP3\\old\\MP3\\x.mp3", "mp3\\", "Tunes\\", "C:\\Tunes\\old\\Tunes\\x.mp3"},  // twice
      {"E:\\Other\\Song.MP3", "C:\\MP3\\", "D:\\Music\\", "E:\\Other\\Song.MP3"},
      {"C:\\MP3\\a.mp3", "", "D:\\", "C:\\MP3\\a.mp3"},
      {"/home/me/Old Songs/a.mp3", "old songs", "New Songs", "/home/me/New Songs/a.mp3"},
  };
  for (const Case& c : cases) {
    std::vector<SongRecord> songs{songWith(QString::fromUtf8(c.path), {c.path, "untouched"})};
    rewriteSongLocations(songs, QString::fromUtf8(c.oldText), QString::fromUtf8(c.newText));
    EXPECT_EQ(songs[0].CueSheet, QString::fromUtf8(c.result)) << c.path;
    EXPECT_EQ(songs[0].Tracks[0].FileName, QString::fromUtf8(c.result)) << c.path;
    EXPECT_EQ(songs[0].Tracks[1].FileName, QStringLiteral("untouched"));
  }
}

class SongLocationDialogTest : public EditorTest {
 protected:
  // Opens the dialog the way the main window does and lets the script answer it.
  void runDialog(const std::function<void(frmSongLocation&)>& script) {
    bool ran = false;
    // Has to be queued before ShowSongLocation, which returns only when the dialog is closed; the
    // timer then fires inside the dialog's event loop. A failed ASSERT here leaves just the
    // lambda, so ran stays false and the check at the end fails too.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<frmSongLocation*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ran = true;
      script(*dialog);
      // A script that leaves the dialog open would keep ShowSongLocation from returning.
      if (dialog->isVisible()) dialog->reject();
    });
    ShowSongLocation();
    EXPECT_TRUE(ran);
  }
};

TEST_F(SongLocationDialogTest, OkRewritesThePathsAndSavesTheLibrary) {
  libraryState().gSongs = {songWith("C:\\MP3\\one.doc", {"c:\\mp3\\dance\\one.mp3", "C:\\MP3\\one-called.mp3"}),
                           songWith("", {"E:\\Elsewhere\\two.mp3"})};
  libraryState().gLibraryEmpty = false;
  roomLinks().setMusicFolder(QStringLiteral("C:\\MP3\\"));
  runDialog([](frmSongLocation& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Change Library Song Location"));
    EXPECT_EQ(d.Text1->text(), QStringLiteral("C:\\MP3\\"));
    EXPECT_TRUE(d.Text2->text().isEmpty());
    d.Text2->setText(QStringLiteral("D:\\Music\\"));
    d.Command1->click();
  });
  EXPECT_EQ(songs()[0].CueSheet, QStringLiteral("D:\\Music\\one.doc"));
  EXPECT_EQ(songs()[0].Tracks[0].FileName, QStringLiteral("D:\\Music\\dance\\one.mp3"));
  EXPECT_EQ(songs()[0].Tracks[1].FileName, QStringLiteral("D:\\Music\\one-called.mp3"));
  EXPECT_EQ(songs()[1].Tracks[0].FileName, QStringLiteral("E:\\Elsewhere\\two.mp3"));
  EXPECT_EQ(roomLinks().musicFolder(), QStringLiteral("C:\\MP3\\"));  // the music folder stays
  // Clearing the state and reading the data file again proves that OK wrote the new paths to disk
  // and not just to memory.
  const std::vector<SongRecord> stored = songs();
  resetLibraryState();
  DataFileRead(frameState().gDataFile);
  EXPECT_EQ(songs(), stored);
  roomLinks().setMusicFolder(QString());
}

TEST_F(SongLocationDialogTest, CancelAndAnEmptyLibraryChangeNothing) {
  libraryState().gSongs = {songWith("C:\\MP3\\one.doc", {"C:\\MP3\\one.mp3"})};
  libraryState().gLibraryEmpty = false;
  const std::vector<SongRecord> before = songs();
  runDialog([](frmSongLocation& d) {
    d.Text1->setText(QStringLiteral("C:\\MP3\\"));
    d.Text2->setText(QStringLiteral("D:\\"));
    d.Command2->click();
  });
  EXPECT_EQ(songs(), before);
  EXPECT_FALSE(folder.exists(QStringLiteral("\\library.kel")));

  resetLibraryState();  // no library file was found
  runDialog([](frmSongLocation& d) {
    d.Text1->setText(QStringLiteral("C:\\MP3\\"));
    d.Text2->setText(QStringLiteral("D:\\"));
    d.Command1->click();
  });
  EXPECT_TRUE(libraryState().gLibraryEmpty);
  EXPECT_TRUE(songs().empty());
  // OK on an empty library ends quietly, with neither a message box nor a fatal report.
  EXPECT_TRUE(boxes.texts().isEmpty());
  EXPECT_EQ(fatal.reports.size(), 0);
}

}  // namespace
}  // namespace brv::test
