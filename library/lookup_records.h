#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace brv {

// One entry of the lookup index (lookup.ptr).
struct LookupIndexEntry {
  QString Key;         // label and number, the same form as a song's PartNo
  QString ArtistLast;
  QString Title;
  qint32 DatPos = 0;   // 1-based byte position of the record in lookup.dat

  bool operator==(const LookupIndexEntry&) const = default;
};

// The record read last from lookup.dat, with its index entry's texts.
struct LookupRecord {
  QString Key;
  QString Title;
  QString ArtistFirst;
  QString ArtistLast;
  qint16 TypeIdx = 0;  // position in the song-type list: 0 "SC", 1 "HD", 2 "RD", ...
  QString Level;
  QString Occasion;
  qint16 BPM = 0;
  QString Comments;

  bool operator==(const LookupRecord&) const = default;
};

// What the key search keeps of the loaded index, made by the first search after a load:
// where each run of keys with the same first character begins, and for each key form the
// first entry that has it, the later ones chained behind it in index order.
struct LookupSearchIndex {
  struct Run {
    qint64 start = 0;
    QChar first;  // upper case; a blank for an empty key
  };
  std::vector<Run> runs;
  QHash<QString, qint32> byKey;       // the key, case-folded
  QHash<QString, qint32> byStripped;  // the key without blanks, case-folded
  std::vector<qint32> nextByKey;      // per entry: the next entry of the same form, or -1
  std::vector<qint32> nextByStripped;
  size_t entries = 0;
  bool built = false;
};

}  // namespace brv
