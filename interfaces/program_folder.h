#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace brv {

// The program folder holds the caller's library, playlists and settings. It is the per-user
// data folder ($XDG_DATA_HOME/Brevanto, else ~/.local/share/Brevanto), or the folder that
// BRV_PROGRAM_FOLDER names (tests, portable use), never the build's folder: a rebuild or a
// fresh clone leaves the library alone. Every component takes the folder as a value.
struct ProgramFolderChoice {
  QString folder;  // without a trailing separator
  // Set when this start moved a library left in the executable's folder by an earlier
  // version into the per-user folder.
  QString movedFrom;
  // What could not be moved (it stays where it was), relative to movedFrom.
  QStringList notMoved;
  // What the earlier folder did not let go and was copied instead, relative to movedFrom.
  QStringList copied;
};

// The items shipped beside the executable and seeded into the program folder at each start.
// A name that is not there is skipped.
const QStringList& shippedItems();

// The folder locateProgramFolder chooses, found without making or moving anything.
QString programFolderPath(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Finds the program folder, creates it, seeds it with the shipped items, and on the first
// start of a per-user folder moves an earlier library over from the executable's folder.
ProgramFolderChoice locateProgramFolder(
    const QString& executableFolder,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Copies each shipped item from the executable's folder that the program folder lacks, or
// holds in an older copy; a copy keeps its source's time. Files that are not shipped (the
// live library and settings) are never touched.
void seedShippedItems(const QString& executableFolder, const QString& programFolder);

// What the user is told about a move; empty when nothing was moved.
QString programFolderMoveText(const ProgramFolderChoice& choice);

}  // namespace brv
