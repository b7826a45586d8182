#pragma once

#include <QString>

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

// The forms of an index key that the key search compares, made once per load.
struct LookupKeyForms {
  QString folded;    // the key, case-folded
  QString stripped;  // the key without blanks, case-folded
  QChar first;       // its first character, upper case; a blank for an empty key
};

}  // namespace brv
