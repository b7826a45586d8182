#pragma once

#include <QString>
#include <QStringList>

#include "library/song_records.h"

namespace brv {

// Import files ("*.imp"): one song per line, fields separated by ":" (label and number,
// title, artist's first and last name, type, dance lists, theme, BPM, comments), with the
// songs' audio files and cue sheets beside the file, named after the label and number.

// Asks for an import file and adds one song per line, each saved as it is added.
void ReadImportFile();
// The same for a chosen file; nothing happens when it does not exist.
void ReadImportFileFrom(const QString& path);

// One line read: the song without its tracks and cue sheet, or why the line is unusable.
struct ImportLine {
  SongRecord song;
  QString problem;  // empty when the line is usable
};
ImportLine parseImportLine(const QString& line);

// The cue sheet and the tracks beside the import file for a song's label and number,
// looked up without regard to letter case.
struct ImportCompanions {
  QString cueSheet;
  std::vector<TrackRecord> tracks;
};
ImportCompanions findImportCompanions(const QString& folder, const QString& partNo);

}  // namespace brv
