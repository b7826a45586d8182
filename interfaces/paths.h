#pragma once

#include <QString>

namespace brv {

// Paths come over from Windows with "\" separators and drive letters; every function that
// splits or joins paths here accepts "\" as well as "/".

// Joins the program folder (or any folder) with a literal such as "\config\shell.cfg".
QString joinPath(const QString& folder, const QString& literal);

// The Linux path for a stored or literal Windows path: "\" becomes "/", and a drive root
// ("c:\", "C:\", "D:\") becomes the user's home folder, so "c:\MP3\" is "~/MP3/".
// A path without a drive keeps its form.
QString localPath(const QString& path);

// The home folder that drive roots map to; tests point it at a temporary folder.
QString driveRootFolder();
void setDriveRootFolder(const QString& folder);

// True for "/" and "\".
bool isSeparator(QChar c);

// The position of the last separator, or -1.
qsizetype lastSeparator(const QString& path);

// The file name after the last separator, and the folder before it (with its separator).
QString fileNamePart(const QString& path);
QString folderPart(const QString& path);

// Looks up a file name in a folder without regard to case: the exact name when it exists,
// else the first entry whose name matches case-blind, else the exact name (which does not
// exist).
QString findCaseBlind(const QString& folder, const QString& name);

}  // namespace brv
