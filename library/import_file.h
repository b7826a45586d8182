#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "library/song_records.h"

#include <functional>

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

// The files of the import file's folder, read once: a line's companions are looked up in
// it without regard to letter case, so that a long file does not read the folder per line.
class ImportFolder {
 public:
  // pause runs now and then while a large folder is read.
  explicit ImportFolder(const QString& folder, const std::function<void()>& pause = {});
  // The path of the file of that name, the exact spelling first; empty when none is there.
  QString file(const QString& name) const;

 private:
  QString m_folder;
  QHash<QString, QString> m_exact;   // name as spelt -> name
  QHash<QString, QString> m_folded;  // case-folded name -> first name of that folding
};

// The cue sheet and the tracks beside the import file for a song's label and number.
struct ImportCompanions {
  QString cueSheet;
  std::vector<TrackRecord> tracks;
};
ImportCompanions findImportCompanions(const ImportFolder& folder, const QString& partNo);

}  // namespace brv
