#pragma once

#include <QString>

namespace brv {

// The default music folder that dropped files are moved into, kept in import.cfg, and the
// two tests that tell audio files and cue-sheet documents by their names.

// Reads import.cfg into gMusicFolder; on first use asks whether to use the default folder
// (or lets the user pick one). Always writes import.cfg back.
void LoadMusicFolder();
// Writes gMusicFolder to import.cfg, replacing it.
void SaveMusicFolder();
// True when gMusicFolder names an existing folder; otherwise warns and offers the picker.
bool CheckMusicFolder();
// Lets the user pick the folder; true when one was picked. Always writes import.cfg.
bool PickMusicFolder();
// LoadMusicFolder, CheckMusicFolder, and SaveMusicFolder when the check passed.
bool EnsureMusicFolder();

// The name (bare or a full path) ends in ".wav", ".mp3", ".ogg", ".wma", ".mid" or ".voc".
bool IsAudioFile(const QString& name);
// The name ends in ".htm", "docx", "html", ".txt", ".rtf", ".doc", ".xls", ".pdf" or ".wps".
bool IsSheetFile(const QString& name);

// The folder every default path names: "C:\MP3\" as stored is "~/MP3/" here.
inline const QString kDefaultMusicFolder = QStringLiteral("C:\\MP3\\");

// gMusicFolder as a local folder path, with its trailing separator ("" when none is set).
QString musicFolderPath();
// A bare file name from outside (a drop, an import file) that names a file inside a folder:
// not empty, not "." or "..", without "/" or "\".
bool isPlainFileName(const QString& name);
// The path of a file of that name inside the music folder; empty for a name that is not
// plain, so that no dropped name reaches outside the folder.
QString musicFolderTarget(const QString& name);
// True when the path lies in the music folder or one of its subfolders (letter case aside).
bool isInMusicFolder(const QString& path);

// import.cfg's bytes for a folder, and the folder read back from them; false for bytes whose
// length field does not fit them.
QByteArray musicFolderFileBytes(const QString& folder);
bool readMusicFolderBytes(const QByteArray& bytes, QString* folder);

}  // namespace brv
