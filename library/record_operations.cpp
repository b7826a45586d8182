/*
 * Adds, removes, clears and copies the records in libraryState().gSongs, and keeps the sort keys,
 * the grid and the data file in step with them. An addition has two halves: makeRoomForNewSong
 * supplies a blank record for the caller to fill, then AddSong announces and saves it. A removal
 * changes the records between two notices of the song store, so listeners can act on the old index
 * and then on the new ones. When the last song goes, one cleared record stays behind and
 * gLibraryEmpty is set, so the size of gSongs alone does not tell how many songs there are.
 */
#include "library/record_operations.h"

#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/trace_log.h"
#include "interfaces/brv_error.h"
#include "interfaces/message_box.h"
#include "library/data_operations.h"
#include "library/library_hooks.h"
#include "library/library_state.h"
#include "library/song_store.h"
#include "library/library_steps.h"

#include <QStringList>

namespace brv {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

void tellLibraryFull() {
  PrepareMsgBox();
  msgBox(QStringLiteral("The library already holds 32,767 songs, the most it can hold. No song was added."),
         MsgButtons::Ok, MsgIcon::Exclamation);
}

// The index is signed and tested before the cast, so a negative one raises an error instead of
// wrapping to a huge position. The reference holds only until gSongs grows or shrinks.
SongRecord& songAt(qint64 index) {
  auto& songs = libraryState().gSongs;
  if (index < 0 || index >= static_cast<qint64>(songs.size())) raiseError(BrvError::SubscriptOutOfRange);
  return songs[static_cast<size_t>(index)];
}

// The key-list order follows the removal: later songs move down by one.
QString sortKeysWithout(const QString& keys, qint64 removed) {
  if (keys.isEmpty()) return keys;
  QStringList kept;
  for (const QString& entry : keys.split(QLatin1Char(','))) {
    bool ok = false;
    // With "3,0,2,1" and song 1 removed, 3 becomes 2, 0 stays, 2 becomes 1 and the entry 1 is
    // dropped, which gives "2,0,1". An entry that is not a number is kept as it stands.
    const qint64 index = entry.trimmed().toLongLong(&ok);
    if (ok && index == removed) continue;
    kept.append(ok && index > removed ? QString::number(index - 1) : entry);
  }
  return kept.join(QLatin1Char(','));
}

// Steps 4 to 13 of the removal, after the user said Yes.
void removeSongAt(qint64 idx, int row) {
  LibraryState& st = libraryState();
  LibraryView& view = libraryView();
  songStore().tellRemoving(static_cast<qint32>(idx));

  // The last index is also the number of songs left afterwards: 5 songs give 4.
  const qint64 highest = static_cast<qint64>(st.gSongs.size()) - 1;
  int rowCount = static_cast<int>(highest);
  if (highest == 0) {
    ClearSong(0);
    st.gLibraryEmpty = true;
    view.setLibraryItemsEnabled(false);
    rowCount = 2;
  } else {
    // Each later song moves down one place with all its fields and tracks.
    st.gSongs.erase(st.gSongs.begin() + idx);
  }

  // Records and sort keys both use the new numbering before the grid is refilled, and tellRemoved
  // comes last because its listeners rely on both.
  st.gSortKeys = sortKeysWithout(st.gSortKeys, idx);
  view.refillAfterRemoval(rowCount, row);
  songStore().tellRemoved(static_cast<qint32>(idx));
}

}  // namespace

void CopySongToTemp(qint16 index) {
  LibraryState& st = libraryState();
  // A bad index raises here, before gEditIndex or gTempSong changes.
  const SongRecord& song = songAt(index);
  st.gEditIndex = index;
  SongRecord temp = song;
  // The track count stays the same, but equalizer, loop, pitch and volume hold defaults in the
  // copy, so gTempSong must not be used as the source for them.
  temp.Tracks.assign(song.Tracks.size(), TrackRecord{});
  for (size_t t = 0; t < song.Tracks.size(); ++t) {
    temp.Tracks[t].FileName = song.Tracks[t].FileName;
    temp.Tracks[t].Description = song.Tracks[t].Description;
    temp.Tracks[t].Tempo = song.Tracks[t].Tempo;
  }
  st.gTempSong = std::move(temp);
}

qint32 makeRoomForNewSong() {
  // An empty library skips the limit check, since addSong reuses its cleared record.
  if (!libraryState().gLibraryEmpty && !libraryHasRoomFor(1)) return -1;
  return songStore().addSong(SongRecord{});
}

bool libraryHasRoomFor(qint64 count) {
  const LibraryState& st = libraryState();
  // The cleared record of an empty library does not count. With 32,766 songs one more fits, but
  // two do not.
  const qint64 songs = st.gLibraryEmpty ? 0 : static_cast<qint64>(st.gSongs.size());
  if (songs + count <= kMaxSongs) return true;
  tellLibraryFull();
  return false;
}

void AddSong() {
  LibraryState& st = libraryState();
  if (st.gSongs.size() > static_cast<size_t>(kMaxSongs)) {
    st.gSongs.pop_back();
    tellLibraryFull();
    return;
  }
  StepContext context;
  try {
    // The keys are song indexes listed before this addition, so they are dropped before the notice
    // makes the grid fill again.
    st.gSortKeys.clear();
    // The grid fills again from the notice.
    songStore().tellAdded();
    // The text is set just before the save, so only a failure from here on names this step in the
    // message.
    context.set(QStringLiteral("Error Saving Data after Adding Song | DataOperations_AddSong|"));
    SaveData(frameState().gDataFile);
    EnableDataControls();
  } catch (const BrvError& e) {
    PrepareMsgBox();
    msgBox(context.describe(e));
    libraryView().unloadMainWindow();
  }
}

void RemoveSong() {
  LibraryState& st = libraryState();
  if (st.gLibraryEmpty) return;
  try {
    LibraryView& view = libraryView();
    const int row = view.currentRow();
    bool ok = false;
    // The song index comes from the row's text, because a sorted or filtered grid does not list
    // songs at their own index.
    const qint64 idx = view.songIndexText(row).trimmed().toLongLong(&ok);
    // The placeholder row of a fully filtered grid names no song.
    if (!ok || idx < 0 || idx >= static_cast<qint64>(st.gSongs.size())) return;
    PrepareMsgBox();
    const MsgResult answer =
        msgBox(QStringLiteral("Are you sure you wish to delist this song?") + kCrLf +
                   QStringLiteral("(The actual files will not be deleted.)"),
               MsgButtons::YesNo, MsgIcon::None, QStringLiteral("Delete Song?"));
    if (answer == MsgResult::Yes) removeSongAt(idx, row);
    WriteTrace(QStringLiteral("DataFile:") + frameState().gDataFile);
    SaveData(frameState().gDataFile);
    // The library was not empty on entry, so this is true only when its last song has just been
    // removed.
    if (st.gLibraryEmpty) DisableDataControls();
  } catch (const BrvError& e) {
    msgBox(QStringLiteral("An error has occured while attempting to remove the song from your library. "
                          "Your playlists may be out of sync with your library.  Please print out your "
                          "playlists and recreate them if necessary."));
    WriteTrace(QStringLiteral("DataOperations:RemoveSong |") + e.description);
  }
}

void ClearSong(qint32 index) {
  SongRecord& song = songAt(index);
  // Both values are read before the whole record is overwritten. The fresh track below keeps the
  // rule that a song has at least one.
  const double lastUsed = song.LastUsed;
  const qint16 autoSheet = song.AutoSheet;
  song = SongRecord{};
  song.LastUsed = lastUsed;
  song.AutoSheet = autoSheet;
  song.Tracks.assign(1, TrackRecord{});
}

void SongTrans(qint32 source, qint32 destination) {
  // Both numbers are declared outside the try so that the report can show them. trackCount is the
  // last track's index: a bad destination for a song of 3 tracks reports count 2 and position 0.
  qint64 trackCount = 0;
  qint64 position = 0;
  try {
    const SongRecord& from = songAt(source);
    trackCount = static_cast<qint64>(from.Tracks.size()) - 1;
    SongRecord& to = songAt(destination);
    if (&from == &to) return;
    to = from;
    position = trackCount;
  } catch (const BrvError& e) {
    const QString text = QStringLiteral("Song Destinationg Index: ") + QString::number(destination) + kCrLf +
                         QStringLiteral("Song Source Index: ") + QString::number(source) + kCrLf +
                         QStringLiteral("Track Count: ") + QString::number(trackCount) + kCrLf +
                         QStringLiteral("Track Position: ") + QString::number(position) + kCrLf;
    reportFatal(e.number, e.description, e.source, QStringLiteral("DataOperations.SongTrans"), text);
  }
}

}  // namespace brv
