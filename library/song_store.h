#pragma once

#include <QObject>

#include <functional>
#include <vector>

namespace brv {

struct SongRecord;
struct TrackRecord;

// The one way the library's song records change: each change, addition and removal goes
// through here and is told, so that whatever shows the songs (the grid, the open playlist)
// draws them again from the notice instead of every writer remembering to.
class SongStore : public QObject {
  Q_OBJECT

 public:
  // Changes the song's record, or one of its tracks; false, and nothing told, when the
  // indexes name none.
  bool changeSong(qint32 song, const std::function<void(SongRecord&)>& edit);
  bool changeTrack(qint32 song, qint32 track, const std::function<void(TrackRecord&)>& edit);
  // Changes a song so that where the grid lists it may change (its title, its type): told
  // as songsChanged, so that the grid fills again in its order and filters instead of
  // drawing the one row.
  bool reviseSong(qint32 song, const std::function<void(SongRecord&)>& edit);
  // Changes many songs at once (every song's location rewritten, say): one notice for all,
  // so that the grid is filled once instead of drawing row by row.
  void changeAll(const std::function<void(std::vector<SongRecord>&)>& edit);
  // Puts a new song at the end of the library (into the one cleared record of an empty
  // library, which is then no longer empty) and returns its index. It is told with the
  // other songs of its batch by tellAdded; the caller has checked the library's limit.
  qint32 addSong(SongRecord song);
  // Tells the songs added since the last telling, in one notice; false, and nothing told,
  // when none was added (or they were taken back out).
  bool tellAdded();
  // Tells that any number of songs may have changed (a drop's end, a step that failed
  // half-way through a song), so that what shows them fills again.
  void tellChanged() { emit songsChanged(); }
  // The library was read from its file: every record may differ.
  void tellReplaced();
  // The removal's two moments, told by the record operations that remove the song.
  void tellRemoving(qint32 song) { emit songRemoving(song); }
  void tellRemoved(qint32 song) { emit songRemoved(song); }

 signals:
  void songChanged(qint32 song);
  // Any number of songs changed in place; the records did not move.
  void songsChanged();
  // count songs were added at the end of the library, from index first on: once for a
  // batch (an import of many songs, a drop), after the last of them.
  void songsAdded(qint32 first, qint32 count);
  // The library was read whole from its file (at start-up, again after a failed upgrade
  // copy), with its last-used dates: the grid fills again, its filters and sort kept.
  void libraryReplaced();
  // A song leaves the library. Before: the records have not moved yet (the player lets go of
  // the removed song). After: the records moved and the grid was drawn again (the player
  // takes its song's new index; the playlists drop the removed song's entries and renumber
  // the others).
  void songRemoving(qint32 song);
  void songRemoved(qint32 song);
};

SongStore& songStore();

}  // namespace brv
