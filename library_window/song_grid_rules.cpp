/*
 * Works out what clicks, loads and playlist additions should lead to, and hands the answer back as
 * a flag, an enum or a plan for the caller to carry out. The filter and sort functions change the
 * state passed to them, while planSongLoad only reads the songs and checks that the files exist.
 * headingClick picks the kind of sort, and sortRowsByHeading performs the one-column case.
 */
#include "library_window/song_grid_rules.h"

#include "interfaces/file_store.h"
#include "interfaces/paths.h"

namespace brv {

bool applyTypeFilterClick(QMap<QString, bool>& typeFilter, QString& sortKeys, const QString& key,
                          bool checked, const std::function<bool()>& keepGoing) {
  if (checked && !sortKeys.isEmpty()) {
    if (!keepGoing()) return false;
    sortKeys.clear();
  }
  typeFilter[key] = checked;
  return true;
}

HeadingClick headingClick(int col, bool shift, bool showsSongs) {
  if (col < 1) return HeadingClick::Ignored;
  if (!shift) return HeadingClick::OneColumnSort;
  return showsSongs ? HeadingClick::SecondColumnSort : HeadingClick::NoSongRows;
}

bool sortRowsByHeading(GridSortState& sort, std::vector<qint32>& rows,
                       std::span<const SongRecord> songs, int col, bool showsSongs,
                       std::vector<QString>* folded) {
  // This has to run before the showsSongs test, because nextSortKind moves the sort state on even
  // when no rows can be sorted, and sortGridRows then reads the updated gSortDir.
  const qint16 kind = nextSortKind(sort, col);
  if (kind == 0 || !showsSongs) return false;
  sortGridRows(rows, songs, col, kind, sort.gSortDir, folded);
  return true;
}

int columnToMarkAfterLoad(const QString& sortKeys, const GridSortState& sort, int activeCol) {
  return sortKeys.isEmpty() && sort.gSortCol != activeCol ? sort.gSortCol : 0;
}

SongLoad planSongLoad(const SongLoadRequest& request, std::span<const SongRecord> songs) {
  SongLoad plan;
  if (request.rowSong < 0) {
    plan.refusal = QStringLiteral("No song to load!");
    return plan;
  }
  plan.endPlayback = !request.fromTrackList && request.playing;
  // With index -1, rowSong 12 and trackRow 2 this gives song 12, track 2; with index 5 it gives
  // song 5 and its first track, whatever the track list shows.
  const qint32 songIndex = request.index < 0 ? request.rowSong : request.index;
  const qint32 trackIndex = request.index < 0 ? request.trackRow : 0;
  // A song or track out of range ends with no load and no refusal text, but endPlayback stays as
  // set above.
  if (songIndex < 0 || static_cast<size_t>(songIndex) >= songs.size()) return plan;
  const SongRecord& song = songs[static_cast<size_t>(songIndex)];
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= song.Tracks.size()) return plan;
  const TrackRecord& track = song.Tracks[static_cast<size_t>(trackIndex)];
  plan.file = localPath(track.FileName);
  if (!fileExists(plan.file)) {
    plan.refusal = QStringLiteral("File ") + plan.file + QStringLiteral(" not found!");
    return plan;
  }
  plan.load = true;
  plan.song = songIndex;
  plan.track = trackIndex;
  plan.caption = song.Title + QStringLiteral(" - ") + track.Description;
  if (!request.fromTrackList && request.openSheet) {
    const QString sheet = song.CueSheet.trimmed();
    // A missing cue sheet does not stop the load; the track then goes in without one.
    if (!sheet.isEmpty() && fileExists(localPath(sheet))) plan.sheet = sheet;
  }
  return plan;
}

PlaylistAdd planPlaylistAdd(qint32 song, int track, const QString& playlistName,
                            bool playlistNew) {
  PlaylistAdd plan;
  if (song < 0 || track < 0) return plan;
  plan.add = true;
  plan.newPlaylistFirst = playlistName.isEmpty() && !playlistNew;
  return plan;
}

}  // namespace brv
