#pragma once

// Shared by the song editor's window tests: a fresh library in a temporary program folder,
// audio doubles, a playlist double that records what it is told, a scripted file picker and
// helpers that drive the modal track dialog.

#include "frame/frame_state.h"
#include "library/library_state.h"
#include "library_window/bpm_measure.h"
#include "library_window/frm_manual_data.h"
#include "interfaces/paths.h"
#include "library_window/frm_track_dialog.h"
#include "player/player_state.h"
#include "playlists/playlist_services.h"
#include "playlists/playlist_state.h"

#include "library/library_test_support.h"
#include "support/fake_audio_player.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace brv::test {

// Writes what the editor asks of the playlists into one list: "Adjust(song,track)" and
// "Remap(song,[t0 t1 ...])".
class RecordingPlaylists final : public PlaylistServices {
 public:
  RecordingPlaylists() { setPlaylistServices(this); }
  ~RecordingPlaylists() override { setPlaylistServices(nullptr); }
  void AdjustPlaylistsForRemoval(qint32 song, qint32 track) override {
    calls.append(QStringLiteral("Adjust(%1,%2)").arg(song).arg(track));
  }
  void RemapPlaylistTracks(qint32 song, const QList<qint16>& table) override {
    QStringList t;
    for (qint16 x : table) t.append(QString::number(x));
    calls.append(QStringLiteral("Remap(%1,[%2])").arg(song).arg(t.join(QLatin1Char(' '))));
  }
  QStringList calls;
};

class EditorTest : public ::testing::Test {
 protected:
  EditorTest() {
    resetLibraryState();
    resetPlayerState();
    resetPlaylistState();
    frameState().gDataFile = folder.file(QStringLiteral("\\library.kel"));
    QDir().mkpath(folder.path() + QStringLiteral("/music"));
    setEditorFilePicker([this](const FilePickRequest& request) {
      picks.append(request);
      return pickAnswer;
    });
  }
  ~EditorTest() override {
    delete songEditorWindow();
    setEditorFilePicker({});
    resetLibraryState();
    resetPlayerState();
    resetPlaylistState();
  }

  // An audio file that exists (its sound is the audio double's business).
  QString audioFile(const QString& name) {
    const QString path = folder.path() + QStringLiteral("/music/") + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("ID3");
    return path;
  }

  // A library of songs whose tracks' files exist.
  void useLibrary(std::initializer_list<int> trackCounts) {
    libraryState().gSongs = sampleLibrary(trackCounts);
    libraryState().gLibraryEmpty = false;
    for (SongRecord& song : libraryState().gSongs)
      for (TrackRecord& track : song.Tracks) track.FileName = audioFile(fileNamePart(track.FileName));
  }

  frmManualData& open(qint16 index) {
    ShowSongEditor(index);
    frmManualData* editor = songEditorWindow();
    EXPECT_NE(editor, nullptr);
    return *editor;
  }

  FakeAudioPlayer& meter() { return *audio.last(AudioUse::BpmOnly); }

  // Runs the track dialog that a click opens: the script fills it, and a dialog still open
  // afterwards (a refused entry) is cancelled so that the test goes on.
  void runTrackDialog(QPushButton* opener, const std::function<void(frmTrackInfo&)>& script) {
    frmTrackInfo* dialog = songEditorWindow()->trackDialog();
    bool ran = false;
    QTimer::singleShot(0, dialog, [&] {
      ran = true;
      script(*dialog);
      if (dialog->isVisible()) {
        stillOpen = true;
        dialog->cmdCancel->click();
      }
    });
    stillOpen = false;
    opener->click();
    EXPECT_TRUE(ran);
  }

  void addTrack(const QString& description, const QString& file) {
    runTrackDialog(songEditorWindow()->cmdAddTrack, [&](frmTrackInfo& d) {
      d.txtDesc->setText(description);
      d.txtFName->setText(file);
      d.cmdOK->click();
    });
  }

  void selectTrack(int row) {
    QListWidget* list = songEditorWindow()->listTracks;
    list->setCurrentRow(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }

  QStringList trackLines() const {
    QStringList out;
    QListWidget* list = songEditorWindow()->listTracks;
    for (int i = 0; i < list->count(); ++i) out.append(list->item(i)->text());
    return out;
  }

  static bool highlighted(const QLabel* label) {
    return label->font().bold() && label->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
  }

  // Answers the editor's wait for a measurement once it has started.
  void answerMeasurement(float bpm) {
    QTimer::singleShot(0, [this, bpm] { meter().raiseBpmDetected(bpm); });
  }
  // OK, and the wait for its measurement's result (or for its time limit).
  void clickOkAndWait(frmManualData& e) {
    e.cmdOK->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !e.measuringForStore(); }, 60000));
  }

  std::vector<SongRecord>& songs() { return libraryState().gSongs; }

  TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
  FakeAudioPlayers audio;
  FakeLibraryView view;
  FakePlayer player;
  RecordingPlaylists playlists;
  FatalRecorder fatal;
  QList<FilePickRequest> picks;
  QString pickAnswer;
  bool stillOpen = false;
};

}  // namespace brv::test
