/*
 * Tests the song editor without the main window, from opening a song to storing or dropping the
 * edit. Edits stay in the form and in the working list gEditTracks until OK copies them into
 * gSongs, tells the playlists which tracks left or moved, and saves the file. With a usable tempo
 * in the BPM box, OK first starts a measurement and stores when the result or the time limit
 * arrives, so tests that want the store within the click set the box to "0". Cancel and a finished
 * edit of an existing song hide the window and keep the object, while closing its frame destroys
 * it.
 */
#include "library_window/editor_test_support.h"

#include "interfaces/date_text.h"
#include "interfaces/paths.h"
#include "library/data_operations.h"

namespace brv::test {
namespace {

class SongEditorTest : public EditorTest {};

// Index -1 means a new song. Title and tracks are both absent, so both labels are red and OK stays
// off; the track buttons have nothing to work on and the cue sheet check box has no sheet.
TEST_F(SongEditorTest, NewSongShowsHintsRequiredMarksAndNoOk) {
  frmManualData& e = open(-1);
  EXPECT_TRUE(e.frameWindow()->isVisible());
  EXPECT_EQ(e.windowTitle(), QStringLiteral("Data Input - Zedi Ve 1-2-3"));
  EXPECT_TRUE(libraryState().gAddMode);
  EXPECT_EQ(e.txtArtistF->text(), QStringLiteral("First"));
  EXPECT_EQ(e.txtArtistL->text(), QStringLiteral("Last"));
  EXPECT_EQ(e.cmbType->currentText(), QStringLiteral("SC"));
  EXPECT_EQ(e.cmbLevel->currentText(), QStringLiteral("Basic"));
  EXPECT_EQ(e.cmbType->count(), 12);
  EXPECT_EQ(e.cmbLevel->count(), 19);
  EXPECT_EQ(e.cmbLevel->itemText(18), QStringLiteral("Advanced"));
  EXPECT_TRUE(highlighted(e.lblTitle));
  EXPECT_TRUE(highlighted(e.lblTracks));
  EXPECT_EQ(e.lblNoOK->text(), QStringLiteral("Missing required information!\n(Highlighted Red)"));
  EXPECT_FALSE(e.cmdOK->isEnabled());
  EXPECT_FALSE(e.cmdEditTrack->isEnabled());
  EXPECT_FALSE(e.cmdRemoveTrack->isEnabled());
  EXPECT_FALSE(e.chkAutoSheet->isEnabled());
  EXPECT_FALSE(e.panelShown());
  // The players are set up before any other call reaches the meter, and later tests skip this
  // entry when they compare calls.
  EXPECT_EQ(meter().calls.first(), QStringLiteral("InitializePlayers(0)"));
}

// Adds the two required parts one at a time, so that each label is seen to clear by itself while
// OK waits for both.
TEST_F(SongEditorTest, OkNeedsATitleAndATrack) {
  frmManualData& e = open(-1);
  QTest::keyClicks(e.txtTitle, QStringLiteral("Hello Dolly"));
  EXPECT_FALSE(highlighted(e.lblTitle));
  EXPECT_FALSE(e.cmdOK->isEnabled());
  addTrack(QStringLiteral("Instrumental"), audioFile(QStringLiteral("a.mp3")));
  EXPECT_FALSE(highlighted(e.lblTracks));
  EXPECT_TRUE(e.cmdOK->isEnabled());
  EXPECT_TRUE(e.lblNoOK->text().isEmpty());
  // A title of blanks counts as none: the requirement is tested on the trimmed text, and it is
  // tested again at every change of the box.
  e.txtTitle->setText(QStringLiteral("   "));
  EXPECT_TRUE(highlighted(e.lblTitle));
  EXPECT_FALSE(e.cmdOK->isEnabled());
  e.txtTitle->setText(QStringLiteral("Dolly"));
  EXPECT_TRUE(e.cmdOK->isEnabled());
}

// Storing tidies the fields differently. Part number, last name and comments lose their outer
// blanks; names and occasion get a capital at the start of each word, which leaves the letters
// after the apostrophe and the hyphen in "O'neil-smith" small; the title keeps its small letters
// as typed.
TEST_F(SongEditorTest, NewSongIsStoredAsTypedSavedAndTheEditorComesBackEmpty) {
  frmManualData& e = open(-1);
  e.txtPart->setText(QStringLiteral("  RR 123 "));
  e.txtTitle->setText(QStringLiteral("hello dolly"));
  e.txtArtistF->setText(QStringLiteral("tony"));
  e.txtArtistL->setText(QStringLiteral("o'neil-smith "));
  e.cmbType->setEditText(QStringLiteral("Waltz"));
  e.cmbLevel->setEditText(QStringLiteral("PH IV"));
  e.txtOccasion->setText(QStringLiteral("christmas time"));
  e.txtComments->setPlainText(QStringLiteral(" nice \n"));
  const QString file = audioFile(QStringLiteral("dolly.mp3"));
  addTrack(QStringLiteral("Instrumental"), file);
  e.txtCueSheet->setText(QStringLiteral("/sheets/dolly.doc"));
  // Entering a cue sheet ticks the box by itself, and the stored AutoSheet of 1 below comes from
  // that.
  EXPECT_TRUE(e.chkAutoSheet->isChecked());
  e.lblBPM->setText(QStringLiteral("0"));
  e.cmdOK->click();

  ASSERT_EQ(songs().size(), 1u);
  EXPECT_FALSE(libraryState().gLibraryEmpty);
  const SongRecord& s = songs()[0];
  EXPECT_EQ(s.PartNo, QStringLiteral("RR 123"));
  EXPECT_EQ(s.Title, QStringLiteral("hello dolly"));
  EXPECT_EQ(s.ArtistFirst, QStringLiteral("Tony"));
  EXPECT_EQ(s.ArtistLast, QStringLiteral("O'neil-smith"));
  EXPECT_EQ(s.SongType, QStringLiteral("Waltz"));
  EXPECT_EQ(s.Level, QStringLiteral("PH IV"));
  EXPECT_EQ(s.Occasion, QStringLiteral("Christmas Time"));
  EXPECT_EQ(s.Comments, QStringLiteral("nice"));
  EXPECT_EQ(s.CueSheet, QStringLiteral("/sheets/dolly.doc"));
  EXPECT_EQ(s.AutoSheet, 1);
  EXPECT_EQ(s.LastUsed, 0);
  EXPECT_EQ(s.BPM, 0);
  ASSERT_EQ(s.Tracks.size(), 1u);
  EXPECT_EQ(s.Tracks[0].FileName, file);
  EXPECT_EQ(s.Tracks[0].Description, QStringLiteral("Instrumental"));
  EXPECT_EQ(s.Tracks[0].Tempo, 0);
  EXPECT_EQ(libraryState().gEditIndex, -1);  // open again for the next song
  EXPECT_GE(view.refreshes, 1);
  // A new song is appended and moves no existing track, so the playlists have nothing to follow.
  EXPECT_TRUE(playlists.calls.isEmpty());
  EXPECT_TRUE(folder.exists(QStringLiteral("\\library.kel")));

  // Open again, empty, for the next song.
  EXPECT_TRUE(e.frameWindow()->isVisible());
  EXPECT_TRUE(libraryState().gAddMode);
  EXPECT_TRUE(e.txtTitle->text().isEmpty());
  EXPECT_EQ(e.listTracks->count(), 0);
  EXPECT_FALSE(e.cmdOK->isEnabled());

  // What landed on disk reads back.
  const std::vector<SongRecord> stored = songs();
  // The songs in memory are dropped first, so the equality below can come only from what the file
  // holds.
  resetLibraryState();
  DataFileRead(frameState().gDataFile);
  EXPECT_EQ(songs(), stored);
}

// A text that is no date stops the store, whereas an empty box is stored as 0.
TEST_F(SongEditorTest, LastUsedMustBeADateOrEmpty) {
  frmManualData& e = open(-1);
  e.txtTitle->setText(QStringLiteral("Song"));
  addTrack(QStringLiteral("Called"), audioFile(QStringLiteral("c.mp3")));
  e.txtLastUsed->setText(QStringLiteral("next week"));
  e.cmdOK->click();
  // The refused text is cleared and the rest of the form stays, which is why the second OK, with
  // nothing else changed, goes through.
  EXPECT_EQ(boxes.texts(),
            QStringList{"If you enter a value for 'Last Used' it must be a date. Otherwise leave this field blank"});
  EXPECT_TRUE(e.txtLastUsed->text().isEmpty());
  EXPECT_TRUE(songs().empty());
  EXPECT_TRUE(e.frameWindow()->isVisible());
  e.cmdOK->click();
  ASSERT_EQ(songs().size(), 1u);
  EXPECT_EQ(songs()[0].LastUsed, 0);

  open(-1);
  e.txtTitle->setText(QStringLiteral("Dated"));
  addTrack(QStringLiteral("Called"), audioFile(QStringLiteral("d.mp3")));
  e.txtLastUsed->setText(QStringLiteral("12/18/2026"));
  e.cmdOK->click();
  ASSERT_EQ(songs().size(), 2u);
  EXPECT_EQ(lastUsedToDateTime(songs()[1].LastUsed).date(), QDate(2026, 12, 18));

  // The form the editor shows a date in is read back.
  open(1);
  // Uses the editor's own short date format rather than a fixed text, so the round trip is checked
  // in whatever form that function gives.
  e.txtLastUsed->setText(formatShortDate(QDate(2024, 1, 2)));
  e.lblBPM->setText(QStringLiteral("0"));
  e.cmdOK->click();
  EXPECT_EQ(lastUsedToDateTime(songs()[1].LastUsed).date(), QDate(2024, 1, 2));
}

// Follows one song through the whole cycle: shown, measured, retitled and stored, with everything
// the form does not show carried over from the old record.
TEST_F(SongEditorTest, ExistingSongIsShownChangedAndSavedKeepingTrackSettings) {
  useLibrary({2, 3});
  // The time of day matters: the box shows the date alone, so 19:30 survives only if an unchanged
  // date leaves the stored value as it was.
  songs()[1].LastUsed = dateTimeToLastUsed(QDateTime(QDate(2025, 3, 4), QTime(19, 30)));
  const SongRecord before = songs()[1];
  frmManualData& e = open(1);
  EXPECT_FALSE(libraryState().gAddMode);
  EXPECT_EQ(e.txtTitle->text(), before.Title);
  EXPECT_EQ(e.txtPart->text(), before.PartNo);
  EXPECT_EQ(e.cmbLevel->currentText(), before.Level);
  EXPECT_EQ(e.txtCueSheet->text(), before.CueSheet);
  EXPECT_EQ(e.chkAutoSheet->isChecked(), before.AutoSheet == 1);
  EXPECT_EQ(e.txtLastUsed->text(), formatShortDate(QDate(2025, 3, 4)));
  EXPECT_EQ(trackLines(), (QStringList{"Instrumental", "Called 1", "Called 2"}));
  EXPECT_EQ(e.lblBPM->text(), QString::number(before.BPM));
  EXPECT_TRUE(e.cmdOK->isEnabled());
  EXPECT_TRUE(e.cmdEditTrack->isEnabled());
  // The first track is being measured at its tempo.
  EXPECT_EQ(meter().calls.mid(1), (QStringList{"BpmMeasureSwitch(0)", "LoadSound(" + before.Tracks[0].FileName + ")",
                                               "SetTempoPerc(-3)", "RequestBpmDetection()", "BpmMeasureSwitch(1)"}));
  // The box shows the whole number nearest to the measurement: a whole tempo as it is.
  meter().raiseBpmDetected(127.0f);
  EXPECT_EQ(e.lblBPM->text(), QStringLiteral("127"));
  // 118.5 lies halfway between two whole numbers and becomes 118, so a tie goes to the even
  // neighbour and not upwards.
  meter().raiseBpmDetected(118.5f);
  EXPECT_EQ(e.lblBPM->text(), QStringLiteral("118"));

  e.txtTitle->setText(QStringLiteral("New Title"));
  e.lblBPM->setText(QStringLiteral("0"));
  e.cmdOK->click();
  EXPECT_FALSE(e.frameWindow()->isVisible());
  ASSERT_EQ(songs().size(), 2u);
  // Starting from a copy of the old record and changing two fields makes the comparison fail if
  // the editor loses any other field that the equality covers.
  SongRecord expected = before;
  expected.Title = QStringLiteral("New Title");
  expected.BPM = 0;
  EXPECT_EQ(songs()[1], expected);  // last-used time of day, equalizer, loops all kept
  // The remap is sent even when no track has moved; the table then maps each of the three tracks
  // to itself.
  EXPECT_EQ(playlists.calls, QStringList{"Remap(1,[0 1 2])"});
  EXPECT_EQ(view.refreshes, 1);
  EXPECT_TRUE(folder.exists(QStringLiteral("\\library.kel")));
  // The meter lets go of the track's file once the editor is done.
  EXPECT_EQ(meter().calls.last(), QStringLiteral("CloseSound()"));
}

// A song already in the library may lack what the form requires. It still opens, with the same red
// labels as a new song, and OK comes on once both gaps are filled.
TEST_F(SongEditorTest, AStoredSongWithoutTitleOrTracksCannotBeStoredSo) {
  useLibrary({1});
  songs()[0].Tracks.clear();
  songs()[0].Title.clear();
  frmManualData& e = open(0);
  EXPECT_EQ(e.listTracks->count(), 0);
  EXPECT_FALSE(e.cmdOK->isEnabled());
  EXPECT_FALSE(e.cmdEditTrack->isEnabled());
  EXPECT_TRUE(highlighted(e.lblTitle));
  EXPECT_TRUE(highlighted(e.lblTracks));
  e.txtTitle->setText(QStringLiteral("Named"));
  addTrack(QStringLiteral("Instrumental"), audioFile(QStringLiteral("n.mp3")));
  EXPECT_TRUE(e.cmdOK->isEnabled());
  e.lblBPM->setText(QStringLiteral("0"));
  e.cmdOK->click();
  ASSERT_EQ(songs()[0].Tracks.size(), 1u);
  EXPECT_EQ(songs()[0].Title, QStringLiteral("Named"));
}

// Changes both a field and the track list, since each is held apart from the stored song in its
// own way. No playlist call and no data file may result either.
TEST_F(SongEditorTest, CancelStoresNothing) {
  useLibrary({2});
  const SongRecord before = songs()[0];
  frmManualData& e = open(0);
  e.txtTitle->setText(QStringLiteral("Changed"));
  selectTrack(1);
  // The answer is put in place before the click, because the question is asked and answered inside
  // it.
  boxes.answer(MsgResult::Yes);
  e.cmdRemoveTrack->click();
  e.cmdCancel->click();
  EXPECT_FALSE(e.frameWindow()->isVisible());
  EXPECT_EQ(songs()[0], before);
  EXPECT_TRUE(playlists.calls.isEmpty());
  EXPECT_FALSE(folder.exists(QStringLiteral("\\library.kel")));
  // Opening again shows the song as stored.
  open(0);
  EXPECT_EQ(e.txtTitle->text(), before.Title);
  EXPECT_EQ(e.listTracks->count(), 2);
}

// The tempo is the change in percent from the rounded measurement to the typed value, kept within
// -25 and 25. With 99.5 rounded to 100, a box of 95 gives -5, and 60 would give -40 but stops at
// -25. 102.4 is first rounded to 102 and gives 2. The stored BPM is the rounded box value even
// where the tempo was cut short, as with 130.
TEST_F(SongEditorTest, BpmBoxSetsTheSelectedTracksTempoFromAMeasurementAtNormalSpeed) {
  struct Case {
    QString box;
    float measured;
    qint32 tempo;
    qint16 bpm;
  } cases[] = {
      {"130", 99.5f, 25, 130},   // 30 % faster is more than the tempo control reaches
      {"95", 99.5f, -5, 95},
      {"100", 99.5f, 0, 100},
      {"60", 99.5f, -25, 60},
      {"102.4", 99.5f, 2, 102},
  };
  for (const Case& c : cases) {
    useLibrary({2});
    frmManualData& e = open(0);
    selectTrack(1);
    // Opening the song has already measured track 0; clearing the list leaves just the calls made
    // by OK.
    meter().calls.clear();
    e.lblBPM->setText(c.box);
    // Queued before OK is clicked, yet delivered by the event loop during the wait, when the
    // measurement is already running.
    answerMeasurement(c.measured);
    clickOkAndWait(e);
    // This measurement loads the selected track and runs at tempo 0, because a percentage is
    // relative to normal speed; with the stored tempo applied, the old change would be counted
    // twice.
    EXPECT_EQ(meter().calls, (QStringList{"BpmMeasureSwitch(0)", "LoadSound(" + songs()[0].Tracks[1].FileName + ")",
                                          "SetTempoPerc(0)", "RequestBpmDetection()", "BpmMeasureSwitch(1)",
                                          "CloseSound()"}))
        << c.box.toStdString();
    EXPECT_EQ(songs()[0].Tracks[1].Tempo, c.tempo) << c.box.toStdString();
    // The other track keeps the sample's -3: the box acts on the selected track alone.
    EXPECT_EQ(songs()[0].Tracks[0].Tempo, -3) << c.box.toStdString();
    EXPECT_EQ(songs()[0].BPM, c.bpm) << c.box.toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty());
  }
}

// Two kinds of failure end differently. A box that gives no usable number is stored as BPM 0
// without a measurement or message, and the track's tempo stays at -3. A valid 128 that cannot be
// measured brings the message and resets the tempo to 0. In both cases the song is stored and the
// editor closes.
TEST_F(SongEditorTest, BpmThatIsNoNumberOrNotMeasurableStoresZero) {
  const QString unable = QStringLiteral(
      "Unable to set automatic BPM on this selection.  Initial BPM settings were not detectable. Try adjusting the "
      "tempo of this song on the Player by using the Tempo Slider.");
  struct Case {
    QString box;
    bool answer;  // the measurement reports 0; otherwise it never reports
    QStringList messages;
    qint32 tempo;
  } cases[] = {
      {"abc", false, {}, -3},
      {"99999", false, {}, -3},  // beyond 16 bits
      {"128", true, {unable}, 0},
      {"128", false, {unable}, 0},
  };
  for (const Case& c : cases) {
    boxes.clear();
    useLibrary({1});
    frmManualData& e = open(0);
    // A short limit, so that the row without an answer ends quickly.
    e.bpmMeasure()->setWaitLimit(20);
    e.lblBPM->setText(c.box);
    if (c.answer) answerMeasurement(0);
    clickOkAndWait(e);
    EXPECT_EQ(boxes.texts(), c.messages) << c.box.toStdString();
    EXPECT_EQ(songs()[0].BPM, 0) << c.box.toStdString();
    EXPECT_EQ(songs()[0].Tracks[0].Tempo, c.tempo) << c.box.toStdString();
    EXPECT_FALSE(e.frameWindow()->isVisible());
  }
}

// OK's measurement answers from the event loop: until it does nothing is stored and the
// form keeps what was typed. Closing the editor, or opening it on a song, meanwhile gives
// the store up, and a result that still comes is not taken.
TEST_F(SongEditorTest, OkWaitsForItsMeasurementFromTheEventLoopAndClosingGivesItUp) {
  // The first part lets the measurement finish; the later parts give it up in four ways, by
  // Cancel, by Escape, by opening the song again and by closing the window.
  useLibrary({1});
  const SongRecord before = songs()[0];
  frmManualData& e = open(0);
  e.txtTitle->setText(QStringLiteral("Measured Later"));
  e.lblBPM->setText(QStringLiteral("105"));
  e.cmdOK->click();
  EXPECT_TRUE(e.measuringForStore());
  EXPECT_EQ(songs()[0], before);
  EXPECT_TRUE(e.frameWindow()->isVisible());
  // The fields are locked while the result is awaited, so what gets stored is what was there at
  // the click. Cancel stays on as the way out.
  EXPECT_FALSE(e.cmdOK->isEnabled());
  EXPECT_FALSE(e.txtTitle->isEnabled());
  EXPECT_TRUE(e.cmdCancel->isEnabled());
  // The result is raised directly, and the store is complete when the call returns. 105 against
  // 100 is 5 percent faster, hence the tempo of 5.
  meter().raiseBpmDetected(100.0f);
  EXPECT_FALSE(e.measuringForStore());
  EXPECT_EQ(songs()[0].Title, QStringLiteral("Measured Later"));
  EXPECT_EQ(songs()[0].BPM, 105);
  EXPECT_EQ(songs()[0].Tracks[0].Tempo, 5);
  EXPECT_FALSE(e.frameWindow()->isVisible());
  EXPECT_TRUE(e.txtTitle->isEnabled());

  struct Case {
    const char* how;
    std::function<void()> close;
    bool resultDropped;  // false: the song shown again measures its box anew
  };
  // The third row opens the song again without cancelling first. That opening starts a measurement
  // of its own, so the late result may rightly change the box; for this row only the stored song
  // is compared.
  const Case cases[] = {
      {"Cancel", [&] { e.cmdCancel->click(); }, true},
      {"Escape", [&] { QTest::keyClick(&e, Qt::Key_Escape); }, true},
      {"the song opened again", [] { ShowSongEditor(0); }, false},
  };
  for (const Case& c : cases) {
    const SongRecord stored = songs()[0];
    open(0);
    e.txtTitle->setText(QStringLiteral("Given Up"));
    e.lblBPM->setText(QStringLiteral("120"));
    e.cmdOK->click();
    ASSERT_TRUE(e.measuringForStore()) << c.how;
    c.close();
    EXPECT_FALSE(e.measuringForStore()) << c.how;
    EXPECT_TRUE(e.txtTitle->isEnabled()) << c.how;
    // Read after the editing was given up, so a change by the late result would show against the
    // text left at that point.
    const QString box = e.lblBPM->text();
    meter().raiseBpmDetected(99.0f);
    EXPECT_EQ(songs()[0], stored) << c.how;
    if (c.resultDropped) {
      EXPECT_EQ(e.lblBPM->text(), box) << c.how;
    }
  }

  // The window closed while its OK waits: nothing is stored.
  const SongRecord stored = songs()[0];
  open(0);
  e.txtTitle->setText(QStringLiteral("Closed"));
  e.lblBPM->setText(QStringLiteral("120"));
  e.cmdOK->click();
  ASSERT_TRUE(e.measuringForStore());
  e.frameWindow()->close();
  // Closing leaves the deletion to a posted event, which is delivered here by hand since no event
  // loop is running. From then on e refers to a destroyed object.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(songEditorWindow(), nullptr);
  EXPECT_EQ(songs()[0], stored);
}

// Refuses the question once and then accepts it, to show that the list changes on Yes alone.
TEST_F(SongEditorTest, RemovingTheOnlyTrackLeavesNothingToStore) {
  frmManualData& e = open(-1);
  e.txtTitle->setText(QStringLiteral("Song"));
  addTrack(QStringLiteral("Instrumental"), audioFile(QStringLiteral("a.mp3")));
  selectTrack(0);
  EXPECT_TRUE(e.cmdRemoveTrack->isEnabled());
  boxes.answer(MsgResult::No);
  e.cmdRemoveTrack->click();
  EXPECT_EQ(e.listTracks->count(), 1);
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Remove Track..."));
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("Are you sure you wish to remove the selected track?\r\nThe actual file will not be deleted."));
  boxes.answer(MsgResult::Yes);
  e.cmdRemoveTrack->click();
  EXPECT_EQ(e.listTracks->count(), 0);
  EXPECT_FALSE(e.cmdOK->isEnabled());
  EXPECT_FALSE(e.cmdEditTrack->isEnabled());
  EXPECT_FALSE(e.cmdRemoveTrack->isEnabled());
  EXPECT_TRUE(highlighted(e.lblTracks));
  // The working list does not become empty: one blank entry remains, and the missing file name
  // marks it as no track. The form's list shows nothing for it.
  ASSERT_EQ(libraryState().gEditTracks.size(), 1u);
  EXPECT_TRUE(libraryState().gEditTracks[0].FileName.isEmpty());
  EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/music/a.mp3")));
  // A track added now takes the empty entry again.
  addTrack(QStringLiteral("Called"), audioFile(QStringLiteral("b.mp3")));
  // Still one entry, so the new track filled the blank one and was not appended behind it.
  EXPECT_EQ(libraryState().gEditTracks.size(), 1u);
  EXPECT_TRUE(e.cmdOK->isEnabled());
}

// The cases build on one another in a single editor, each starting from the order the last one
// left. The first two push against an end and change nothing. The third brings "Instrumental" to
// row 1, and the fourth lifts "Called 2" over it, which leaves "Instrumental" last. The selection
// goes along with the moved track.
TEST_F(SongEditorTest, TracksMoveOnlyBetweenTheEnds) {
  useLibrary({3});
  frmManualData& e = open(0);
  struct Case {
    int row;
    QToolButton* button;
    QStringList lines;
    int selected;
  } cases[] = {
      {0, e.imgTrackUp, {"Instrumental", "Called 1", "Called 2"}, 0},
      {2, e.imgTrackDown, {"Instrumental", "Called 1", "Called 2"}, 2},
      {0, e.imgTrackDown, {"Called 1", "Instrumental", "Called 2"}, 1},
      {2, e.imgTrackUp, {"Called 1", "Called 2", "Instrumental"}, 1},
  };
  for (const Case& c : cases) {
    selectTrack(c.row);
    c.button->click();
    EXPECT_EQ(trackLines(), c.lines) << c.row;
    EXPECT_EQ(e.selectedTrack(), c.selected) << c.row;
  }
  EXPECT_EQ(libraryState().gEditTracks[2].Description, QStringLiteral("Instrumental"));
  EXPECT_EQ(libraryState().gEditTracks[2].Tempo, -3);  // the entry moves whole
}

// Removal leaves the old tracks 0, 2, 3, and two steps up turn that into 3, 0, 2. The remap table
// is numbered by the list after removal, so the Adjust call has to come first; otherwise its
// positions would not match the playlists' numbers.
TEST_F(SongEditorTest, PlaylistsAndTrackSettingsFollowEachRecordingWhenStored) {
  useLibrary({1, 4});
  const std::vector<TrackRecord> old = songs()[1].Tracks;
  frmManualData& e = open(1);
  // Remove "Called 1", then move "Called 3" to the top.
  selectTrack(1);
  boxes.answer(MsgResult::Yes);
  e.cmdRemoveTrack->click();
  EXPECT_TRUE(playlists.calls.isEmpty());  // nothing before the song is stored
  selectTrack(2);
  e.imgTrackUp->click();
  e.imgTrackUp->click();
  EXPECT_EQ(trackLines(), (QStringList{"Called 3", "Instrumental", "Called 2"}));
  e.lblBPM->setText(QStringLiteral("0"));
  e.cmdOK->click();
  // Old track 1 leaves; the old tracks 0, 2, 3 (now 0, 1, 2) stand at 1, 2 and 0.
  EXPECT_EQ(playlists.calls, (QStringList{"Adjust(1,1)", "Remap(1,[1 2 0])"}));
  ASSERT_EQ(songs()[1].Tracks.size(), 3u);
  // Whole records are compared, so settings such as the tempo must have moved with the recording
  // and not stayed with the row.
  EXPECT_EQ(songs()[1].Tracks[0], old[3]);
  EXPECT_EQ(songs()[1].Tracks[1], old[0]);
  EXPECT_EQ(songs()[1].Tracks[2], old[2]);
}

// Once old track 0 is gone, row 1 holds old track 2. The playlists are told of 2 before 0,
// although 0 was removed first: taking 0 out first would shift 2 down to 1, and its number would
// then name another track.
TEST_F(SongEditorTest, RemovedTracksLeaveThePlaylistsHighestFirst) {
  useLibrary({4});
  frmManualData& e = open(0);
  for (int row : {0, 1}) {  // old tracks 0 and then 2
    selectTrack(row);
    boxes.answer(MsgResult::Yes);
    e.cmdRemoveTrack->click();
  }
  EXPECT_EQ(trackLines(), (QStringList{"Called 1", "Called 3"}));
  e.lblBPM->setText(QStringLiteral("0"));
  e.cmdOK->click();
  EXPECT_EQ(playlists.calls, (QStringList{"Adjust(0,2)", "Adjust(0,0)", "Remap(0,[0 1])"}));
}

// The picker's answer starts out empty, which stands for a cancelled choice and leaves the box
// alone. A chosen file goes at once into both the box and gTempSong.
TEST_F(SongEditorTest, CueSheetPickerAndCheckBox) {
  frmManualData& e = open(-1);
  e.cmdPickDoc->click();
  ASSERT_EQ(picks.size(), 1);
  EXPECT_EQ(picks[0].title, QStringLiteral("Select Cue Sheet"));
  EXPECT_TRUE(picks[0].folder.isEmpty());
  EXPECT_TRUE(picks[0].filter.startsWith(QStringLiteral("All Documents|*.htm;*.html;*.txt;*.rtf;*.doc;")));
  EXPECT_TRUE(e.txtCueSheet->text().isEmpty());  // cancelled
  pickAnswer = folder.path() + QStringLiteral("/sheets/one.pdf");
  e.cmdPickDoc->click();
  EXPECT_EQ(e.txtCueSheet->text(), pickAnswer);
  EXPECT_EQ(libraryState().gTempSong.CueSheet, pickAnswer);
  EXPECT_TRUE(e.chkAutoSheet->isEnabled());
  EXPECT_TRUE(e.chkAutoSheet->isChecked());
  e.cmdPickDoc->click();
  // Once a sheet is set, the picker opens in that sheet's folder; the first time there was none to
  // offer.
  EXPECT_EQ(picks[2].folder, folder.path() + QStringLiteral("/sheets/"));
  // Blanks count as no sheet, so the check box is both unticked and switched off.
  e.txtCueSheet->setText(QStringLiteral("  "));
  EXPECT_FALSE(e.chkAutoSheet->isEnabled());
  EXPECT_FALSE(e.chkAutoSheet->isChecked());
}

// One editor object serves all songs, so e stays valid across the calls. The typed title is thrown
// away without asking, and each opening loads the form afresh.
TEST_F(SongEditorTest, ReopeningReplacesTheSongWithoutAQuestion) {
  useLibrary({1, 2});
  frmManualData& e = open(0);
  e.txtTitle->setText(QStringLiteral("typed"));
  EXPECT_EQ(&open(1), &e);
  EXPECT_EQ(e.txtTitle->text(), songs()[1].Title);
  EXPECT_EQ(libraryState().gEditIndex, 1);
  open(-1);
  EXPECT_TRUE(e.txtTitle->text().isEmpty());
  EXPECT_TRUE(boxes.texts().isEmpty());
}

// Calls ShowSongEditor directly because the open() helper expects an editor to come up. Index 5
// lies beyond the single song, and the user gets one message.
TEST_F(SongEditorTest, ASongThatIsNotThereIsToldAndOpensNothing) {
  useLibrary({1});
  ShowSongEditor(5);
  EXPECT_EQ(boxes.count(), 1);
  EXPECT_EQ(songs().size(), 1u);
}

// Unlike Cancel, the frame's close box ends the object, and the track dialog goes with it. The
// QPointers turn null on destruction, so they can be checked when e no longer can. The working
// list is global and has to be emptied separately.
TEST_F(SongEditorTest, TheCloseBoxDestroysTheEditorAndItsWorkingList) {
  useLibrary({2});
  frmManualData& e = open(0);
  QPointer<frmManualData> watch(&e);
  QPointer<frmTrackInfo> dialog(e.trackDialog());
  e.frameWindow()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
  EXPECT_TRUE(dialog.isNull());
  EXPECT_EQ(songEditorWindow(), nullptr);
  EXPECT_TRUE(libraryState().gEditTracks.empty());
}

// The keys are sent to the title box and not to the buttons, so this also shows that a text field
// passes them on to the window. The store hides the editor, which is why it is opened again before
// Escape.
TEST_F(SongEditorTest, EnterPressesOkAndEscapeCancels) {
  useLibrary({1});
  frmManualData& e = open(0);
  e.lblBPM->setText(QStringLiteral("0"));
  e.txtTitle->setText(QStringLiteral("By Enter"));
  QTest::keyClick(e.txtTitle, Qt::Key_Return);
  EXPECT_EQ(songs()[0].Title, QStringLiteral("By Enter"));
  open(0);
  e.txtTitle->setText(QStringLiteral("Escaped"));
  QTest::keyClick(e.txtTitle, Qt::Key_Escape);
  EXPECT_FALSE(e.frameWindow()->isVisible());
  EXPECT_EQ(songs()[0].Title, QStringLiteral("By Enter"));
}

// The library is filled to exactly kMaxSongs, so one more song would exceed the limit. The user is
// told once, and the form keeps the typed song.
TEST_F(SongEditorTest, ALibraryAtItsLimitTakesNoNewSongAndKeepsTheForm) {
  libraryState().gSongs.assign(kMaxSongs, sampleSong(0, 1));
  libraryState().gLibraryEmpty = false;
  frmManualData& e = open(-1);
  e.txtTitle->setText(QStringLiteral("One Too Many"));
  addTrack(QStringLiteral("Instrumental"), audioFile(QStringLiteral("a.mp3")));
  e.lblBPM->setText(QStringLiteral("120"));
  e.cmdOK->click();
  EXPECT_EQ(songs().size(), size_t(kMaxSongs));
  EXPECT_EQ(boxes.count(), 1);
  // A box of 120 would normally make OK measure the track. The count stays at 1, so the limit is
  // checked before any measurement is started.
  EXPECT_EQ(meter().bpmRequests(), 1);  // only the measurement of the added track
  EXPECT_TRUE(e.frameWindow()->isVisible());
  EXPECT_EQ(e.txtTitle->text(), QStringLiteral("One Too Many"));
}

}  // namespace
}  // namespace brv::test
