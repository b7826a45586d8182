#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace brv {

// Whole-file access for the program's own files. Every write goes to a temporary file in
// the same folder that is flushed to disk and renamed into place, so that no crash leaves
// a file half-written.
//
// Only an ordinary file, or a symbolic link to one, is ever read or replaced: a write through
// a link replaces the file it points at and keeps the link. A folder, a device, a named pipe,
// a socket or a link that leads nowhere in a file's place is refused and left as it is, and
// no open of one waits: a pipe with nobody at its other end never holds the program.

// What a name stands for, a symbolic link followed to what it points at.
enum class PathKind { Missing, File, Folder, Device, Pipe, Socket, BrokenLink };
PathKind pathKind(const QString& path);
// "a folder", "a named pipe", ... as a reason reads them.
QString pathKindName(PathKind kind);

// Why the last failed file operation of this thread failed, in the system's words ("No space
// left on device", "Read-only file system", "Permission denied"), or what stands in the file's
// place ("not an ordinary file but a named pipe"). Like errno, a later success (a trace line
// written meanwhile) leaves it as it is; empty when nothing failed since clearFileFailure().
QString lastFileFailure();
void clearFileFailure();

// The description of a failed file step: the runtime's words for number, the system's
// reason when one is known, and the path: "Path/File access error: Read-only file system:
// /home/caller/.local/share/Brevanto/config/grid.cfg".
QString fileErrorDescription(int number, const QString& path);
[[noreturn]] void raiseFileError(int number, const QString& path);

// Reads the whole file; false when it cannot be opened or read.
bool readWholeFile(const QString& path, QByteArray* out);

// Reads at most count bytes from the start of the file (a version probe).
bool readFileStart(const QString& path, qint64 count, QByteArray* out);

// Replaces the file with the bytes; false (and the old file untouched) on any failure. The new
// file keeps the mode, and where the system allows it the owner, of the file it replaces; a
// new name gets the mode open() would give it. The temporary file is the name followed by
// ".brvsave-" and six letters or digits; after the rename the folder is flushed too, so that
// neither a crash nor a power cut brings the old file back or leaves a half-written one.
bool writeWholeFile(const QString& path, const QByteArray& bytes);
// The same, with the mode and owner of modeOf (a copy that is to be as private as its source).
bool writeWholeFileLike(const QString& path, const QByteArray& bytes, const QString& modeOf);
// The same for a copy that its source makes again whenever it is missing or older (a shipped
// default, the program folder's shipped files): the folder is not flushed after the rename,
// so that a power cut may bring back what lay there before, or nothing, but never half a file.
// It spares the first start a wait for the disk per copy.
bool writeWholeCopy(const QString& path, const QByteArray& bytes);
// Whether writeWholeFileLike(path, bytes, modeOf) would change nothing: path is an ordinary
// file (a link followed) holding exactly the bytes, with the mode and owner of modeOf. A read
// that fails counts as a difference.
bool fileHoldsLike(const QString& path, const QByteArray& bytes, const QString& modeOf);

// Writes the bytes over the start of the file and keeps whatever lies beyond them, as the
// settings writers that are not allowed to shorten their file do.
bool overwriteFileStart(const QString& path, const QByteArray& bytes);

// Appends to the file, creating it when missing (the logs).
bool appendToFile(const QString& path, const QByteArray& bytes);

// Creates an empty file when missing, as opening a binary file for writing does.
bool touchFile(const QString& path);

// Removes an ordinary file (a link to one: the link); true when nothing is left under the
// name. Anything else under the name is refused.
bool removeFile(const QString& path);

// Renames an ordinary file, and flushes the folder; false when from is anything else, or
// when to is taken by anything but an ordinary file.
bool renameFile(const QString& from, const QString& to);

// Gives the file that from names (through a link: the file it points at) the second name to.
// Unsupported where the file system keeps no second names (or not across file systems);
// Failed, with the reason kept, for any other failure.
enum class LinkResult { Linked, Unsupported, Failed };
LinkResult linkFile(const QString& from, const QString& to);

// True when both names lead to one and the same file.
bool sameFile(const QString& a, const QString& b);

// Writes that a crash cut short leave their temporary file behind. The file that such a
// leftover was to replace, or empty when the name is not one of ours.
QString unfinishedWriteTarget(const QString& path);
// The leftovers in a folder, sorted: ordinary files of this user, of our naming, that no
// running write holds (a write holds its file locked until it is renamed).
QStringList unfinishedWrites(const QString& folder);

// The steps of a write, for a test that stops the program at one of them.
enum class WriteStep { Created, Writing, Synced, Renamed, Linked };
using WriteStepWatcher = void (*)(WriteStep step, const QByteArray& path);
void setWriteStepWatcher(WriteStepWatcher watcher);

bool fileExists(const QString& path);
bool folderExists(const QString& path);
// True when the name is a symbolic link, whatever it leads to.
bool isSymLink(const QString& path);

}  // namespace brv
