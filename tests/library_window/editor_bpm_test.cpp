// The editor's BPM measurement against the real audio engine (silent output), on
// click-and-bass tracks and rendered dance music of a known tempo: results arrive queued
// while OK waits.

#include "frame/frame_state.h"
#include "library/library_state.h"
#include "library_window/bpm_measure.h"
#include "library_window/frm_manual_data.h"
#include "player/player_state.h"
#include "playlists/playlist_state.h"

#include "interfaces/audio_fixtures.h"
#include "support/dance_music.h"
#include "library/library_test_support.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brv::test {
namespace {

class EditorBpmTest : public ::testing::Test {
 protected:
  EditorBpmTest() {
    resetLibraryState();
    resetPlayerState();
    resetPlaylistState();
    frameState().gDataFile = folder.file(QStringLiteral("\\library.kel"));
  }
  ~EditorBpmTest() override {
    delete songEditorWindow();
    resetLibraryState();
  }

  // Opens the editor on the song as the only one of the library; null when its measurement
  // never shows.
  frmManualData* openMeasured(const SongRecord& song) {
    libraryState().gSongs = {song};
    libraryState().gLibraryEmpty = false;
    ShowSongEditor(0);
    frmManualData* e = songEditorWindow();
    QSignalSpy shown(e->lblBPM, &QLineEdit::textChanged);
    return shown.wait(60000) ? e : nullptr;
  }
  // OK, and the wait for its measurement's result.
  static void clickOkAndWait(frmManualData& e) {
    e.cmdOK->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !e.measuringForStore(); }, 90000));
  }

  TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
  FakeLibraryView view;
  FakePlayer player;
  FakePlaylists playlists;
  FatalRecorder fatal;
};

TEST_F(EditorBpmTest, TheBoxShowsTheTrackAtItsTempoAndOkSetsTheTempoForTheTarget) {
  const QString beat = folder.path() + QStringLiteral("/beat120.wav");
  ASSERT_TRUE(writeWav(beat, clickAndBass(120, 30)));
  SongRecord song = sampleSong(0, 2);
  song.Tracks[0].FileName = beat;
  song.Tracks[0].Tempo = 5;
  song.Tracks[1].FileName = folder.path() + QStringLiteral("/missing.mp3");
  frmManualData* shown = openMeasured(song);
  ASSERT_TRUE(shown);
  frmManualData& e = *shown;
  EXPECT_NEAR(e.lblBPM->text().toInt(), 126, 1);  // 120 at 5 % faster

  e.lblBPM->setText(QStringLiteral("132"));
  clickOkAndWait(e);
  EXPECT_TRUE(boxes.texts().isEmpty());
  EXPECT_EQ(libraryState().gSongs[0].BPM, 132);
  EXPECT_NEAR(libraryState().gSongs[0].Tracks[0].Tempo, 10, 1);

  // A track that cannot be read gives no tempo: told, and nothing set.
  ShowSongEditor(0);
  e.listTracks->setCurrentRow(1);
  e.lblBPM->setText(QStringLiteral("128"));
  clickOkAndWait(e);
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Unable to set automatic BPM on this selection.")));
  EXPECT_EQ(libraryState().gSongs[0].BPM, 0);
  EXPECT_EQ(libraryState().gSongs[0].Tracks[1].Tempo, 0);
}

TEST_F(EditorBpmTest, AWaltzShowsItsQuarterNoteAndOkSetsTheTempoForTheTarget) {
  const QStringList made = danceFiles(danceSongNamed(QStringLiteral("waltz102")), danceCacheFolder());
  ASSERT_EQ(made.size(), 2);
  SongRecord song = sampleSong(0, 1);
  song.Tracks[0].FileName = made[1];
  song.Tracks[0].Tempo = 0;
  frmManualData* shown = openMeasured(song);
  ASSERT_TRUE(shown);
  frmManualData& e = *shown;
  EXPECT_EQ(e.lblBPM->text(), QStringLiteral("102"));

  // A cuer who wants it at 107 gets 5 % faster, not the +25 % a halved measurement gave.
  e.lblBPM->setText(QStringLiteral("107"));
  clickOkAndWait(e);
  EXPECT_TRUE(boxes.texts().isEmpty());
  EXPECT_EQ(libraryState().gSongs[0].BPM, 107);
  EXPECT_EQ(libraryState().gSongs[0].Tracks[0].Tempo, 5);
}

TEST_F(EditorBpmTest, ATrackWithAHugeJunkTailIsMeasuredOnItsRealSound) {
  // Thirty seconds of beat, then a 2 GB tail of junk (sparse): the box shows the beat, and
  // OK measures again and stores it without giving up.
  const QString wav = folder.path() + QStringLiteral("/beat124.wav");
  const QString mp3 = folder.path() + QStringLiteral("/junk.mp3");
  ASSERT_TRUE(writeWav(wav, clickAndBass(124, 30)));
  ASSERT_TRUE(wavToMp3(wav, mp3));
  ASSERT_TRUE(QFile::resize(mp3, qint64(2) << 30));
  SongRecord song = sampleSong(0, 1);
  song.Tracks[0].FileName = mp3;
  song.Tracks[0].Tempo = 0;
  frmManualData* shown = openMeasured(song);
  ASSERT_TRUE(shown);
  frmManualData& e = *shown;
  EXPECT_EQ(e.lblBPM->text(), QStringLiteral("124"));
  clickOkAndWait(e);
  EXPECT_TRUE(boxes.texts().isEmpty());
  EXPECT_EQ(libraryState().gSongs[0].BPM, 124);
  EXPECT_EQ(libraryState().gSongs[0].Tracks[0].Tempo, 0);
}

}  // namespace
}  // namespace brv::test
