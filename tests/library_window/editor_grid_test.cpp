// The song editor over a real library grid: what the grid shows after a song is stored.
#include "song_grid_test_support.h"

#include "library/library_hooks.h"
#include "library/song_store.h"
#include "library_window/frm_manual_data.h"
#include "library_window/frm_track_dialog.h"
#include "library_window/song_grid.h"
#include "support/fake_audio_player.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace brv::test {
namespace {

// The library store's view of the grid, as the program installs it; the grid fills again
// from the song store's notices.
class RealGridView final : public LibraryViewStandIn {
 public:
  RealGridView() { setLibraryView(this); }
  ~RealGridView() override { setLibraryView(nullptr); }
  int currentRow() const override { return gridCurrentRow(); }
};

class EditorOverGrid : public SongGridTest {
 protected:
  ~EditorOverGrid() override { delete songEditorWindow(); }
  FakeAudioPlayers audio;
  RealGridView view;
};

TEST_F(EditorOverGrid, TheStoredSongStaysSelectedWhereTheSortPutsIt) {
  struct Case {
    const char* newTitle;
    int rowAfter;  // grid rows sorted by title: Alpha, Bravo, Charlie, Delta, Echo
  } cases[] = {
      {"Zulu", 5},    // moves to the end
      {"Aardvark", 1},  // moves to the top
      {"Bravo", 2},   // stays
  };
  for (const Case& c : cases) {
    open({gridSong(QStringLiteral("Delta")), gridSong(QStringLiteral("Bravo"), QStringLiteral("SC"),
                                                      {QStringLiteral("Instrumental"), QStringLiteral("Called")}),
          gridSong(QStringLiteral("Echo")), gridSong(QStringLiteral("Alpha")), gridSong(QStringLiteral("Charlie"))});
    ASSERT_EQ(grid->FindGridRow(1), 2);
    clickCell(2, kColTitle);
    ASSERT_EQ(grid->currentRow(), 2);

    ShowSongEditor(1);
    frmManualData* editor = songEditorWindow();
    ASSERT_NE(editor, nullptr);
    editor->txtTitle->setText(QString::fromLatin1(c.newTitle));
    editor->lblBPM->setText(QStringLiteral("0"));
    editor->cmdOK->click();

    // The highlight, the current row and the side panel all name the stored song, so the
    // next command (Edit Song, Remove Song, Load) acts on it.
    EXPECT_EQ(grid->currentRow(), c.rowAfter) << c.newTitle;
    EXPECT_EQ(grid->indexText(grid->currentRow()), QStringLiteral("1")) << c.newTitle;
    EXPECT_EQ(grid->model()->highlightRow(), c.rowAfter - 1) << c.newTitle;
    EXPECT_EQ(cell(c.rowAfter, kColTitle), QString::fromLatin1(c.newTitle));
    ASSERT_EQ(grid->listTracks->count(), 2) << c.newTitle;
    EXPECT_EQ(grid->listTracks->item(1)->text(), QStringLiteral("Called"));
    delete songEditorWindow();
  }
}

// A new song stored by the editor is told by the song store, and the grid shows it from
// that notice, sorted into its place and selected.
TEST_F(EditorOverGrid, ANewSongShowsInTheGridFromTheStoresNotice) {
  frameState().gDataFile = frameState().path(QStringLiteral("\\library.kel"));
  open({gridSong(QStringLiteral("Delta")), gridSong(QStringLiteral("Bravo"))});
  QSignalSpy added(&songStore(), &SongStore::songsAdded);
  ShowSongEditor(-1);
  frmManualData* editor = songEditorWindow();
  ASSERT_NE(editor, nullptr);
  editor->txtTitle->setText(QStringLiteral("Charlie"));
  const QString file = folder.path() + QStringLiteral("/charlie.mp3");
  QFile(file).open(QIODevice::WriteOnly);
  frmTrackInfo* dialog = editor->trackDialog();
  QTimer::singleShot(0, dialog, [&] {
    dialog->txtDesc->setText(QStringLiteral("Called"));
    dialog->txtFName->setText(file);
    dialog->cmdOK->click();
  });
  editor->cmdAddTrack->click();
  editor->lblBPM->setText(QStringLiteral("0"));
  ASSERT_TRUE(editor->cmdOK->isEnabled());
  editor->cmdOK->click();

  ASSERT_EQ(added.size(), 1);
  EXPECT_EQ(added[0][0].toInt(), 2);
  EXPECT_EQ(added[0][1].toInt(), 1);
  EXPECT_EQ(titles(), (QStringList{"Bravo", "Charlie", "Delta"}));
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_EQ(grid->indexText(2), QStringLiteral("2"));
  ASSERT_EQ(grid->listTracks->count(), 1);
  EXPECT_EQ(grid->listTracks->item(0)->text(), QStringLiteral("Called"));
  EXPECT_EQ(grid->lblSongCountLabel->text(), QStringLiteral("Total Songs In Library: 3"));
}

}  // namespace
}  // namespace brv::test
