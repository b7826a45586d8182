#pragma once

#include <QString>

namespace brv {

// The library file: reading every version with its upgrade, saving, and the start-up copy.

// Reads the library file (a blank name means gDataFile) into gSongs, upgrading an older
// version to "v.1.5" with an upgrade copy ending ".1-4" beside it. A file that does not
// read whole, or has a version this program does not know, gets a message naming it and
// what was wrong; the library keeps the songs read whole, and that file is never written
// over or deleted in this run.
void DataFileRead(const QString& file = QString());

// The version text at bytes 3 to 7, "v.1.0" for a file without one.
QString CheckDataVersion(const QString& file);

// One reader per version into gSongs. LoadData_1_0 to LoadData_1_4 throw BrvError on a
// damaged file; LoadData_1_5 also reads lastused.kel and returns false on a damaged file.
// Each leaves in gSongs the songs it read whole.
bool LoadData_1_0(const QString& file);
bool LoadData_1_1(const QString& file);
bool LoadData_1_2(const QString& file);
bool LoadData_1_3(const QString& file);
bool LoadData_1_4(const QString& file);
bool LoadData_1_5(const QString& file);

// "Edit Song" and "Remove Song" of the grid's right-click menu.
void EnableDataControls();
void DisableDataControls();

// Saves the library to file in version "v.1.5", with lastused.kel. The previous file is
// kept as "lib.tmp" while the new one is written to a temporary name, flushed to disk and
// renamed into place; a failure puts the previous file back and is reported as fatal.
void SaveData(const QString& file);
void SaveDate_1_5(const QString& file);
// The upgrade copy in the "v.1.4" layout.
void SaveDate_1_4(const QString& file);

// At start-up, before the library is read: keeps a "lib.tmp" left by a save that did not
// finish (renamed with the date, and put back as the library when that is missing), then
// copies the library file to "libraryrestore.kel" when it reads whole and the copy there
// differs from it (or is missing, damaged, or not as private as the library).
void AutoBackup(const QString& file);

// eqmark.hsh: whether it is there (recorded in gEQMarkFound before the library is read),
// and creating it after the read when it was missing.
void recordEqMark();
void createEqMarkIfMissing();

// The library's companion files in the program folder.
QString libraryTempPath();      // "lib.tmp"
QString lastUsedPath();         // "lastused.kel"
QString libraryRestorePath();   // "libraryrestore.kel"
QString eqMarkPath();           // "eqmark.hsh"
// The upgrade copy's name: the path without its last four characters, and ".1-4".
QString upgradeCopyPath(const QString& libraryFile);

}  // namespace brv
