#pragma once

#include "frame/trace_log.h"
#include "interfaces/brv_error.h"

#include <QByteArray>
#include <QString>

namespace brv {

// What every settings file shares: the version probes, the name of an upgrade copy, whole-file
// reads and writes, and the fall-back from a damaged file to the shipped default and then to
// built-in values.

inline const QString kVersionUnknown = QStringLiteral("v.1.0");

// The version of a fixed-record file: the text of record 1 when it begins with "v.", else
// "v.1.0". An old file begins with a number whose low bytes may read as any length; such a
// file is "v.1.0". A missing file is "v.1.0" too; a file that cannot be read throws.
QString CheckRandomSaveVer(const QString& path);
QString randomSaveVersion(const QByteArray& bytes);

// The version text at byte 1 of a binary file: the 5 characters when they begin with "v.",
// else "v.1.0". Traces "Checking Bin Save"; on a failure it traces it and returns the empty
// text, which matches no version.
QString CheckBinarySaveVer(const QString& path);
QString binarySaveVersion(const QByteArray& bytes, qint64 position1 = 1);

// The copy that keeps an old file's content: the path without its last four characters and
// with ".1-" and the minor number appended (grid.cfg read as "v.1.0" leaves grid.1-0).
QString upgradeCopyName(const QString& path, int minor);

// Reads a settings file whole; throws FileNotFound when it is missing and PathFileAccess, with
// the system's reason and the path, when it cannot be read or is not an ordinary file.
QByteArray readSettingsFile(const QString& path);

// Replaces a settings file whole (a temporary file renamed into place); throws PathFileAccess
// when it cannot be written, leaving the old file as it was.
void writeSettingsFile(const QString& path, const QByteArray& bytes);

// A layout whose fields run beyond the end of its file is damaged: a short file would
// otherwise give a window of size 0 or a text cut short. Throws InputPastEnd.
void requireWholeLayout(bool wentPastEnd);

// Window positions and sizes beyond what any screen can show mark a damaged file. Throws
// InvalidCall for a coordinate outside +-491,505 twips (32,767 pixels) or a negative size.
void checkCoordinate(qint64 twips);
void checkSize(qint64 twips);

// A 16-bit boolean as stored: -1 for true, 0 for false; any other non-zero value reads true.
inline qint16 storedBool(bool value) { return value ? -1 : 0; }

// The shipped default of a settings file: program folder + "\default\" + name, found without
// regard to case.
QString defaultSettingsPath(const QString& fileName);

// Where a settings value came from.
enum class SettingsSource { File, ShippedDefault, BuiltIn };

template <class T>
struct LoadedSettings {
  T value;
  SettingsSource source = SettingsSource::File;
  bool fromFile() const { return source == SettingsSource::File; }
};

// The trace line of a settings file that failed:
// "Settings file " + path + " unreadable: " + description + "(" + number + "), " + fallback.
QString settingsFailureTrace(const QString& path, const BrvError& error, const QString& fallback);

// Reads path with decode; when that fails, traces it and reads the shipped default; when that
// fails too, traces it and takes the built-in values. Never throws.
template <class T, class Decode>
LoadedSettings<T> loadWithFallback(const QString& path, const QString& defaultPath, Decode decode,
                                   const T& builtIn) {
  try {
    return {decode(readSettingsFile(path)), SettingsSource::File};
  } catch (const BrvError& error) {
    const bool hasDefault = !defaultPath.isEmpty() && defaultPath != path;
    WriteTrace(settingsFailureTrace(path, error, hasDefault ? QStringLiteral("using the shipped default")
                                                             : QStringLiteral("using built-in settings")));
    if (hasDefault) {
      try {
        return {decode(readSettingsFile(defaultPath)), SettingsSource::ShippedDefault};
      } catch (const BrvError& defaultError) {
        WriteTrace(settingsFailureTrace(defaultPath, defaultError,
                                        QStringLiteral("using built-in settings")));
      }
    }
  }
  return {builtIn, SettingsSource::BuiltIn};
}

}  // namespace brv
