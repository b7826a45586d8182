#include "library/library_file.h"

#include "interfaces/ansi_codec.h"
#include "interfaces/brv_error.h"
#include "interfaces/byte_io.h"
#include "interfaces/date_text.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <string_view>
#include <unordered_map>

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

// Bytes after the last song the file announces mean that its song count was damaged: the
// songs they hold would be lost unseen by the next save.
void checkNothingLeft(qint64 left, qint64 songCount) {
  if (left > 0)
    raiseError(BrvError::BadRecordLength,
               QStringLiteral("%1 bytes after the last of the %2 songs the file announces").arg(left).arg(songCount));
}

// "v.1.1" keeps an equalizer value in 32 bits, the current layout in 16: a value beyond
// them is no setting the program made, and the upgrade could never save it.
qint32 storedEqValue(qint32 value) {
  if (value < -32768 || value > 32767) raiseError(BrvError::Overflow, QStringLiteral("equalizer value"));
  return value;
}

// Counted texts of the layouts with byte positions, read straight from the file's buffer
// with the length checked against what is left. Most texts hold no byte of 0x80 to 0x9F,
// where Windows-1252 and Latin-1 differ, and convert in one step. A library repeats the
// short texts of some fields (types, dance lists, themes, track names) thousands of times:
// those are made once and shared, which keeps a large library small in memory.
class TextReader {
 public:
  TextReader(ByteReader& r, const QByteArray& bytes) : m_r(r), m_bytes(bytes) {}

  QString operator()() { return read(false); }
  QString shared() { return read(true); }

 private:
  QString read(bool share) {
    const qint16 length = m_r.i16();
    if (length < 0) raiseError(BrvError::BadRecordLength, QStringLiteral("negative text length"));
    if (length > m_r.remaining()) raiseError(BrvError::InputPastEnd);
    if (length == 0) return QString();
    const char* p = m_bytes.constData() + m_r.offset();
    m_r.skip(length);
    if (!share || length > kSharedLength) return convert(p, length);
    const std::string_view raw(p, static_cast<size_t>(length));
    auto known = m_shared.find(raw);
    if (known != m_shared.end()) return known->second;
    if (m_shared.size() >= kSharedCount) return convert(p, length);
    return m_shared.emplace(raw, convert(p, length)).first->second;
  }

  static constexpr qint16 kSharedLength = 24;
  static constexpr size_t kSharedCount = 4096;

  static QString convert(const char* p, qint16 length) {
    for (qint16 i = 0; i < length; ++i) {
      const auto b = static_cast<unsigned char>(p[i]);
      if (b >= 0x80 && b < 0xA0) return fromAnsi(p, length);
    }
    return QString::fromLatin1(p, length);
  }

  ByteReader& m_r;
  const QByteArray& m_bytes;
  std::unordered_map<std::string_view, QString> m_shared;
};

// The counterpart for writing: a text that is plain Latin-1 outside 0x80 to 0x9F converts
// in one step.
void writeText16(ByteWriter& w, const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u > 0xFF || (u >= 0x80 && u < 0xA0)) {
      w.text16(text);
      return;
    }
  }
  w.i16(static_cast<qint32>(std::min<qsizetype>(text.size(), 1 << 30))).bytes(text.toLatin1());
}

// Versions "v.1.2" to "v.1.5": the lead bytes, the version text, then fields at positions.
void readPositional(const QByteArray& bytes, const QString& version, std::vector<SongRecord>& songs) {
  const bool v15 = version == QLatin1String("v.1.5");
  const bool v14 = version == QLatin1String("v.1.4");
  const bool v13 = version == QLatin1String("v.1.3");
  ByteReader r(bytes, ByteReader::PastEnd::Fails);
  TextReader text(r, bytes);
  r.seekPosition(8);
  const qint16 highest = r.i16();
  checkCount(highest, r.remaining(), kMinSongBytes, "song count");
  songs.reserve(songs.size() + highest + 1);
  for (qint64 s = 0; s <= highest; ++s) {
    SongRecord song;
    const qint16 highestTrack = r.i16();
    song.PartNo = text();
    song.Title = text();
    song.SongType = v15 ? text.shared() : songTypeFromCode(r.i16());
    song.Level = text.shared();
    song.ArtistFirst = text.shared();
    song.ArtistLast = text();
    song.Occasion = text.shared();
    song.BPM = r.i16();
    song.Comments = text();
    song.CueSheet = text();
    song.AutoSheet = r.i16();
    checkCount(highestTrack, r.remaining(), kMinTrackBytes, "track count");
    song.Tracks.resize(static_cast<size_t>(highestTrack) + 1);
    for (TrackRecord& t : song.Tracks) {
      t.Description = text.shared();
      t.FileName = text();
      for (qint32& eq : t.EQ) eq = r.i16();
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
      t.Spare = r.i16();
    }
    songs.push_back(std::move(song));
  }
  checkNothingLeft(r.remaining(), highest + 1);
}

// Versions "v.1.0" and "v.1.1": every field at the start of its own 128-byte record.
class RecordSequence {
 public:
  explicit RecordSequence(const QByteArray& bytes) : m_reader(bytes, ByteReader::PastEnd::Fails) {}
  qint16 i16() { return m_reader.i16(++m_record); }
  qint32 i32() { return m_reader.i32(++m_record); }
  QString text() { return m_reader.text(++m_record); }
  qint64 recordsLeft() const { return std::max<qint64>(0, m_reader.size() / kRecordSize - m_record); }
  // The last record may end short of its full size.
  qint64 bytesAfterLastRecord() const { return std::max<qint64>(0, m_reader.size() - m_record * kRecordSize); }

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
      for (int k = 0; k < 10; ++k) t.EQ[k] = storedEqValue(r.i32());
      t.EQOn = r.i16();
    }
    songs.push_back(std::move(song));
  }
  checkNothingLeft(r.bytesAfterLastRecord(), qint64{highest} + 1);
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
  const size_t first = songs.size();
  try {
    readPositional(bytes, version, songs);
  } catch (const BrvError&) {
    applyReadOptions(version, options, std::span(songs).subspan(first));
    throw;
  }
  applyReadOptions(version, options, std::span(songs).subspan(first));
}

void applyReadOptions(const QString& version, const LibraryReadOptions& options, std::span<SongRecord> songs) {
  if (version != kLibraryVersion) return;
  for (SongRecord& song : songs) {
    for (TrackRecord& t : song.Tracks) {
      if (!options.eqMarkFound) t.EQ.fill(0);
      if (t.Volume == 0) t.Volume = options.defaultVolume;
    }
  }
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
    writeText16(w, song.PartNo);
    writeText16(w, song.Title);
    if (v15) {
      writeText16(w, song.SongType);
    } else {
      w.i16(songTypeCode(song.SongType));
    }
    for (const QString* t : {&song.Level, &song.ArtistFirst, &song.ArtistLast, &song.Occasion}) writeText16(w, *t);
    w.i16(song.BPM);
    writeText16(w, song.Comments);
    writeText16(w, song.CueSheet);
    w.i16(song.AutoSheet);
    for (size_t t = 0; t < song.Tracks.size(); ++t) {
      const TrackRecord& track = song.Tracks[t];
      p.track = static_cast<qint64>(t);
      p.bytePosition = w.size() + 1;
      writeText16(w, track.Description);
      writeText16(w, track.FileName);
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
  const QDateTime when = lastUsedToDateTime(lastUsed, Qt::UTC);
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

namespace {

// "H:mm:ss" or "H:mm", with an optional "AM" or "PM" after a blank: the seconds of the day,
// or -1 for any other text.
int secondsOfDay(QStringView time, QStringView half) {
  int values[3] = {0, 0, 0};
  int count = 0;
  for (QStringView part : time.split(QLatin1Char(':'))) {
    bool ok = false;
    if (count == 3 || part.isEmpty() || part.size() > 2) return -1;
    values[count] = part.toInt(&ok);
    if (!ok || values[count] < 0 || (count > 0 && values[count] > 59)) return -1;
    ++count;
  }
  if (count < 2) return -1;
  int hour = values[0];
  if (half.isEmpty()) {
    if (hour > 23) return -1;
  } else {
    if (hour < 1 || hour > 12) return -1;
    const bool pm = half.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
    if (!pm && half.compare(QLatin1String("AM"), Qt::CaseInsensitive) != 0) return -1;
    hour = hour % 12 + (pm ? 12 : 0);
  }
  return hour * 3600 + values[1] * 60 + values[2];
}

// The dates of lastused.kel. A library has far fewer days than dated songs, so the day part
// of a date text is read once per day and the time of day by hand; any other form goes to
// the general date reader.
class LastUsedReader {
 public:
  double read(QStringView input) {
    const QStringView text = input.trimmed();
    QStringView rest = text;
    QStringView half;
    if (rest.size() > 3 && rest.at(rest.size() - 3) == QLatin1Char(' ') &&
        rest.endsWith(QLatin1String("M"), Qt::CaseInsensitive)) {
      half = rest.right(2);
      rest.chop(3);
    }
    const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '));
    if (blank > 0) {
      const int seconds = secondsOfDay(rest.mid(blank + 1), half);
      const QDate day = seconds >= 0 ? dayOf(rest.left(blank)) : QDate();
      if (day.isValid()) return dateTimeToLastUsed(QDateTime(day, QTime(0, 0), Qt::UTC)) + seconds / 86400.0;
    }
    // A date at midnight is written without its time of day.
    if (half.isEmpty()) {
      const QDate day = dayOf(text);
      if (day.isValid()) return dateTimeToLastUsed(QDateTime(day, QTime(0, 0), Qt::UTC));
    }
    const QDateTime when = parseDateTime(text.toString());
    return when.isValid() ? dateTimeToLastUsed(when) : 0;
  }

 private:
  QDate dayOf(QStringView dayView) {
    // Lines of one day often follow each other.
    if (dayView == m_lastDayText) return m_lastDay;
    const QString dayText = dayView.toString();
    m_lastDayText = dayText;
    auto known = m_days.constFind(dayText);
    if (known != m_days.cend()) return m_lastDay = *known;
    // The form this program writes is tried first, as a plain date (no time zone to look
    // up), and taken when it writes back to the same text.
    QDate day = QLocale::c().toDate(dayText, m_ownForm);
    if (!day.isValid() || formatShortDate(day) != dayText) {
      const QDateTime when = parseDateTime(dayText);
      day = when.isValid() && when.time() == QTime(0, 0) ? when.date() : QDate();
    }
    m_days.insert(dayText, day);
    return m_lastDay = day;
  }
  QHash<QString, QDate> m_days;
  QString m_lastDayText;
  QDate m_lastDay;
  const QString m_ownForm = [] {
    QString form = QLocale::system().dateFormat(QLocale::ShortFormat);
    if (!form.contains(QLatin1String("yyyy"))) form.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return form;
  }();
};

}  // namespace

LastUsedDates readLastUsedFile(const QByteArray& bytes, size_t songCount) {
  LastUsedReader dates;
  LastUsedDates read;
  const QStringList lines = fromAnsiLines(bytes);
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QStringView line = lines[n];
    const auto skip = [&](const QString& why) {
      read.skipped.append(QStringLiteral("lastused.kel line %1 skipped (%2): %3").arg(n + 1).arg(why, lines[n]));
    };
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0) {
      skip(QStringLiteral("no \",\""));
      continue;
    }
    bool ok = false;
    const qint64 index = line.left(comma).trimmed().toLongLong(&ok);
    if (!ok || index < 0 || index >= static_cast<qint64>(songCount)) {
      skip(QStringLiteral("no such song"));
      continue;
    }
    QStringView date = line.mid(comma + 1);
    const qsizetype nextComma = date.indexOf(QLatin1Char(','));
    if (nextComma >= 0) date = date.left(nextComma);
    const double when = dates.read(date);
    if (when == 0) {
      skip(QStringLiteral("unreadable date"));
      continue;
    }
    read.dates.emplace_back(static_cast<size_t>(index), when);
  }
  return read;
}

QStringList giveLastUsedDates(const LastUsedDates& read, std::vector<SongRecord>& songs) {
  for (const auto& [index, when] : read.dates) {
    if (index < songs.size()) songs[index].LastUsed = when;
  }
  return read.skipped;
}

QStringList applyLastUsedFile(const QByteArray& bytes, std::vector<SongRecord>& songs) {
  return giveLastUsedDates(readLastUsedFile(bytes, songs.size()), songs);
}

}  // namespace brv
