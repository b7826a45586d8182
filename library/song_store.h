#pragma once

#include <QObject>

#include <functional>
#include <vector>

namespace brv {

struct SongRecord;
struct TrackRecord;

// The one way a song record already in the library is changed in place: each change goes
// through here and is told, so that whatever shows the song (the grid's row) draws it again
// from the notice instead of every writer remembering to. A song's removal is told here too.
class SongStore : public QObject {
  Q_OBJECT

 public:
  // Changes the song's record, or one of its tracks; false, and nothing told, when the
  // indexes name none.
  bool changeSong(qint32 song, const std::function<void(SongRecord&)>& edit);
  bool changeTrack(qint32 song, qint32 track, const std::function<void(TrackRecord&)>& edit);
  // Changes many songs at once (every song's location rewritten, say): one notice for all,
  // so that the grid is filled once instead of drawing row by row.
  void changeAll(const std::function<void(std::vector<SongRecord>&)>& edit);
  // The removal's two moments, told by the record operations that remove the song.
  void tellRemoving(qint32 song) { emit songRemoving(song); }
  void tellRemoved(qint32 song) { emit songRemoved(song); }

 signals:
  void songChanged(qint32 song);
  // Any number of songs changed in place; the records did not move.
  void songsChanged();
  // A song leaves the library. Before: the records have not moved yet (the player lets go of
  // the removed song). After: the records moved and the grid was drawn again (the player
  // takes its song's new index; the playlists drop the removed song's entries and renumber
  // the others).
  void songRemoving(qint32 song);
  void songRemoved(qint32 song);
};

SongStore& songStore();

}  // namespace brv
