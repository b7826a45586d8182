#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

namespace brv {

// One recorded version of a song.
struct TrackRecord {
  QString FileName;
  QString Description;
  qint16 EQOn = 0;                // -1 true, 0 false, as stored
  std::array<qint32, 11> EQ{};    // 0..9 the ten bands, 10 an extra value without a control
  qint32 LoopStart = 0;           // milliseconds; both 0: no loop section
  qint32 LoopEnd = 0;
  qint16 UseLoop = 0;             // -1 true, 0 false
  qint32 Tempo = 0;               // percent, -25..25
  qint32 Pitch = 0;               // -10..10
  qint32 Volume = 0;              // 0..100; 0 = the player's default volume
  qint16 Spare = 0;               // carried only

  bool operator==(const TrackRecord&) const = default;
};

// One library song. Every song of a non-empty library has at least one track.
struct SongRecord {
  QString PartNo;       // label and number: the key into the lookup database
  QString Title;
  QString SongType;
  QString Level;        // dance lists
  QString ArtistFirst;
  QString ArtistLast;
  QString Occasion;     // theme
  qint16 BPM = 0;       // 0 = not measured
  double LastUsed = 0;  // days since 30 December 1899, the fraction the time of day; 0 = never
  QString Comments;
  QString CueSheet;     // full path, empty = none
  qint16 AutoSheet = 0; // 1 = open the cue sheet when the song is loaded
  std::vector<TrackRecord> Tracks;

  bool operator==(const SongRecord&) const = default;
};

// The grid counts its rows in 16 bits, so the library stops growing at this many songs
// (the message that says so names the number).
constexpr int kMaxSongs = 32767;

// The library's dates are day numbers counted from 30 December 1899 (0 = never), a wall-clock
// time without a zone. As a local time, or as UTC where only the text form is wanted (which
// spares the zone look-up for every song).
QDateTime lastUsedToDateTime(double lastUsed, Qt::TimeSpec timeSpec = Qt::LocalTime);
double dateTimeToLastUsed(const QDateTime& when);

// The 16-bit song-type code of the older library versions: 0 "SC", 1 "HD", 2 "RD".
QString songTypeFromCode(qint16 code);
qint16 songTypeCode(const QString& songType);

}  // namespace brv
