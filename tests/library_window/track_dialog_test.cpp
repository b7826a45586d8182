/*
 * Drives the dialog that adds a track to a song or edits one, from inside the song editor. Tests
 * open the editor, then press its add or edit button with a script that fills the dialog and
 * confirms or cancels it; stillOpen afterwards tells whether the dialog refused to close. Accepted
 * entries land in the shared gEditTracks list and reach songs() when the editor is confirmed with
 * its own OK button. Answers for message boxes and the file picker have to be set before the click
 * that needs them.
 */
#include "library_window/editor_test_support.h"

#include "library_window/room_links.h"

namespace brv::test {
namespace {

class TrackDialogTest : public EditorTest {};

TEST_F(TrackDialogTest, TheFirstTrackTakesTheEmptyEntryAndIsMeasured) {
  frmManualData& e = open(-1);
  const QString file = audioFile(QStringLiteral("one.mp3"));
  runTrackDialog(e.cmdAddTrack, [&](frmTrackInfo& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Add Track..."));
    EXPECT_EQ(d.txtDesc->text(), QStringLiteral("Instrumental"));
    EXPECT_TRUE(d.txtFName->text().isEmpty());
    EXPECT_EQ(d.focusWidget(), d.txtFName);
    d.txtFName->setText(QStringLiteral("  ") + file + QStringLiteral("  "));
    d.cmdOK->click();
  });
  EXPECT_FALSE(stillOpen);
  // Size 1 and index 0 together show that no blank entry is left in front of the new track.
  ASSERT_EQ(libraryState().gEditTracks.size(), 1u);
  EXPECT_EQ(libraryState().gEditTracks[0].FileName, file);  // blanks removed
  EXPECT_EQ(libraryState().gEditTrackIdx, 0);
  EXPECT_EQ(trackLines(), QStringList{"Instrumental"});
  // Skips the first recorded call and compares the three after it, so their order counts: the
  // sound is loaded before its tempo is set.
  EXPECT_EQ(meter().calls.mid(1, 3),
            (QStringList{"BpmMeasureSwitch(0)", "LoadSound(" + file + ")", "SetTempoPerc(0)"}));
}

TEST_F(TrackDialogTest, ChecksRefuseAndKeepTheDialogOpen) {
  frmManualData& e = open(-1);
  const QString first = audioFile(QStringLiteral("first.mp3"));
  addTrack(QStringLiteral("Instrumental"), first);
  const QString missing = folder.path() + QStringLiteral("/music/gone.mp3");
  // Each row breaks one rule. Blanks alone count as no file or no description, and the last two
  // rows take their file from audioFile so that the description is what gets refused.
  struct Case {
    QString desc;
    QString file;
    QString message;
  } cases[] = {
      {"Called", "   ", "Please select a file."},
      {"Called", missing, "Couldn't locate " + missing + "..."},
      {"  ", audioFile(QStringLiteral("x.mp3")), "Please input a description for this track."},
      {"Instrumental", audioFile(QStringLiteral("y.mp3")), "There is already a track with this description."},
  };
  for (const Case& c : cases) {
    boxes.clear();
    runTrackDialog(e.cmdAddTrack, [&](frmTrackInfo& d) {
      d.txtDesc->setText(c.desc);
      d.txtFName->setText(c.file);
      d.cmdOK->click();
      EXPECT_EQ(d.txtDesc->text(), c.desc);  // as typed
    });
    EXPECT_TRUE(stillOpen) << c.message.toStdString();
    EXPECT_EQ(boxes.texts(), QStringList{c.message});
    EXPECT_EQ(libraryState().gEditTracks.size(), 1u);
  }
  // Cancel empties the boxes.
  EXPECT_TRUE(e.trackDialog()->txtDesc->text().isEmpty());
  EXPECT_TRUE(e.trackDialog()->txtFName->text().isEmpty());
}

TEST_F(TrackDialogTest, ASecondTrackWithTheSameFileIsAskedFor) {
  open(-1);
  const QString file = audioFile(QStringLiteral("same.mp3"));
  addTrack(QStringLiteral("Instrumental"), file);
  // With No the dialog stays open and nothing is added, which is why the list at the end holds
  // three tracks after four attempts.
  boxes.answer(MsgResult::No);
  addTrack(QStringLiteral("Called"), file);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Duplicate Filename!"));
  EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("This file is already assigned to the track 'Instrumental'\r\n"
                                                  "Do you want to assign the file to this track as well?"));
  boxes.answer(MsgResult::Yes);
  addTrack(QStringLiteral("Called"), file);
  EXPECT_FALSE(stillOpen);
  // Descriptions that differ only in case are two tracks.
  addTrack(QStringLiteral("called"), audioFile(QStringLiteral("other.mp3")));
  EXPECT_FALSE(stillOpen);
  EXPECT_EQ(trackLines(), (QStringList{"Instrumental", "Called", "called"}));
  EXPECT_EQ(libraryState().gEditTracks.size(), 3u);
}

TEST_F(TrackDialogTest, EditingChangesTheEntryInPlace) {
  useLibrary({2});
  frmManualData& e = open(0);
  selectTrack(1);
  const QString original = songs()[0].Tracks[1].FileName;
  // Unchanged: the entry itself is no duplicate.
  runTrackDialog(e.cmdEditTrack, [&](frmTrackInfo& d) {
    EXPECT_EQ(d.txtDesc->text(), QStringLiteral("Called 1"));
    EXPECT_EQ(d.txtFName->text(), original);
    d.cmdOK->click();
  });
  EXPECT_FALSE(stillOpen);
  EXPECT_TRUE(boxes.texts().isEmpty());
  const QString file = audioFile(QStringLiteral("harmony.mp3"));
  selectTrack(1);
  runTrackDialog(e.cmdEditTrack, [&](frmTrackInfo& d) {
    d.txtDesc->setText(QStringLiteral("w/ Harmony"));
    d.txtFName->setText(file);
    d.cmdOK->click();
  });
  EXPECT_EQ(libraryState().gTrackMode, QStringLiteral("edit"));
  EXPECT_EQ(libraryState().gEditTrackIdx, 1);
  EXPECT_EQ(trackLines(), (QStringList{"Instrumental", "w/ Harmony"}));
  EXPECT_EQ(libraryState().gEditTracks[1].FileName, file);
  // The dialog changes description and file; the tempo the track already had stays with it.
  EXPECT_EQ(libraryState().gEditTracks[1].Tempo, -2);
  e.lblBPM->setText(QStringLiteral("0"));
  // Until here the edit lives in gEditTracks; this click carries it into the library's song.
  e.cmdOK->click();
  EXPECT_EQ(songs()[0].Tracks[1].Description, QStringLiteral("w/ Harmony"));
  EXPECT_EQ(songs()[0].Tracks[1].LoopStart, 1);  // the track keeps its settings
}

TEST_F(TrackDialogTest, EditWithoutASelectionDoesNothing) {
  useLibrary({2});
  frmManualData& e = open(0);
  e.listTracks->clearSelection();
  bool opened = false;
  // Tells the two outcomes apart without hanging. If the dialog did open, the timer fires in its
  // event loop, notes it and cancels it; if not, the click returns at once and processEvents below
  // gives the timer its turn while opened still exists.
  QTimer::singleShot(0, e.trackDialog(), [&] {
    opened = e.trackDialog()->isVisible();
    if (opened) e.trackDialog()->cmdCancel->click();
  });
  e.cmdEditTrack->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(opened);
}

TEST_F(TrackDialogTest, LocateStartsInTheTracksFolderOrTheMusicFolder) {
  roomLinks().setMusicFolder(QStringLiteral("c:\\MP3\\"));
  frmManualData& e = open(-1);
  const QString file = audioFile(QStringLiteral("picked.mp3"));
  pickAnswer = file;
  runTrackDialog(e.cmdAddTrack, [&](frmTrackInfo& d) {
    // With the name box still empty the picker starts in the music folder; the second click finds
    // the picked file there and starts in that file's folder.
    d.cmdFile->click();
    EXPECT_EQ(d.txtFName->text(), file);
    d.cmdFile->click();
    d.cmdCancel->click();
  });
  ASSERT_EQ(picks.size(), 2);
  EXPECT_EQ(picks[0].title, QStringLiteral("Select Track"));
  EXPECT_EQ(picks[0].folder, localPath(QStringLiteral("c:\\MP3\\")));
  EXPECT_TRUE(picks[0].filter.startsWith(QStringLiteral("All Audio Files|*.wav;*.mp3;*.ogg;*.wma;*.mid;*.voc|")));
  EXPECT_EQ(picks[1].folder, folder.path() + QStringLiteral("/music/"));
  // Pairs of name and pattern become Qt's form: the patterns move into brackets with blanks for
  // semicolons, and ";;" joins the pairs.
  EXPECT_EQ(fileDialogFilter(QStringLiteral("MP3 Files|*.mp3|HTML Files|*.htm;*.html")),
            QStringLiteral("MP3 Files (*.mp3);;HTML Files (*.htm *.html)"));
  roomLinks().setMusicFolder(QString());
}

}  // namespace
}  // namespace brv::test
