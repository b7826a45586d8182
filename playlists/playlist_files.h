#pragma once

#include "playlists/play_list.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace brv {

// What a playlist file holds, as read from its bytes.
struct PlaylistFileData {
  QString version;  // the five characters at the start, as they stand
  bool autoPlay = false;                            // "v.1.2" only
  std::vector<std::pair<qint32, qint32>> indices;   // "v.1.1" and "v.1.2": SIdx, TIdx
  std::vector<clsPlayList> ownData;                 // "v.1.0"
  PlaylistDamage damage;
};

enum class PlaylistLayout { V1_0, V1_1, V1_2 };

// The layout a version text is read in: anything but "v.1.0" and "v.1.1" reads as "v.1.2".
PlaylistLayout layoutOfVersion(const QString& version);

// Reads a whole playlist file in the given layout. A file too short for its head fails with
// a BrvError. Otherwise every whole entry the file holds is read, those past its count too;
// an entry count that differs from the entries held, or bytes after the last whole entry,
// is noted in damage.
PlaylistFileData readPlaylistBytes(const QByteArray& bytes, PlaylistLayout layout);

// Reading a file into a list: every step of a read but the version dispatch.
class PlaylistFiles {
 public:
  // An index file ("v.1.1" or "v.1.2") into the list; silent reads change no name, flag or
  // window. False (the list unchanged) when nothing of the file can be read. A file whose
  // count differs from its entries gives every whole entry and is kept in the list's
  // ReadDamage. Unless silent, the user is told of either.
  static bool read(colPlayList& list, const QString& path, PlaylistLayout layout, bool silent);
  // An own-data file into a fresh current playlist.
  static bool readOwnData(const QString& path);
};

// The bytes of a library list ("v.1.2") and of an own-data list ("v.1.0").
QByteArray playlistBytes_1_2(const colPlayList& list);
QByteArray playlistBytes_1_0(const colPlayList& list);

// The file's first five bytes as text; empty when it cannot be read.
QString ReadPlaylistVersion(const QString& path);
// The version of the named playlist's file, empty when there is no such file.
QString PlaylistVersion(const QString& name);
// Deletes the named playlist's file when it is there (also when it is read-only).
void DeletePlaylistFile(const QString& name);
void deleteFileForced(const QString& path);

// The names of the saved playlists, sorted as the playlist menu shows them.
QStringList savedPlaylistNames();
// Refreshes the saved names behind the main window's playlist menu and the menu itself.
void FillPLMenu();

// The message for a playlist file that cannot be read.
QString damagedPlaylistText(const QString& path);
// What is wrong with a file whose count and entries differ: "The playlist file "..." is
// damaged: it announces 15 entries but holds 20."
QString playlistDamageText(const PlaylistDamage& damage);
// "1 entry", "20 entries".
QString entriesText(qint64 count);
// Whether a damaged file may be replaced by one of entries entries: without a question when
// that keeps every entry it announced and held, else when the caller answers Yes to the
// damage, what replacing does (a sentence) and "Replace the file?".
bool agreesToReplaceDamaged(const PlaylistDamage& damage, qint64 entries, const QString& replacing);

}  // namespace brv
