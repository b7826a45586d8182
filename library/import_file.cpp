#include "library/import_file.h"

#include "frame/error_report.h"
#include "frame/gen_str_cmds.h"
#include "frame/trace_log.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/brv_error.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "interfaces/paths.h"
#include "library/import_dialogs.h"
#include "library/library_state.h"
#include "library/music_folder.h"
#include "library/record_operations.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>
#include <array>
#include <limits>

namespace brv {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kFields = 9;

constexpr std::array<const char*, 4> kSheetSuffixes = {".doc", ".rtf", ".txt", ".pdf"};
struct TrackSuffix {
  const char* suffix;
  const char* description;
};
constexpr std::array<TrackSuffix, 5> kTrackSuffixes = {{
    {"m.mp3", "Instrumental"},
    {"v.mp3", "Called"},
    {"h.mp3", "Inst w/ Harmony"},
    {"a.mp3", "A"},
    {"b.mp3", "B"},
}};

// A usable line and what lies beside the import file for it.
struct PlannedSong {
  SongRecord song;
  qsizetype lineNumber = 0;
};

// The windows repaint this often while a long file is read.
constexpr qint64 kYieldEveryMs = 40;

struct BusyPointer {
  BusyPointer() { importDialogs().setBusyPointer(true); }
  ~BusyPointer() { importDialogs().setBusyPointer(false); }
};

// The progress window over the reading of the lines, with the busy pointer; the windows
// repaint now and then meanwhile.
class ProgressWindow {
 public:
  explicit ProgressWindow(qsizetype lines) {
    ImportDialogs& ui = importDialogs();
    ui.progressLoad();
    ui.progressMax(static_cast<qint32>(std::min<qsizetype>(lines, std::numeric_limits<qint32>::max())));
    ui.progressSay(QStringLiteral("Reading Import File..."));
    ui.progressShow();
    ui.yield();  // the place of the file dialog and the progress window are drawn first
    m_sinceYield.start();
  }
  ~ProgressWindow() { importDialogs().progressClose(); }
  void step() {
    importDialogs().progressTick();
    pause();
  }
  void pause() {
    if (m_sinceYield.elapsed() < kYieldEveryMs) return;
    importDialogs().yield();
    m_sinceYield.restart();
  }

 private:
  BusyPointer m_busy;
  QElapsedTimer m_sinceYield;
};

void tellFilesNotFound() {
  PrepareMsgBox();
  msgBox(QStringLiteral("The song files associated with the import file being read do not exist.") + kCrLf +
             QStringLiteral("Please make sure the .mp3 files and any Cue Sheet documents associated with this "
                            "import file are in the same directory as the import file and try again."),
         MsgButtons::Ok, MsgIcon::None, QStringLiteral("Import Files Not Found"));
}

void tellSkippedLines(const QString& path, const QStringList& skipped) {
  if (skipped.isEmpty()) return;
  PrepareMsgBox();
  msgBox(QStringLiteral("These lines of the import file ") + path +
             QStringLiteral(" could not be read; no song was added for them:") + kCrLf + skipped.join(kCrLf),
         MsgButtons::Ok, MsgIcon::Exclamation);
}

}  // namespace

ImportLine parseImportLine(const QString& line) {
  ImportLine out;
  const QStringList f = line.split(QLatin1Char(':'));
  if (f.size() < kFields) {
    out.problem = QStringLiteral("it has fewer than nine fields");
    return out;
  }
  for (int i = 0; i < kFields; ++i) {
    if (f[i].size() > std::numeric_limits<qint16>::max()) {
      out.problem = QStringLiteral("a field is longer than 32,767 characters");
      return out;
    }
  }
  bool ok = false;
  const qint16 bpm = f[7].toShort(&ok);
  if (!ok) {
    out.problem = QStringLiteral("its BPM is not a whole number from -32768 to 32767");
    return out;
  }
  // The companion files are named after the label and number, in the import file's folder.
  if (f[0].contains(QLatin1Char('/')) || f[0].contains(QLatin1Char('\\'))) {
    out.problem = QStringLiteral("its label and number holds a path separator");
    return out;
  }
  SongRecord& s = out.song;
  s.PartNo = f[0];
  s.Title = ProperCase(f[1]);
  s.ArtistFirst = ProperCase(f[2]);
  s.ArtistLast = ProperCase(f[3]);
  s.SongType = f[4];
  s.Level = f[5];
  s.Occasion = ProperCase(f[6]);
  s.BPM = bpm;
  s.Comments = f[8];
  return out;
}

ImportFolder::ImportFolder(const QString& folder, const std::function<void()>& pause) : m_folder(folder) {
  QDirIterator entries(localPath(folder), QDir::Files | QDir::Hidden);
  for (qint64 n = 1; entries.hasNext(); ++n) {
    const QString name = entries.nextFileInfo().fileName();
    m_exact.insert(name, name);
    // Of names that differ in letter case only, the first in name order answers.
    auto folded = m_folded.find(name.toCaseFolded());
    if (folded == m_folded.end()) {
      m_folded.insert(name.toCaseFolded(), name);
    } else if (name < folded.value()) {
      folded.value() = name;
    }
    if (pause && n % 512 == 0) pause();
  }
}

QString ImportFolder::file(const QString& name) const {
  auto found = m_exact.constFind(name);
  if (found == m_exact.constEnd()) {
    found = m_folded.constFind(name.toCaseFolded());
    if (found == m_folded.constEnd()) return QString();
  }
  return joinPath(m_folder, found.value());
}

ImportCompanions findImportCompanions(const ImportFolder& folder, const QString& partNo) {
  ImportCompanions out;
  const QString base = StripSpaces(partNo);
  if (!isPlainFileName(base + QStringLiteral(".doc"))) return out;
  for (const char* suffix : kSheetSuffixes) {
    out.cueSheet = folder.file(base + QLatin1String(suffix));
    if (!out.cueSheet.isEmpty()) break;
  }
  for (const TrackSuffix& t : kTrackSuffixes) {
    const QString path = folder.file(base + QLatin1String(t.suffix));
    if (path.isEmpty()) continue;
    TrackRecord track;
    track.FileName = path;
    track.Description = QLatin1String(t.description);
    out.tracks.push_back(track);
  }
  return out;
}

void ReadImportFile() {
  const QString path = importDialogs().chooseImportFile();
  if (path.isEmpty()) return;
  ReadImportFileFrom(path);
}

void ReadImportFileFrom(const QString& path) {
  // The windows stay live while a file is read: a second import waits for the first.
  static bool reading = false;
  if (reading || !QFileInfo(path).isFile()) return;
  const QScopedValueRollback<bool> once(reading, true);
  QByteArray bytes;
  if (!readWholeFile(path, &bytes)) {
    PrepareMsgBox();
    msgBox(QStringLiteral("The import file ") + path + QStringLiteral(" could not be read."), MsgButtons::Ok,
           MsgIcon::Exclamation);
    return;
  }
  const QString folder = folderPart(QFileInfo(path).absoluteFilePath());
  if (!fitsAnsi(folder)) {
    // The songs' paths would not survive the library file's code page.
    PrepareMsgBox();
    msgBox(QStringLiteral("The folder ") + folder +
               QStringLiteral(" has characters in its name that the song library cannot store. Please move the "
                              "import file and its songs to another folder and try again."),
           MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }

  // Every line is read and its files looked up before the library changes, so that an
  // import the library has no room for changes nothing.
  const QStringList lines = fromAnsiLines(bytes);
  std::vector<PlannedSong> planned;
  QStringList skipped;
  bool filesMissing = false;
  {
    ProgressWindow progress(lines.size());
    const ImportFolder files(folder, [&progress] { progress.pause(); });
    for (qsizetype n = 0; n < lines.size() && !filesMissing; ++n) {
      progress.step();
      if (lines[n].trimmed().isEmpty()) continue;
      ImportLine line = parseImportLine(lines[n]);
      if (!line.problem.isEmpty()) {
        skipped.append(QStringLiteral("line ") + QString::number(n + 1) + QStringLiteral(": ") + line.problem);
        continue;
      }
      ImportCompanions found = findImportCompanions(files, line.song.PartNo);
      if (found.tracks.empty()) {
        filesMissing = true;
        continue;
      }
      line.song.CueSheet = found.cueSheet;
      line.song.Tracks = std::move(found.tracks);
      planned.push_back({std::move(line.song), n + 1});
    }
  }

  // The songs go in together and the library is refreshed and saved once: a save per song
  // would write the whole library once for every line.
  if (!planned.empty() && libraryHasRoomFor(static_cast<qint64>(planned.size()))) {
    BusyPointer busy;
    bool added = false;
    for (PlannedSong& p : planned) {
      const qint32 index = makeRoomForNewSong();
      if (index < 0) break;
      libraryState().gSongs[static_cast<size_t>(index)] = std::move(p.song);
      WriteTrace(QStringLiteral("Import file: added line ") + QString::number(p.lineNumber));
      added = true;
    }
    if (added) AddSong();
  }
  if (filesMissing) tellFilesNotFound();
  tellSkippedLines(path, skipped);
}

}  // namespace brv
