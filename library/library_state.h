#pragma once

#include "library/lookup_records.h"
#include "library/song_records.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <span>
#include <vector>

namespace brv {

// The song library's program-wide values: the songs, the song editor's working copy, the
// lookup index and the guards of the library file. One object, reached through
// libraryState(), so that a test can start from a fresh one.
struct LibraryState {
  // The library, indexed from 0; a song's index is its position.
  std::vector<SongRecord> gSongs;
  // True while the library has no songs (gSongs is then empty, or holds one cleared record
  // after the last song was removed).
  bool gLibraryEmpty = true;
  // Whether eqmark.hsh was there at start-up; without it stored equalizer values are dropped.
  bool gEQMarkFound = true;
  // The first song added since the song store last told of additions, -1 for none.
  qint32 firstUntoldSong = -1;
  // The grid's key-list order: comma-separated song indices, "" for none.
  QString gSortKeys;

  // The song editor and its track dialog.
  qint16 gEditIndex = -1;  // song being edited, -1 while a new one is typed
  bool gAddMode = false;
  SongRecord gTempSong;
  std::vector<TrackRecord> gEditTracks;
  qint32 gEditTrackIdx = 0;
  QString gTrackMode;  // "add" or "edit"

  // The lookup database.
  std::vector<LookupIndexEntry> gLookupIndex;
  std::vector<LookupIndexEntry> gOldLookup;  // sized like gLookupIndex by every load
  LookupRecord gLookupRec;
  bool gLookupLoaded = false;
  bool gCancelLoad = false;
  LookupSearchIndex lookupSearch;

  // A library file that did not read whole: never written over, nor deleted, in this run.
  QString protectedFile;
  bool protectedFileToldOnSave = false;
  // lastused.kel was found to be no ordinary file, and the user was told.
  bool oddLastUsedFileTold = false;
  // Set while the library is read again after a failed upgrade copy, so that the nested
  // read neither writes the copy again nor upgrades.
  bool rereadAfterFailedCopy = false;
  // The start-up copy's read of the library file, proved whole, handed on to the library
  // read that follows it so that the file is parsed once; the songs are as stored, before
  // the read's options apply.
  struct ProvedRead {
    QString file;
    QByteArray stamp;  // the file's identity, size and change times when it was read
    QString version;
    std::vector<SongRecord> songs;
  };
  ProvedRead startupRead;

  // How the library's files are written; tests put a failing or watching writer here.
  std::function<bool(const QString& path, const QByteArray& bytes)> writeFile;
};

LibraryState& libraryState();
void resetLibraryState();

// Read access for the grid and the other rooms: the songs in index order.
inline std::span<const SongRecord> librarySongs() { return libraryState().gSongs; }
inline int librarySongCount() { return static_cast<int>(libraryState().gSongs.size()); }
// The song at an index, or nullptr outside the library.
const SongRecord* librarySong(qint64 index);

}  // namespace brv
