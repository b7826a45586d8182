#include "library/drop_recognition.h"

#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/gen_str_cmds.h"
#include "frame/trace_log.h"
#include "interfaces/brv_error.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/message_box.h"
#include "interfaces/paths.h"
#include "library/data_lookup.h"
#include "library/drop_import.h"
#include "library/import_dialogs.h"
#include "library/import_state.h"
#include "library/library_state.h"
#include "library/music_folder.h"
#include "library/song_store.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <array>

namespace brv {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kErrorTitle = QStringLiteral("BRV Erorr");

struct Suffix {
  const char* suffix;
  const char* description;
};
constexpr std::array<Suffix, 9> TrackVersionSuffix = {{
    {"v", "Called"},
    {"m", "Instrumental"},
    {"h", "w/ Harmony"},
    {"hd", "Hoedown"},
    {"lp", "Long-Play"},
    {"lk", "Instrumental Low Key"},
    {"hk", "Instrumental High Key"},
    {"a", "A"},
    {"b", "B"},
}};

// Clears the running mark however the drop ends.
class DropRun {
 public:
  DropRun() { importState().dropRunning = true; }
  ~DropRun() { importState().dropRunning = false; }
  DropRun(const DropRun&) = delete;
  DropRun& operator=(const DropRun&) = delete;
};

void refuse(const QString& text) {
  PrepareMsgBox();
  msgBox(text, MsgButtons::Ok, MsgIcon::None, kErrorTitle);
}

// Checks every dropped file; the accepted ones, sorted by name letter case aside.
QStringList acceptedFiles(const QStringList& paths) {
  QStringList accepted;
  for (const QString& f : paths) {
    if (isInMusicFolder(f)) {
      refuse(f + QStringLiteral(" is already in your default music folder. You must first move this file out of "
                                "your Default Music Folder (") +
             musicFolderPath() +
             QStringLiteral(") onto to your desktop or into another folder, before you can drag it in to the "
                            "song library."));
    } else if ((!IsSheetFile(f) && !IsAudioFile(f)) || !QFileInfo(f).isFile()) {
      // A folder whose name merely ends like a music file is no music file either.
      refuse(f + QStringLiteral(" does not appear to be a valid music or sheet file.  It will not be imported."));
    } else if (!fitsAnsi(fileNamePart(f))) {
      // The library file keeps its paths in the Windows code page; such a name would come
      // back as another file's.
      refuse(f + QStringLiteral(" has characters in its name that the song library cannot store.  Please rename "
                                "it and drag it in again."));
    } else {
      accepted.append(f);
    }
  }
  accepted.removeDuplicates();
  std::stable_sort(accepted.begin(), accepted.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return accepted;
}

bool confirmMove(qsizetype count) {
  QString text = QStringLiteral("You have dragged ") + QString::number(count) +
                 QStringLiteral(" files into your song library.  These files will be moved to your default music "
                                "directory (") +
                 musicFolderPath() + QStringLiteral(").") + kCrLf;
  if (count > kLargeDrop) {
    text += QStringLiteral("You are dragging a large number of files.  This operation may take a few minutes "
                           "depending on the speed of your computer and the size of your files.") +
            kCrLf + kCrLf;
  }
  text += QStringLiteral("Do You Wish to proceed?");
  PrepareMsgBox();
  return msgBox(text, MsgButtons::YesNo, MsgIcon::None, QStringLiteral("BRV file drag and drop")) == MsgResult::Yes;
}

void addToGroup(qint32 g, const QString& path, qint32 lookupIndex) {
  ImportState& st = importState();
  RecogGroup& group = st.gGroups[static_cast<size_t>(g)];
  group.Files.append(fileNamePart(path));
  group.Folders.append(folderPart(path));
  group.LookupIndex = lookupIndex;
  st.gDropped[g] = folderPart(path);
  ++st.gRecogCount;
}

qint32 appendGroup(const QString& key) {
  ImportState& st = importState();
  st.gGroups.push_back(RecogGroup{-1, key, {}, {}});
  st.gDropped.append(QString());
  return static_cast<qint32>(st.gGroups.size() - 1);
}

// The lookup entry a file's name leads to: the whole stem, and for an audio file the stem
// losing one last character after another.
qint32 lookupEntryFor(const QString& name) {
  if (!libraryState().gLookupLoaded) return -1;
  QString candidate = TrimFileExt(name);
  const bool shortens = !IsSheetFile(name);
  while (!candidate.isEmpty()) {
    const qint32 found = FindLookupKey(candidate, 0);
    if (found >= 0 || !shortens) return found;
    candidate.chop(1);
    importDialogs().yield();
  }
  return -1;
}

void recognise(const QString& path) {
  ImportState& st = importState();
  const QString name = fileNamePart(path);
  const qint32 entry = lookupEntryFor(name);
  if (entry >= 0) {
    const QString key = libraryState().gLookupIndex[static_cast<size_t>(entry)].Key;
    qint32 g = FindGroup(key);
    if (g < 0) g = appendGroup(key);
    addToGroup(g, path, entry);
    return;
  }
  const QString stem = TrimFileExt(name);
  qint32 g = -1;
  for (size_t i = 0; i < st.gGroups.size() && g < 0; ++i) {
    const RecogGroup& group = st.gGroups[i];
    if (group.LookupIndex == -1 && !group.Files.isEmpty() &&
        TrimFileExt(group.Files.first()).compare(stem, Qt::CaseInsensitive) == 0) {
      g = static_cast<qint32>(i);
    }
  }
  if (g < 0) g = appendGroup(QString());
  addToGroup(g, path, -1);
}

// Without lookup: each dropped cue sheet goes to the first song whose title is its name.
void attachSheetsByTitle(const QStringList& accepted) {
  const LibraryState& lib = libraryState();
  if (lib.gLibraryEmpty) return;
  DropPlacement placer;
  for (const QString& path : accepted) {
    if (!IsSheetFile(path)) continue;
    const QString name = fileNamePart(path);
    const QString stem = TrimFileExt(name);
    if (stem.isEmpty()) continue;
    auto song = std::find_if(lib.gSongs.begin(), lib.gSongs.end(), [&](const SongRecord& s) {
      return s.Title.compare(stem, Qt::CaseInsensitive) == 0;
    });
    if (song == lib.gSongs.end()) continue;
    // A sheet of that name already in the music folder is replaced only when the user says so.
    const QString placed = placer.place(path, musicFolderTarget(name), ReplaceQuestion::YesNo);
    songStore().changeSong(static_cast<qint32>(song - lib.gSongs.begin()),
                           [&placed](SongRecord& record) { record.CueSheet = placed; });
  }
  placer.tellFailures();
}

void dropFiles(const QStringList& paths) {
  ImportState& st = importState();
  if (st.dropRunning) {
    // Its groups and its progress window belong to the drop being imported.
    PrepareMsgBox();
    msgBox(QStringLiteral("Please wait until the files dropped before have been imported."));
    return;
  }
  const DropRun running;
  LoadMusicFolder();
  st.gRecogCount = 0;
  if (!CheckMusicFolder()) return;
  SaveMusicFolder();
  if (paths.size() > kMaxDroppedFiles) {
    PrepareMsgBox();
    msgBox(QStringLiteral("You have dragged ") + QString::number(paths.size()) +
               QStringLiteral(" files; at most 32,767 files can be dragged into the song library at once. "
                              "Nothing was imported."),
           MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("BRV file drag and drop"));
    return;
  }
  const QStringList accepted = acceptedFiles(paths);
  if (accepted.isEmpty()) return;
  if (!confirmMove(accepted.size())) return;

  if (importState().gLookupOnDrop) {
    if (!RecogniseDropped(accepted)) return;
    ImportDropped();
  } else {
    st.gGroups.clear();
    st.gDropped.clear();
    for (const QString& path : accepted) {
      if (!IsAudioFile(path)) continue;
      addToGroup(appendGroup(QString()), path, -1);
    }
    ImportDropped();
    attachSheetsByTitle(accepted);
  }
  importDialogs().setBusyPointer(false);
  // The drop is told once: its new songs, or else that the songs it gave files to changed,
  // so that the grid fills again and shows the current song's tracks and sheet.
  if (!songStore().tellAdded()) songStore().tellChanged();
}

}  // namespace

QStringList droppedFilePaths(const QMimeData& data) {
  QStringList paths;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  return paths;
}

qint32 FindGroup(const QString& key) {
  const auto& groups = importState().gGroups;
  for (size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].Key.compare(key, Qt::CaseInsensitive) == 0) return static_cast<qint32>(i);
  }
  return -1;
}

QString TrackDescFromName(const QString& fileName, qint32 keyLength) {
  const QString instrumental = QStringLiteral("Instrumental");
  const QString rest = keyLength > 0 ? fileName.mid(keyLength) : fileName;
  if (rest.size() < 4) return instrumental;
  if (rest.startsWith(QLatin1Char('.')) || rest.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0) {
    return instrumental;
  }
  const QString suffix = TrimFileExt(rest);
  for (const Suffix& s : TrackVersionSuffix) {
    if (suffix.compare(QLatin1String(s.suffix), Qt::CaseInsensitive) == 0) return QLatin1String(s.description);
  }
  return instrumental;
}

QString TitleFromFileName(const QString& name) {
  QString stem;
  const qsizetype n = name.size();
  if (n >= 4 && name.at(n - 4) == QLatin1Char('.')) {
    stem = name.left(n - 4);
  } else if (n >= 5 && name.at(n - 5) == QLatin1Char('.')) {
    stem = name.left(n - 5);
  }
  stem.replace(QLatin1Char('.'), QLatin1Char(' '));
  stem.replace(QLatin1Char('_'), QLatin1Char(' '));
  return stem;
}

bool RecogniseDropped(const QStringList& files) {
  ImportState& st = importState();
  ImportDialogs& ui = importDialogs();
  st.gGroups.clear();
  st.gDropped.clear();
  st.gRecogCount = 0;
  if (!libraryState().gLookupLoaded) {
    PrepareMsgBox();
    ui.setBusyPointer(true);
    ui.loadLookupIndex();
  }
  ui.progressLoad();
  ui.progressMax(static_cast<qint32>(2 * files.size()));
  ui.progressSay(QStringLiteral("Recognizing Files..."));
  ui.progressShow();
  // The second pass finds every file done and only brings the bar to its end.
  for (int pass = 0; pass < 2; ++pass) {
    for (const QString& path : files) {
      if (pass == 0) recognise(path);
      ui.progressTick();
      ui.yield();
    }
  }
  if (st.gRecogCount > 0) return true;
  ui.setBusyPointer(false);
  ui.progressClose();
  return false;
}

void DropFiles(const QStringList& paths) {
  try {
    dropFiles(paths);
  } catch (const BrvError& e) {
    // What was placed so far stays; the library keeps it in memory until the next save.
    importDialogs().progressClose();
    importDialogs().setBusyPointer(false);
    WriteTrace(QStringLiteral("ERROR: DropFiles: ") + e.description);
    PrepareMsgBox();
    msgBox(QStringLiteral("An error has occurred while importing the dropped files: ") + e.description +
               QStringLiteral("(") + QString::number(e.number) + QStringLiteral(")"),
           MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("BRV file drag and drop"));
    // The songs added before the failure are told; a failed step may also have left a song
    // half given its files, untold, so what shows the songs fills again either way.
    if (!songStore().tellAdded()) songStore().tellChanged();
  }
}

}  // namespace brv
