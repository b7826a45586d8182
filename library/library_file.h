#pragma once

#include "library/song_records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <span>
#include <utility>
#include <vector>

namespace brv {

// The library file's layouts, versions "v.1.0" to "v.1.5", and the last-used text file,
// as bytes in and out. Reading and writing files, and the program's state, live in
// data_operations.

inline const QString kLibraryVersion = QStringLiteral("v.1.5");
inline const QString kCopyVersion = QStringLiteral("v.1.4");

// The version text at bytes 3 to 7; "v.1.0" when it does not begin with a lower-case "v".
QString libraryVersionOf(const QByteArray& bytes);
bool isKnownLibraryVersion(const QString& version);

struct LibraryReadOptions {
  bool eqMarkFound = true;     // "v.1.5": false drops the stored equalizer values
  qint32 defaultVolume = 0;    // "v.1.5": a stored volume of 0 reads as this
};

// Reads every song of a file of the given version, appending each song to songs once it
// has been read whole with all its tracks. A file that ends before its layout does, a
// negative length or count, a text longer than the rest of the file, or bytes left over
// after the last song the file announces (a song count too small) throws BrvError; songs
// then holds the songs read before the damage, each with its tracks.
void readLibraryBytes(const QByteArray& bytes, const QString& version,
                      const LibraryReadOptions& options, std::vector<SongRecord>& songs);

// What the options change in songs read as stored from a file of the version; the readers
// apply it themselves.
void applyReadOptions(const QString& version, const LibraryReadOptions& options, std::span<SongRecord> songs);

// How far a write got, for the report of a failed save.
struct LibraryWriteProgress {
  qint64 song = 0;
  qint64 track = 0;
  qint64 eq = 0;
  qint64 songTracks = 0;  // the current song's highest track index
  qint64 bytePosition = 0;
  QString version;
};

// The library in the "v.1.5" layout, or in the "v.1.4" layout of the upgrade copy. A value
// that does not fit its field (more than 32,768 songs or tracks, a text longer than 32,767
// characters, an equalizer value outside 16 bits) throws BrvError (Overflow).
QByteArray writeLibraryBytes(const std::vector<SongRecord>& songs, const QString& version,
                             LibraryWriteProgress* progress = nullptr);

// lastused.kel: one line per dated song, "index,date", CR LF between lines and none after
// the last.
QByteArray lastUsedFileBytes(const std::vector<SongRecord>& songs);
QString lastUsedDateText(double lastUsed);

// Gives the songs the dates of lastused.kel. A line that names no song, lacks its "," or
// holds no date this program can read is skipped alone; the result describes each skipped
// line for the trace.
QStringList applyLastUsedFile(const QByteArray& bytes, std::vector<SongRecord>& songs);

// The same read, for a library of songCount songs, kept apart from the songs: each readable
// line's song index and date, and the skipped lines' descriptions.
struct LastUsedDates {
  std::vector<std::pair<size_t, double>> dates;
  QStringList skipped;
};
LastUsedDates readLastUsedFile(const QByteArray& bytes, size_t songCount);
// Gives the songs the dates read (for the library of the count they were read for).
QStringList giveLastUsedDates(const LastUsedDates& read, std::vector<SongRecord>& songs);

}  // namespace brv
