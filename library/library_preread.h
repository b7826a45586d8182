#pragma once

#include "library/song_records.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace brv {

// What tells a file apart from any later one under its name: a save puts a new file in its
// place, and a change in place moves its change time. Empty when there is no such file.
QByteArray fileStamp(const QString& file);

// The library file read and parsed ahead, on a thread of its own, while start-up builds its
// first windows. It is taken by the start-up copy's step, which comes after the clean-up of
// unfinished saves: the read counts only when the file's stamp then is the one it was read
// under, so that it holds exactly the bytes that step would read itself.
struct LibraryPreread {
  QString file;
  QByteArray stamp;  // unchanged from before the read to after it
  QByteArray bytes;
  QString version;
  bool whole = false;  // every song read, as stored (no read options applied)
  QString why;         // what did not read, when not whole
  std::vector<SongRecord> songs;
};

// Starts reading the file ahead (a read started before and not taken is dropped).
void startLibraryPreread(const QString& file);
// Waits until the read started ahead is done, without taking it (a caller that is about to
// change the file: the read then cannot serve).
void finishLibraryPreread();
// Waits for the read of the file started ahead and hands it over, when it is still the file
// as it lies now; nothing otherwise (none started, another file, a failed read, a file
// changed since).
std::optional<LibraryPreread> takeLibraryPreread(const QString& file);

}  // namespace brv
