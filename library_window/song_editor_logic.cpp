/*
 * Turns what the song editor's boxes and track list hold into record values, without opening a
 * window. WorkingTracks edits the shared list libraryState().gEditTracks and keeps beside it a
 * list of origins, so a change in the number or order of entries must touch both. Tracks come in
 * through assign, are changed entry by entry, and leave through tracksFromWorkingList, while
 * playlistChangesFor reads the same origins to say what moved or left. Both need the track list or
 * count that assign was given, because origins are positions in it.
 */
#include "library_window/song_editor_logic.h"

#include "frame/gen_str_cmds.h"
#include "interfaces/byte_io.h"
#include "library/library_state.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brv {
namespace {

// Looked up afresh on each call. The entries live in the library state, not in WorkingTracks, so
// two WorkingTracks objects would share the entries but not the origins.
std::vector<TrackRecord>& working() { return libraryState().gEditTracks; }

}  // namespace

const QStringList& SongTypeList() {
  static const QStringList list{"SC",  "HD",          "RD",    "Clog",        "Contra", "DJ",
                                "Line Dance", "Mixer", "One-Nighter", "Pop",    "Quadrille", "Sing-Along"};
  return list;
}

const QStringList& LevelList() {
  static const QStringList list{"Basic", "MS",     "Plus",    "A1",     "A2",    "C1",   "C2",
                                "C3a",   "C3b",    "C4",      "PH I",   "PH II", "PH III", "PH IV",
                                "PH V",  "PH VI",  "Beginner", "Intermediate", "Advanced"};
  return list;
}

QString missingInfoText() {
  // Two lines: a label breaks at a line feed, not at a carriage return.
  return QStringLiteral("Missing required information!\n(Highlighted Red)");
}

qint16 detectedBpmValue(float bpm) {
  if (!std::isfinite(bpm)) return 0;
  // Limited while still a double: 40000 becomes 32767 instead of being squeezed into 16 bits by
  // the cast.
  const double v = static_cast<double>(roundHalfEven(static_cast<double>(bpm)));
  return static_cast<qint16>(std::clamp<double>(v, std::numeric_limits<qint16>::min(),
                                                std::numeric_limits<qint16>::max()));
}

std::optional<BpmBoxValue> bpmBoxValue(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  // The C locale comes first so that 128.5 reads the same on every system. The user's own locale
  // is tried only when that fails, which admits 128,5 where the comma is the decimal sign.
  double value = QLocale::c().toDouble(t, &ok);
  if (!ok) value = QLocale().toDouble(t, &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  const qint64 rounded = roundHalfEven(value);
  // The range is tested after rounding: 32767.4 is kept as 32767, but 32767.5 rounds to 32768 and
  // gives nothing.
  if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
    return std::nullopt;
  return BpmBoxValue{value, static_cast<qint16>(rounded)};
}

qint32 tempoForTargetBpm(double target, qint16 measured) {
  // Without a measured tempo there is nothing to divide by, so the track stays at its own speed.
  if (measured <= 0) return 0;
  // Target 132 for a track measured at 120 gives 10 percent; target 200 gives 67, which is limited
  // to 25.
  const double percent = (target / measured - 1.0) * 100.0;
  return static_cast<qint32>(std::clamp<qint64>(roundHalfEven(percent), -25, 25));
}

void WorkingTracks::clear() {
  working().assign(1, TrackRecord{});
  m_origins.assign(1, -1);
}

// Copies just the three fields set below; the other settings are fetched from the old tracks again
// in tracksFromWorkingList. The list is emptied before tracks is read, so the caller must not pass
// gEditTracks itself.
void WorkingTracks::assign(const std::vector<TrackRecord>& tracks) {
  auto& list = working();
  list.clear();
  m_origins.clear();
  for (size_t t = 0; t < tracks.size(); ++t) {
    TrackRecord entry;
    entry.FileName = tracks[t].FileName;
    entry.Description = tracks[t].Description;
    entry.Tempo = tracks[t].Tempo;
    list.push_back(entry);
    m_origins.push_back(static_cast<qint32>(t));
  }
  if (list.empty()) clear();
}

int WorkingTracks::count() const { return static_cast<int>(working().size()); }

bool WorkingTracks::hasTracks() const {
  return !working().empty() && !working().front().Description.isEmpty();
}

// A bad index throws std::out_of_range here, whereas origin answers -1 for one.
const TrackRecord& WorkingTracks::at(int i) const { return working().at(static_cast<size_t>(i)); }

qint32 WorkingTracks::origin(int i) const {
  return i >= 0 && i < static_cast<int>(m_origins.size()) ? m_origins[static_cast<size_t>(i)] : -1;
}

int WorkingTracks::add(const QString& description, const QString& fileName) {
  auto& list = working();
  if (list.empty()) clear();
  int n = 0;
  // An empty file name in entry 0 marks the list's empty form, so the first track fills that entry
  // and gets index 0; the next one is appended as index 1.
  if (!list.front().FileName.isEmpty()) {
    list.emplace_back();
    m_origins.push_back(-1);
    n = static_cast<int>(list.size()) - 1;
  }
  edit(n, description, fileName);
  return n;
}

// Leaves the origin alone, so an entry given another file still inherits the settings of the track
// it came from.
void WorkingTracks::edit(int i, const QString& description, const QString& fileName) {
  TrackRecord& entry = working().at(static_cast<size_t>(i));
  entry.Description = description;
  entry.FileName = fileName;
}

void WorkingTracks::remove(int i) {
  auto& list = working();
  if (i < 0 || i >= static_cast<int>(list.size())) return;
  if (list.size() > 1) {
    list.erase(list.begin() + i);
    m_origins.erase(m_origins.begin() + i);
    return;
  }
  // The list never shrinks to nothing. Resetting the origin to -1 as well lets playlistChangesFor
  // count the track as removed.
  list.front() = TrackRecord{};
  m_origins.assign(1, -1);
}

// The origins move with the entries; otherwise each recording would pick up the other's settings
// and playlist places.
void WorkingTracks::exchange(int i, int j) {
  auto& list = working();
  std::swap(list.at(static_cast<size_t>(i)), list.at(static_cast<size_t>(j)));
  std::swap(m_origins.at(static_cast<size_t>(i)), m_origins.at(static_cast<size_t>(j)));
}

TrackCheck checkTrackEntry(const TrackEntry& entry, bool editing, int editIndex,
                           const std::function<bool(const QString& path)>& fileExistsAt,
                           const std::function<bool(const QString& otherDescription)>& confirmFile) {
  if (entry.fileName.isEmpty()) return TrackCheck::NoFile;
  if (!fileExistsAt(entry.fileName)) return TrackCheck::FileMissing;
  if (entry.description.isEmpty()) return TrackCheck::NoDescription;
  // Both texts are known to be non-empty by now, so the blank entry of an empty list cannot match.
  const auto& list = working();
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    // The entry being edited would otherwise count as a duplicate of itself.
    if (editing && i == editIndex) continue;
    const TrackRecord& other = list[static_cast<size_t>(i)];
    // Asked again for each further entry with the same file. A Yes does not end the check, as the
    // descriptions are still compared.
    if (entry.fileName == other.FileName && !confirmFile(other.Description))
      return TrackCheck::DuplicateFileRefused;
    if (entry.description == other.Description) return TrackCheck::DuplicateDescription;
  }
  return TrackCheck::Ok;
}

// Example with four old tracks and working origins 2, 0, -1, 3: old track 1 is gone, so removed is
// {1}. The survivors 0, 2 and 3 now stand at 1, 0 and 3, so remap is {1, 0, 3}.
PlaylistTrackChanges playlistChangesFor(const WorkingTracks& tracks, int oldTrackCount) {
  PlaylistTrackChanges changes;
  if (oldTrackCount <= 0) return changes;
  // newPosition[old] = where that recording stands now, -1 when it left the song.
  std::vector<int> newPosition(static_cast<size_t>(oldTrackCount), -1);
  // The blank entry of an empty list is no track; with it alone, every old position is reported as
  // removed.
  if (tracks.hasTracks()) {
    for (int k = 0; k < tracks.count(); ++k) {
      const qint32 from = tracks.origin(k);
      if (from >= 0 && from < oldTrackCount) newPosition[static_cast<size_t>(from)] = k;
    }
  }
  // Going downwards keeps the lower positions valid while the playlists drop the higher ones.
  for (int old = oldTrackCount - 1; old >= 0; --old)
    if (newPosition[static_cast<size_t>(old)] < 0) changes.removed.append(old);
  for (int old = 0; old < oldTrackCount; ++old)
    if (newPosition[static_cast<size_t>(old)] >= 0)
      changes.remap.append(static_cast<qint16>(newPosition[static_cast<size_t>(old)]));
  return changes;
}

std::vector<TrackRecord> tracksFromWorkingList(const WorkingTracks& tracks,
                                               const std::vector<TrackRecord>& oldTracks) {
  std::vector<TrackRecord> out;
  for (int k = 0; k < tracks.count(); ++k) {
    const qint32 from = tracks.origin(k);
    TrackRecord track;
    // Starts from the whole old record, so its tempo is used too, not the copy in the working
    // entry. An origin of -1 leaves the fresh defaults.
    if (from >= 0 && from < static_cast<qint32>(oldTracks.size())) track = oldTracks[static_cast<size_t>(from)];
    track.FileName = tracks.at(k).FileName;
    track.Description = tracks.at(k).Description;
    out.push_back(track);
  }
  return out;
}

// Assigns only the fields below and leaves the rest of the record as it was. The title keeps its
// typed capitals, unlike the artist and the occasion.
void applyEditorFields(const SongEditorFields& fields, SongRecord& record) {
  record.ArtistFirst = ProperCase(fields.artistFirst.trimmed());
  record.ArtistLast = ProperCase(fields.artistLast.trimmed());
  record.Comments = fields.comments.trimmed();
  record.CueSheet = fields.cueSheet.trimmed();
  record.AutoSheet = fields.autoSheet ? 1 : 0;
  record.LastUsed = fields.lastUsed;
  record.Occasion = ProperCase(fields.occasion.trimmed());
  record.PartNo = fields.partNo.trimmed();
  record.Title = fields.title.trimmed();
  record.SongType = fields.songType.trimmed();
  record.Level = fields.level.trimmed();
}

}  // namespace brv
