// Drops on the library grid: files from the file manager become new songs; with SHIFT one
// file, or an item of the cue-sheet library, is given to the song of the current row.

#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/gen_str_cmds.h"
#include "frame/trace_log.h"
#include "interfaces/message_box.h"
#include "interfaces/paths.h"
#include "library/drop_import.h"
#include "library/drop_recognition.h"
#include "library/library_state.h"
#include "library/music_folder.h"
#include "library/song_store.h"
#include "library_window/frm_song_grid.h"
#include "library_window/song_grid_state.h"
#include "library_window/song_grid_model.h"
#include "online/frm_cue_sheet_library.h"
#include "online/online_state.h"

#include <QCheckBox>
#include <QDir>
#include <QMimeData>
#include <QPushButton>

namespace brv {
namespace {

const QString kCannotImportSheet = QStringLiteral("Cannot Import Cue Sheet");

// SHIFT alone: with CTRL or ALT as well it counts as no SHIFT.
bool shiftOnly(Qt::KeyboardModifiers keys) {
  return (keys & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
         Qt::ShiftModifier;
}

// An item of the cue-sheet library: text and no file list. A file manager here offers the
// paths of the files it drags as text too, so a drop with files is always one of files.
bool isLibraryItem(const QMimeData& data) { return data.hasText() && !data.hasUrls(); }

// The description of a track given to a song by SHIFT: a name ending in lk or hk is an
// instrumental in a low or high key, whatever the letter case.
QString shiftTrackDescription(const QString& fileName, const QString& partNo) {
  const QString ending = TrimFileExt(fileName).right(2).toLower();
  if (ending == QLatin1String("lk")) return QStringLiteral("Instrumental Low Key");
  if (ending == QLatin1String("hk")) return QStringLiteral("Instrumental High Key");
  return dropTrackDescription(fileName, partNo);
}

// Moves the file into the music folder, asking before one there of its name is replaced.
// Returns the path the song is to refer to, or empty when the file could not be placed (it
// is then told, and the song stays as it was).
QString placeInMusicFolder(const QString& source, const QString& title) {
  DropPlacement placement;
  const QString placed =
      placement.place(source, musicFolderTarget(FileNameOf(source)), ReplaceQuestion::YesNo);
  if (placement.failures().isEmpty()) return placed;
  PrepareMsgBox();
  msgBox(QStringLiteral("The file '") + source +
             QStringLiteral("' could not be placed in your default music folder: ") +
             placement.failures().first() + QStringLiteral(". The song is unchanged."),
         MsgButtons::Ok, MsgIcon::Exclamation, title);
  return QString();
}

}  // namespace

void frmSongGrid::OLEDragDrop(const QMimeData& dropped, Qt::KeyboardModifiers keys) {
  // A song of the grid dragged back onto it carries neither files nor text.
  if (!dropped.hasText() && !dropped.hasUrls()) return;
  if (isLibraryItem(dropped) && !shiftOnly(keys)) {
    PrepareMsgBox();
    msgBox(QStringLiteral("When Dragging Items from the Cue Sheet Library, Please select the song to which you wish "
                          "to assign the Cue Sheet and hold <SHIFT> when dragging."));
    return;
  }
  if (!shiftOnly(keys)) {
    DropFiles(droppedFilePaths(dropped));
    return;
  }
  dropOnSong(dropped);
}

void frmSongGrid::dropOnSong(const QMimeData& dropped) {
  if (!EnsureMusicFolder()) return;
  if (libraryState().gLibraryEmpty) return;
  const qint32 song = currentSong();
  if (!librarySong(song)) return;
  if (isLibraryItem(dropped)) dropCueSheetItem(song, dropped.text());
  else dropOneFile(song, droppedFilePaths(dropped));
}

void frmSongGrid::dropCueSheetItem(qint32 song, const QString& text) {
  const QString folder = frameState().gCueSheetFolder;
  const QString source = joinPath(folder, text);
  if (!IsSheetFile(source)) {
    PrepareMsgBox();
    msgBox(QStringLiteral("You can not associate '") + source +
               QStringLiteral("' as a cue sheet.  It is not the proper file type."),
           MsgButtons::Ok, MsgIcon::None, kCannotImportSheet);
    return;
  }
  // Text from elsewhere may name any path; only a file of the cue-sheet folder is moved.
  const QString local = QDir::cleanPath(localPath(source));
  const QString root = QDir::cleanPath(localPath(folder)) + QLatin1Char('/');
  if (!local.startsWith(root) || !QFileInfo(local).isFile()) {
    WriteTrace(QStringLiteral("Cue-sheet drop: no such file in the cue-sheet folder: ") + text);
    PrepareMsgBox();
    msgBox(QStringLiteral("The file '") + source +
               QStringLiteral("' is not in the cue sheet library. The song is unchanged."),
           MsgButtons::Ok, MsgIcon::Exclamation, kCannotImportSheet);
    return;
  }
  const QString placed = placeInMusicFolder(local, kCannotImportSheet);
  if (placed.isEmpty()) return;
  attachCueSheet(song, placed);

  // The row leaves the cue-sheet library when it is the one that was dragged.
  frmCueSheetLibrary* library = onlineState().cueSheetLibrary;
  if (!library) return;
  const QList<QTreeWidgetItem*> selected = library->ListView1->selectedItems();
  if (!selected.isEmpty() && selected.first()->text(0) == text) library->removeSelectedRow();
}

void frmSongGrid::attachCueSheet(qint32 song, const QString& path) {
  bool hadSheet = false;
  songStore().changeSong(song, [&](SongRecord& record) {
    hadSheet = !record.CueSheet.isEmpty();
    record.CueSheet = path;
    record.AutoSheet = 1;
  });
  // The song is one more with a cue sheet among those shown.
  if (!hadSheet && FindGridRow(song) > 0) {
    ++songGridState().gSheetCount;
    showSheetCount();
  }
  cmdViewSheet->setEnabled(true);
  chkSheet->setEnabled(true);
  chkSheet->setChecked(true);
}

void frmSongGrid::dropOneFile(qint32 song, const QStringList& files) {
  if (files.size() != 1) {
    msgBox(QStringLiteral("Please drag only 1 file when importing a cue sheet or additional song track to a "
                          "targetted song."),
           MsgButtons::Ok, MsgIcon::None, kCannotImportSheet);
    return;
  }
  const QString& file = files.first();
  if (IsSheetFile(file)) {
    const QString placed = placeInMusicFolder(file, kCannotImportSheet);
    if (placed.isEmpty()) return;
    attachCueSheet(song, placed);
    return;
  }
  if (IsAudioFile(file)) {
    const QString title = QStringLiteral("Cannot Import Song Track");
    const QString placed = placeInMusicFolder(file, title);
    if (placed.isEmpty()) return;
    songStore().changeSong(song, [&](SongRecord& record) {
      TrackRecord track;
      track.FileName = placed;
      track.Description = shiftTrackDescription(FileNameOf(file), record.PartNo);
      record.Tracks.push_back(track);
    });
    ReListSong();
    return;
  }
  PrepareMsgBox();
  msgBox(QStringLiteral("You can not associate '") + file +
             QStringLiteral("' as a cue sheet or song track.  It is not the proper file type."),
         MsgButtons::Ok, MsgIcon::None, QStringLiteral("Cannot Import Cue Sheet or Song Track"));
}

}  // namespace brv
