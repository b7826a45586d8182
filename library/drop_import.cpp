#include "library/drop_import.h"

#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/gen_str_cmds.h"
#include "frame/trace_log.h"
#include "interfaces/brv_error.h"
#include "interfaces/message_box.h"
#include "library/data_lookup.h"
#include "library/data_operations.h"
#include "library/drop_recognition.h"
#include "library/import_dialogs.h"
#include "library/import_state.h"
#include "library/library_state.h"
#include "library/music_folder.h"
#include "library/record_operations.h"
#include "library/song_store.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace brv {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kMostFailuresShown = 20;

// Lookup texts come from a download; the library stores at most this many characters.
QString properFitted(const QString& text) {
  return ProperCase(text.left(std::numeric_limits<qint16>::max()));
}

bool anyAudio(const RecogGroup& group) {
  for (const QString& name : group.Files) {
    if (IsAudioFile(name)) return true;
  }
  return false;
}

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The old songs a group's files go to: by key for a recognised group, by title otherwise.
QList<qint64> matchingOldSongs(const RecogGroup& group, qint64 lastOld) {
  const auto& songs = libraryState().gSongs;
  QList<qint64> out;
  const bool byKey = group.LookupIndex >= 0;
  const QString title = byKey ? QString() : TitleFromFileName(group.Files.first());
  for (qint64 i = 0; i <= lastOld; ++i) {
    const SongRecord& s = songs[static_cast<size_t>(i)];
    if (byKey ? sameText(s.PartNo, group.Key) : sameText(s.Title, title)) out.append(i);
  }
  return out;
}

// How many new songs the groups will make, counted before anything changes so that a drop
// the library has no room for changes nothing.
qint64 newSongsNeeded(qint64 lastOld) {
  qint64 count = 0;
  for (const RecogGroup& group : importState().gGroups) {
    if (group.Files.isEmpty()) continue;
    if (matchingOldSongs(group, lastOld).isEmpty() && anyAudio(group)) ++count;
  }
  return count;
}

SongRecord songFromLookup() {
  const LookupRecord& rec = libraryState().gLookupRec;
  SongRecord s;
  s.PartNo = rec.Key;
  s.Title = properFitted(rec.Title);
  s.SongType = rec.TypeIdx >= 0 && rec.TypeIdx <= 2 ? songTypeFromCode(rec.TypeIdx) : QString();
  s.Level = rec.Level.left(std::numeric_limits<qint16>::max());
  s.ArtistFirst = properFitted(rec.ArtistFirst);
  s.ArtistLast = properFitted(rec.ArtistLast);
  s.Occasion = properFitted(rec.Occasion);
  s.Comments = properFitted(rec.Comments);
  return s;
}

TrackRecord newTrack(const QString& fileName, const QString& description) {
  TrackRecord t;
  t.FileName = fileName;
  t.Description = description;
  return t;
}

struct GroupFiles {
  const RecogGroup& group;
  QString folder;  // where the group's files were dropped from
  // Each file's own folder when the group knows it, else the group's.
  QString source(qsizetype j) const {
    const QString& from = j < group.Folders.size() ? group.Folders[j] : folder;
    return from + group.Files[j];
  }
};

// A group given to an old song. By key, a file that already is one of the song's tracks
// (by its file name) has that track point to the music folder instead of becoming another.
void addToOldSong(SongRecord& song, const GroupFiles& files, bool byKey, DropPlacement& placer) {
  for (qsizetype j = 0; j < files.group.Files.size(); ++j) {
    const QString& name = files.group.Files[j];
    const QString source = files.source(j);
    const QString destination = musicFolderTarget(name);
    if (byKey) {
      auto known = std::find_if(song.Tracks.begin(), song.Tracks.end(), [&](const TrackRecord& t) {
        return sameText(FileNameOf(t.FileName), name);
      });
      if (known != song.Tracks.end()) {
        known->FileName = placer.place(source, destination, ReplaceQuestion::ThreeWay);
        continue;
      }
    }
    if (IsSheetFile(name)) {
      song.CueSheet = placer.place(source, destination, ReplaceQuestion::ThreeWay);
      song.AutoSheet = 1;
    } else {
      const QString path = placer.place(source, destination, ReplaceQuestion::ThreeWay);
      song.Tracks.push_back(newTrack(path, dropTrackDescription(name, song.PartNo)));
    }
  }
}

// A new song's cue sheet and tracks. A song made by title asks its plain question before
// replacing its cue sheet, and its tracks are all "Instrumental".
void fillNewSong(SongRecord& song, const GroupFiles& files, bool fromLookup, DropPlacement& placer) {
  for (qsizetype j = 0; j < files.group.Files.size(); ++j) {
    const QString& name = files.group.Files[j];
    const QString source = files.source(j);
    const QString destination = musicFolderTarget(name);
    if (IsSheetFile(name)) {
      song.CueSheet = placer.place(source, destination,
                                   fromLookup ? ReplaceQuestion::ThreeWay : ReplaceQuestion::YesNo);
      song.AutoSheet = 1;
    } else {
      const QString path = placer.place(source, destination, ReplaceQuestion::ThreeWay);
      song.Tracks.push_back(newTrack(path, fromLookup ? dropTrackDescription(name, song.PartNo)
                                                      : QStringLiteral("Instrumental")));
    }
  }
}

}  // namespace

QString dropTrackDescription(const QString& fileName, const QString& partNo) {
  qint32 keyLength = static_cast<qint32>(partNo.size());
  if (NoSpaces(fileName) && NoUnderscores(fileName)) --keyLength;
  return TrackDescFromName(fileName, keyLength);
}

QString DropPlacement::place(const QString& source, const QString& destination, ReplaceQuestion question) {
  // A file given to several songs is placed for the first; the later ones refer to where
  // that left it, without a question.
  const auto done = m_done.constFind(source);
  if (done != m_done.cend()) return *done;
  const QString path = placeOnce(source, destination, question);
  m_done.insert(source, path);
  return path;
}

bool DropPlacement::replaceAllowed(const QString& destination, ReplaceQuestion question) {
  ImportState& st = importState();
  const QString message =
      QStringLiteral("The file '") + destination + QStringLiteral("' already exists, do you wish to replace it?");
  const QString title = QStringLiteral("Replace File?");
  if (question == ReplaceQuestion::YesNo) {
    PrepareMsgBox();
    return msgBox(message, MsgButtons::YesNo, MsgIcon::None, title) == MsgResult::Yes;
  }
  if (st.gYesToAll) return true;
  // The question window runs the message-box step itself.
  const ImportAnswer answer = importDialogs().Ask(message, title);
  if (answer == ImportAnswer::YesToAll) st.gYesToAll = true;
  return answer == ImportAnswer::Yes || answer == ImportAnswer::YesToAll;
}

QString DropPlacement::failed(const QString& source, const QString& reason) {
  m_failures.append(source + QStringLiteral(" (") + reason + QLatin1Char(')'));
  WriteTrace(QStringLiteral("Drop import: ") + m_failures.last());
  return source;
}

QString DropPlacement::placeOnce(const QString& source, const QString& destination, ReplaceQuestion question) {
  if (destination.isEmpty()) return failed(source, QStringLiteral("not a plain file name"));
  const QFileInfo from(source);
  if (from.absoluteFilePath() == QFileInfo(destination).absoluteFilePath()) return destination;
  if (QFileInfo::exists(destination)) {
    if (!replaceAllowed(destination, question)) return destination;
    if (!QFile::remove(destination)) {
      // The file already there stays and is the one the song refers to.
      failed(source, QStringLiteral("the file in the music folder could not be replaced"));
      return destination;
    }
  }
  if (!from.exists()) return failed(source, QStringLiteral("the file no longer exists"));
  // A read-only file (its owner may not write it), one the user may not change, or one whose
  // folder does not let it go, is copied and stays where it is.
  const bool readOnly = !(from.permissions() & QFileDevice::WriteOwner) || !from.isWritable() ||
                        !QFileInfo(from.absolutePath()).isWritable();
  const bool ok = readOnly ? QFile::copy(source, destination) : QFile::rename(source, destination);
  if (!ok) return failed(source, readOnly ? QStringLiteral("it could not be copied") : QStringLiteral("it could not be moved"));
  return destination;
}

void DropPlacement::tellFailures() const {
  if (m_failures.isEmpty()) return;
  QStringList lines = m_failures.mid(0, kMostFailuresShown);
  if (m_failures.size() > kMostFailuresShown) {
    lines.append(QStringLiteral("... and ") + QString::number(m_failures.size() - kMostFailuresShown) +
                 QStringLiteral(" more."));
  }
  PrepareMsgBox();
  msgBox(QStringLiteral("These files could not be placed in your default music folder; they stay where they are "
                        "and the library refers to them there:") +
             kCrLf + lines.join(kCrLf),
         MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("BRV file drag and drop"));
}

void ImportDropped() {
  ImportState& ist = importState();
  LibraryState& lib = libraryState();
  ist.gYesToAll = false;
  const qint64 lastOld = lib.gLibraryEmpty ? -1 : static_cast<qint64>(lib.gSongs.size()) - 1;

  const qint64 needed = newSongsNeeded(lastOld);
  if (needed > 0 && !libraryHasRoomFor(needed)) {
    importDialogs().progressClose();
    return;
  }

  const bool wasEmpty = lib.gLibraryEmpty;
  qint32 newSongs = 0;
  DropPlacement placer;

  for (size_t g = 0; g < ist.gGroups.size(); ++g) {
    const RecogGroup& group = ist.gGroups[g];
    if (group.Files.isEmpty()) continue;
    const GroupFiles files{group, static_cast<qsizetype>(g) < ist.gDropped.size() ? ist.gDropped[g] : QString()};
    const bool byKey = group.LookupIndex >= 0;
    const QList<qint64> matches = matchingOldSongs(group, lastOld);
    for (const qint64 i : matches) {
      songStore().changeSong(static_cast<qint32>(i),
                             [&](SongRecord& song) { addToOldSong(song, files, byKey, placer); });
    }
    if (!matches.isEmpty()) continue;
    if (byKey) ReadLookupRecord(group.LookupIndex);
    if (!anyAudio(group)) continue;

    SongRecord song;
    if (byKey) {
      song = songFromLookup();
    } else {
      song.Title = TitleFromFileName(group.Files.first());
    }
    fillNewSong(song, files, byKey, placer);
    // Told with the drop's other new songs when the drop ends.
    songStore().addSong(std::move(song));
    ++newSongs;
  }

  importDialogs().progressClose();
  placer.tellFailures();
  if (newSongs == 0) return;

  PrepareMsgBox();
  msgBox(QString::number(newSongs) + QStringLiteral(" titles(s) added to the library."), MsgButtons::Ok,
         MsgIcon::Information, QStringLiteral("Auto-Load Complete"));
  if (wasEmpty) EnableDataControls();
  SaveData(frameState().gDataFile);
}

}  // namespace brv
