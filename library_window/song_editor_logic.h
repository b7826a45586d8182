#pragma once

#include "library/song_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace brv {

// The song editor's lists, in order; a type's position is the type number of a lookup record.
const QStringList& SongTypeList();
const QStringList& LevelList();

// The required-information note under the fields.
QString missingInfoText();

// A BPM result as the editor keeps it: the whole number nearest to bpm (a half goes to the
// even number), within 16 bits; no tempo found, or a value that is no number, gives 0.
qint16 detectedBpmValue(float bpm);

// The BPM box's text as a number, and that number rounded to 16 bits (a half goes to the
// even number); nothing when it holds no number or one outside 16 bits.
struct BpmBoxValue {
  double number = 0;
  qint16 rounded = 0;
};
std::optional<BpmBoxValue> bpmBoxValue(const QString& text);

// The tempo in percent that makes a track measured at measured BPM play at target BPM:
// rounded (a half to the even number) and limited to -25 .. 25.
qint32 tempoForTargetBpm(double target, qint16 measured);

// The editor's working track list (gEditTracks) and, for each entry, the position the track
// had in the song when the editor opened (-1 for a track added since). The positions let
// the track settings and the playlists follow each recording through moves and removals.
class WorkingTracks {
 public:
  // One empty entry: the form an empty track list takes.
  void clear();
  // The song's tracks, each at its own position.
  void assign(const std::vector<TrackRecord>& tracks);

  int count() const;
  // True while the list holds tracks (entry 0 has a description).
  bool hasTracks() const;
  const TrackRecord& at(int i) const;
  qint32 origin(int i) const;

  // The track dialog's result: a new entry at the end (or in the empty entry 0); returns
  // its index.
  int add(const QString& description, const QString& fileName);
  void edit(int i, const QString& description, const QString& fileName);
  // Removes entry i; the last entry left is emptied instead, standing for an empty list.
  void remove(int i);
  // Exchanges entry i with entry j, whole.
  void exchange(int i, int j);

 private:
  std::vector<qint32> m_origins;
};

// What the track dialog's OK checks, in order. A duplicate file asks through confirmFile
// (the description of the track that has the file); No stops the check.
enum class TrackCheck { Ok, NoFile, FileMissing, NoDescription, DuplicateFileRefused, DuplicateDescription };
struct TrackEntry {
  QString description;  // trimmed
  QString fileName;     // trimmed
};
TrackCheck checkTrackEntry(const TrackEntry& entry, bool editing, int editIndex,
                           const std::function<bool(const QString& path)>& fileExistsAt,
                           const std::function<bool(const QString& otherDescription)>& confirmFile);

// What the playlists must be told when a song's edited track list is stored: the old
// positions that left the song, highest first (each is taken out of the playlists in turn),
// and then, for each old position still in the song counted after those removals, its new
// position.
struct PlaylistTrackChanges {
  QList<qint32> removed;
  QList<qint16> remap;
};
PlaylistTrackChanges playlistChangesFor(const WorkingTracks& tracks, int oldTrackCount);

// The song's new track list: each working entry takes the settings of the track it came
// from (equalizer, loop, tempo, pitch, volume), or fresh ones when it is new, with the
// entry's file and description.
std::vector<TrackRecord> tracksFromWorkingList(const WorkingTracks& tracks,
                                               const std::vector<TrackRecord>& oldTracks);

// The song fields as the editor's boxes hold them.
struct SongEditorFields {
  QString partNo;
  QString title;
  QString artistFirst;
  QString artistLast;
  QString songType;
  QString level;
  QString occasion;
  QString comments;
  QString cueSheet;
  bool autoSheet = false;
  double lastUsed = 0;
};
// Writes the fields into a record as they are stored: trimmed, names and theme in proper
// case.
void applyEditorFields(const SongEditorFields& fields, SongRecord& record);

}  // namespace brv
