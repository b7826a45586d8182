#include "library/library_file.h"

#include "interfaces/ansi_codec.h"
#include "interfaces/brv_error.h"
#include "interfaces/byte_io.h"
#include "interfaces/date_text.h"

#include <algorithm>

namespace brv {
namespace {

const QByteArray kLeadBytes("\xE6\xE6", 2);

// The least a song block and a track block can take in the layouts with byte positions:
// a count or a field per number, two bytes per empty text. Used to refuse a count that the
// rest of the file cannot hold before anything is set up for it.
constexpr qint64 kMinSongBytes = 2 + 7 * 2 + 2 + 2 * 2 + 2;
constexpr qint64 kMinTrackBytes = 2 * 2 + 11 * 2;

void checkCount(qint64 highest, qint64 remaining, qint64 minEach, const char* what) {
  if (highest < 0) raiseError(BrvError::BadRecordLength, QStringLiteral("negative %1").arg(QLatin1String(what)));
  if ((highest + 1) * minEach > remaining) raiseError(BrvError::InputPastEnd);
}

qint16 autoSheetFromFlag(qint16 flag) { return flag == -1 ? 1 : 0; }

// Versions "v.1.2" to "v.1.5": the lead bytes, the version text, then fields at positions.
void readPositional(const QByteArray& bytes, const QString& version,
                    const LibraryReadOptions& options, std::vector<SongRecord>& songs) {
  const bool v15 = version == QLatin1String("v.1.5");
  const bool v14 = version == QLatin1String("v.1.4");
  const bool v13 = version == QLatin1String("v.1.3");
  ByteReader r(bytes, ByteReader::PastEnd::Fails);
  r.seekPosition(8);
  const qint16 highest = r.i16();
  checkCount(highest, r.remaining(), kMinSongBytes, "song count");
  songs.reserve(songs.size() + highest + 1);
  for (qint64 s = 0; s <= highest; ++s) {
    SongRecord song;
    const qint16 highestTrack = r.i16();
    song.PartNo = r.text16();
    song.Title = r.text16();
    song.SongType = v15 ? r.text16() : songTypeFromCode(r.i16());
    song.Level = r.text16();
    song.ArtistFirst = r.text16();
    song.ArtistLast = r.text16();
    song.Occasion = r.text16();
    song.BPM = r.i16();
    song.Comments = r.text16();
    song.CueSheet = r.text16();
    song.AutoSheet = r.i16();
    checkCount(highestTrack, r.remaining(), kMinTrackBytes, "track count");
    song.Tracks.resize(static_cast<size_t>(highestTrack) + 1);
    for (TrackRecord& t : song.Tracks) {
      t.Description = r.text16();
      t.FileName = r.text16();
      for (qint32& eq : t.EQ) {
        const qint16 stored = r.i16();
        eq = (!v15 || options.eqMarkFound) ? stored : 0;
      }
      if (v13) {
        r.bytes(20);
        continue;
      }
      t.EQOn = r.i16();
      if (!v15 && !v14) continue;
      t.LoopStart = r.i32();
      t.LoopEnd = r.i32();
      t.UseLoop = r.i16();
      if (!v15) continue;
      t.Tempo = r.i32();
      t.Pitch = r.i32();
      t.Volume = r.i32();
      if (t.Volume == 0) t.Volume = options.defaultVolume;
      t.Spare = r.i16();
    }
    songs.push_back(std::move(song));
  }
}

// Versions "v.1.0" and "v.1.1": every field at the start of its own 128-byte record.
class RecordSequence {
 public:
  explicit RecordSequence(const QByteArray& bytes) : m_reader(bytes, ByteReader::PastEnd::Fails) {}
  qint16 i16() { return m_reader.i16(++m_record); }
  qint32 i32() { return m_reader.i32(++m_record); }
  QString text() { return m_reader.text(++m_record); }
  qint64 recordsLeft() const { return std::max<qint64>(0, m_reader.size() / kRecordSize - m_record); }

 private:
  RecordReader m_reader;
  int m_record = 0;
};

void readRecords(const QByteArray& bytes, bool v11, std::vector<SongRecord>& songs) {
  RecordSequence r(bytes);
  if (v11) r.text();
  const qint32 highest = r.i32();
  // A song takes at least its ten fields and one track of two texts, a record each.
  checkCount(highest, (r.recordsLeft() + 1) * kRecordSize, 12 * kRecordSize, "song count");
  for (qint64 s = 0; s <= highest; ++s) {
    SongRecord song;
    const qint32 highestTrack = r.i32();
    song.PartNo = r.text();
    song.Title = r.text();
    if (v11) song.SongType = songTypeFromCode(r.i16());
    if (v11) song.Level = r.text();
    song.ArtistFirst = r.text();
    song.ArtistLast = r.text();
    song.Occasion = r.text();
    song.BPM = r.i16();
    song.Comments = r.text();
    song.CueSheet = r.text();
    song.AutoSheet = autoSheetFromFlag(r.i16());
    checkCount(highestTrack, (r.recordsLeft() + 1) * kRecordSize, 2 * kRecordSize, "track count");
    song.Tracks.resize(static_cast<size_t>(highestTrack) + 1);
    for (TrackRecord& t : song.Tracks) {
      t.Description = r.text();
      t.FileName = r.text();
      if (!v11) continue;
      for (int k = 0; k < 10; ++k) t.EQ[k] = r.i32();
      t.EQOn = r.i16();
    }
    songs.push_back(std::move(song));
  }
}

}  // namespace

QString libraryVersionOf(const QByteArray& bytes) {
  const QByteArray place = bytes.mid(2, 5);
  if (place.isEmpty() || place.at(0) != 'v') return QStringLiteral("v.1.0");
  return fromAnsi(place);
}

bool isKnownLibraryVersion(const QString& version) {
  static const QStringList known = {QStringLiteral("v.1.0"), QStringLiteral("v.1.1"),
                                    QStringLiteral("v.1.2"), QStringLiteral("v.1.3"),
                                    QStringLiteral("v.1.4"), QStringLiteral("v.1.5")};
  return known.contains(version);
}

void readLibraryBytes(const QByteArray& bytes, const QString& version,
                      const LibraryReadOptions& options, std::vector<SongRecord>& songs) {
  if (version == QLatin1String("v.1.0")) return readRecords(bytes, false, songs);
  if (version == QLatin1String("v.1.1")) return readRecords(bytes, true, songs);
  if (!isKnownLibraryVersion(version)) raiseError(BrvError::InvalidCall, QStringLiteral("unknown version ") + version);
  readPositional(bytes, version, options, songs);
}

QByteArray writeLibraryBytes(const std::vector<SongRecord>& songs, const QString& version,
                             LibraryWriteProgress* progress) {
  LibraryWriteProgress local;
  LibraryWriteProgress& p = progress ? *progress : local;
  const bool v15 = version == kLibraryVersion;
  p.version = version;
  ByteWriter w;
  w.bytes(kLeadBytes).fixedText(version, 5);
  p.bytePosition = w.size() + 1;
  w.i16(static_cast<qint32>(std::min<qint64>(static_cast<qint64>(songs.size()) - 1, 1 << 30)));
  for (size_t s = 0; s < songs.size(); ++s) {
    const SongRecord& song = songs[s];
    p.song = static_cast<qint64>(s);
    p.track = 0;
    p.eq = 0;
    p.songTracks = static_cast<qint64>(song.Tracks.size()) - 1;
    p.bytePosition = w.size() + 1;
    w.i16(static_cast<qint32>(std::min<qint64>(p.songTracks, 1 << 30)));
    w.text16(song.PartNo).text16(song.Title);
    if (v15) {
      w.text16(song.SongType);
    } else {
      w.i16(songTypeCode(song.SongType));
    }
    w.text16(song.Level).text16(song.ArtistFirst).text16(song.ArtistLast).text16(song.Occasion);
    w.i16(song.BPM).text16(song.Comments).text16(song.CueSheet).i16(song.AutoSheet);
    for (size_t t = 0; t < song.Tracks.size(); ++t) {
      const TrackRecord& track = song.Tracks[t];
      p.track = static_cast<qint64>(t);
      p.bytePosition = w.size() + 1;
      w.text16(track.Description).text16(track.FileName);
      for (int k = 0; k < 11; ++k) {
        p.eq = k;
        w.i16(track.EQ[k]);
      }
      w.i16(track.EQOn).i32(track.LoopStart).i32(track.LoopEnd).i16(track.UseLoop);
      if (v15) w.i32(track.Tempo).i32(track.Pitch).i32(track.Volume).i16(track.Spare);
    }
  }
  p.bytePosition = w.size() + 1;
  return w.data();
}

QString lastUsedDateText(double lastUsed) {
  const QDateTime when = lastUsedToDateTime(lastUsed);
  if (when.time() == QTime(0, 0)) return formatShortDate(when.date());
  return formatDateTime(when);
}

QByteArray lastUsedFileBytes(const std::vector<SongRecord>& songs) {
  QByteArray out;
  for (size_t s = 0; s < songs.size(); ++s) {
    if (songs[s].LastUsed == 0) continue;
    if (!out.isEmpty()) out += "\r\n";
    out += QByteArray::number(static_cast<qint64>(s));
    out += ',';
    out += toAnsi(lastUsedDateText(songs[s].LastUsed));
  }
  return out;
}

QStringList applyLastUsedFile(const QByteArray& bytes, std::vector<SongRecord>& songs) {
  QStringList skipped;
  const QStringList lines = fromAnsiLines(bytes);
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QString& line = lines[n];
    const auto skip = [&](const QString& why) {
      skipped.append(QStringLiteral("lastused.kel line %1 skipped (%2): %3").arg(n + 1).arg(why, line));
    };
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0) {
      skip(QStringLiteral("no \",\""));
      continue;
    }
    bool ok = false;
    const qint64 index = line.left(comma).trimmed().toLongLong(&ok);
    if (!ok || index < 0 || index >= static_cast<qint64>(songs.size())) {
      skip(QStringLiteral("no such song"));
      continue;
    }
    const QDateTime when = parseDateTime(line.mid(comma + 1).section(QLatin1Char(','), 0, 0));
    if (!when.isValid()) {
      skip(QStringLiteral("unreadable date"));
      continue;
    }
    songs[static_cast<size_t>(index)].LastUsed = dateTimeToLastUsed(when);
  }
  return skipped;
}

}  // namespace brv
