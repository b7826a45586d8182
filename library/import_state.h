#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace brv {

// One recognition group of a drop: the files that lead to one lookup key (one song filled
// from the lookup record), or the files of one name that matched no key.
struct RecogGroup {
  qint32 LookupIndex = -1;  // entry of gLookupIndex; -1 when the files matched no key
  QString Key;              // the lookup key; empty for an unmatched group
  QStringList Files;        // bare file names, in the order they were added
  // The folder (with its trailing separator) each file came from, at the same index as
  // Files: the files of one group may come from several folders.
  QStringList Folders;
};

// The import engine's program-wide values: the default music folder and the state of the
// drop being imported. One object, reached through importState(), so that a test can start
// from a fresh one.
struct ImportState {
  // The default music folder as the user gave it ("C:\MP3\", or a folder from the picker);
  // empty when none is set. Files are reached through musicFolderPath().
  QString gMusicFolder;

  // The groups of the current drop and, at the same index, the folder (with its trailing
  // separator) their files were dropped from.
  std::vector<RecogGroup> gGroups;
  QStringList gDropped;
  qint32 gRecogCount = 0;
  // "YES TO ALL" was answered during the current import.
  bool gYesToAll = false;
  // A drop is being imported; a second one is refused until it ends.
  bool dropRunning = false;
  // Mirrors the main window's "Enable Data Lookup with Drag 'n Drop"; every run starts with
  // it off.
  bool gLookupOnDrop = false;
};

ImportState& importState();
void resetImportState();

}  // namespace brv
