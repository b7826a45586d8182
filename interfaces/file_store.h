#pragma once

#include <QByteArray>
#include <QString>

namespace brv {

// Whole-file access for the program's own files. Every write goes to a temporary file in
// the same folder that is flushed to disk and renamed into place, so that no crash leaves
// a file half-written.

// Reads the whole file; false when it cannot be opened or read.
bool readWholeFile(const QString& path, QByteArray* out);

// Replaces the file with the bytes; false (and the old file untouched) on any failure.
bool writeWholeFile(const QString& path, const QByteArray& bytes);

// Writes the bytes over the start of the file and keeps whatever lies beyond them, as the
// settings writers that are not allowed to shorten their file do.
bool overwriteFileStart(const QString& path, const QByteArray& bytes);

// Appends to the file, creating it when missing (the logs).
bool appendToFile(const QString& path, const QByteArray& bytes);

// Creates an empty file when missing, as opening a binary file for writing does.
bool touchFile(const QString& path);

bool fileExists(const QString& path);
bool folderExists(const QString& path);

}  // namespace brv
