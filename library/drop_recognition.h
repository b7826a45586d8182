#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

namespace brv {

// The local files of a drop from the file manager, in the drop's order, as DropFiles takes
// them; items that are not local files are left out.
QStringList droppedFilePaths(const QMimeData& data);

// Files dropped from the file manager on the library grid (without Shift): makes sure of the
// music folder, refuses what cannot be imported, asks to confirm the move, groups the files
// (by lookup key when data lookup on drop is on, one song per audio file otherwise), imports
// them and refreshes the grid. paths are the dropped files' full local paths.
void DropFiles(const QStringList& paths);

// Groups the files by the lookup key their names lead to, loading the lookup index first
// when needed; files that match no key are grouped by their names without extension.
// Fills gGroups and gDropped; true when at least one file was grouped.
bool RecogniseDropped(const QStringList& files);

// The lowest index of a group whose key equals key (letter case aside), -1 when none does.
qint32 FindGroup(const QString& key);

// The description of the track in a file whose first keyLength characters are the song's
// key: the suffix after them, "v" "Called", "m" "Instrumental", "hd" "Hoedown" and so on.
QString TrackDescFromName(const QString& fileName, qint32 keyLength);

// A song title from an audio file's name: without its extension, "." and "_" made blanks.
QString TitleFromFileName(const QString& name);

// The most files one drop may hold.
constexpr int kMaxDroppedFiles = 32767;
// More accepted files than this get the large-drop paragraph in the confirmation.
constexpr int kLargeDrop = 50;

}  // namespace brv
