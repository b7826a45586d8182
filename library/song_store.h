#pragma once

#include <QObject>

#include <functional>

namespace brv {

struct SongRecord;
struct TrackRecord;

// The one way a song record already in the library is changed in place: each change goes
// through here and is told, so that whatever shows the song (the grid's row) draws it again
// from the notice instead of every writer remembering to.
class SongStore : public QObject {
  Q_OBJECT

 public:
  // Changes the song's record, or one of its tracks; false, and nothing told, when the
  // indexes name none.
  bool changeSong(qint32 song, const std::function<void(SongRecord&)>& edit);
  bool changeTrack(qint32 song, qint32 track, const std::function<void(TrackRecord&)>& edit);

 signals:
  void songChanged(qint32 song);
};

SongStore& songStore();

}  // namespace brv
