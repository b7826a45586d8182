#pragma once

#include "library/library_file.h"
#include "library/song_records.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace brv {

// What tells a file apart from any later one under its name: a save puts a new file in its
// place, and a change in place moves its change time. Empty when there is no such file.
QByteArray fileStamp(const QString& file);

// The library file read and parsed ahead, on a thread of its own, while the main window
// reaches the screen and start-up goes on, with the start-up copy compared to it
// and the last-used dates read. It is taken by the start-up copy's step, which comes after the
// clean-up of unfinished saves: each part counts only when its file's stamp then is the one
// it was read under, so that it stands for exactly the bytes the step would read itself.
struct LibraryPreread {
  QString file;
  QByteArray stamp;  // unchanged from before the read to after it
  QByteArray bytes;
  QString version;
  bool whole = false;  // every song read, as stored (no read options applied)
  QString why;         // what did not read, when not whole
  std::vector<SongRecord> songs;
  // The start-up copy, compared to the bytes when they read whole.
  QString restoreFile;
  QByteArray restoreStamp;
  bool restoreHolds = false;
};

// The last-used dates read ahead for a library of songCount songs.
struct LastUsedPreread {
  QString file;
  QByteArray stamp;
  size_t songCount = 0;
  LastUsedDates read;
};

// Makes the thread that reads the files ahead (a read started before and not taken is
// dropped); it begins reading when released, or when the read is finished or taken.
void startLibraryPreread(const QString& file, const QString& restoreFile, const QString& lastUsedFile);
// Lets the read begin: start-up calls it once its main window is built.
void releaseLibraryPreread();
// Waits until the read started ahead is done, without taking it (a caller that is about to
// change the file: the read then cannot serve).
void finishLibraryPreread();
// Waits for the read of the file started ahead and hands it over, when it is still the file
// as it lies now; nothing otherwise (none started, another file, a failed read, a file
// changed since).
std::optional<LibraryPreread> takeLibraryPreread(const QString& file);
// Whether the start-up copy holds the bytes, as the read ahead found it when the copy is
// unchanged since; nothing when it has to be looked at.
std::optional<bool> prereadRestoreHolds(const LibraryPreread& read, const QString& restoreFile);
// The dates read ahead, handed over once, when lastused.kel is still the file read and the
// library holds the songs they were read for.
std::optional<LastUsedDates> takeLastUsedPreread(const QString& file, size_t songCount);

}  // namespace brv
