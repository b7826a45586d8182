#include "library/data_operations.h"

#include "frame/error_context.h"
#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/session_end.h"
#include "frame/trace_log.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/brv_error.h"
#include "interfaces/clock.h"
#include "interfaces/date_text.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "library/last_used_file.h"
#include "library/library_file.h"
#include "library/library_hooks.h"
#include "library/library_preread.h"
#include "library/library_state.h"
#include "library/library_steps.h"
#include "library/song_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <optional>
#include <utility>

#include <sys/stat.h>

namespace brv {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kKeptCrashedSaves = 3;

QString samePathKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

bool isProtected(const QString& file) {
  const QString& kept = libraryState().protectedFile;
  return !kept.isEmpty() && samePathKey(file) == kept;
}

void protect(const QString& file) { libraryState().protectedFile = samePathKey(file); }

// A damaged library file is kept as it is for the whole run: the songs that did not read
// are only in it, and the next start-up copy is made from it.
bool refuseProtected(const QString& file) {
  if (!isProtected(file)) return false;
  WriteTrace(QStringLiteral("SaveData: not written over, it did not read whole: ") + file);
  LibraryState& st = libraryState();
  if (!st.protectedFileToldOnSave) {
    st.protectedFileToldOnSave = true;
    PrepareMsgBox();
    msgBox(QStringLiteral("The library was not saved.") + kCrLf + QStringLiteral("The library file ") +
               file + QStringLiteral(" could not be read whole when it was opened, so it is kept as it is "
                                     "and not written over while Brevanto runs. Changes made to the "
                                     "library in this run are not kept."),
           MsgButtons::Ok, MsgIcon::Exclamation);
  }
  return true;
}

void writeOrFail(const QString& file, const QByteArray& bytes) {
  clearFileFailure();
  if (!libraryState().writeFile(file, bytes)) raiseFileError(BrvError::PathFileAccess, file);
}

// A read-only file goes as well: removing a name needs only the folder's permission, and a
// change of mode would reach every other name of the file.
void removeOrFail(const QString& file) {
  if (!removeFile(file)) raiseFileError(BrvError::PermissionDenied, file);
}

// Steps 1 and 2 of both writers: an old lib.tmp goes, and the previous file is kept aside
// (or deleted, with an empty library). True when the previous file now is lib.tmp too.
//
// lib.tmp is a second name of the previous file, so that the file keeps its own name for the
// whole save: the new file is renamed over it whole, and nothing is written to, or changes the
// mode of, the previous file itself (which may have further names of the caller's). Where the
// file system keeps no second names, lib.tmp is a copy.
bool setPreviousAside(const QString& file) {
  const QString tmp = libraryTempPath();
  removeOrFail(tmp);
  if (!fileExists(file)) return false;
  if (libraryState().gLibraryEmpty) {
    removeOrFail(file);
    return false;
  }
  switch (linkFile(file, tmp)) {
    case LinkResult::Linked: return true;
    case LinkResult::Failed: raiseFileError(BrvError::PathFileAccess, file);
    case LinkResult::Unsupported: break;
  }
  QByteArray bytes;
  if (!readWholeFile(file, &bytes)) raiseFileError(BrvError::PathFileAccess, file);
  if (!writeWholeFileLike(tmp, bytes, file)) raiseFileError(BrvError::PathFileAccess, tmp);
  return true;
}

bool sameBytes(const QString& a, const QString& b) {
  QByteArray first;
  QByteArray second;
  return readWholeFile(a, &first) && readWholeFile(b, &second) && first == second;
}

// A failed write puts the previous file back under its own name. A write that failed left
// the name as it was, so lib.tmp is the same file (or a copy of it) and only goes; should the
// name hold the failed save's file, lib.tmp is renamed back over it.
void putPreviousBack(const QString& file) {
  const QString tmp = libraryTempPath();
  if (!fileExists(tmp)) return;
  // Through a link the file is replaced only whole, so it is as it was.
  if (isSymLink(file) || (fileExists(file) && (sameFile(file, tmp) || sameBytes(file, tmp)))) {
    removeFile(tmp);
    return;
  }
  renameFile(tmp, file);
}

QString saveDiagnostics(const LibraryWriteProgress& p, const QString& version) {
  return QStringLiteral("sc = ") + QString::number(p.song) + kCrLf + QStringLiteral("ubs = ") +
         QString::number(static_cast<qint64>(libraryState().gSongs.size()) - 1) + kCrLf +
         QStringLiteral("tc = ") + QString::number(p.track) + kCrLf + QStringLiteral("bc = ") +
         QString::number(p.eq) + kCrLf + QStringLiteral("ubt = ") + QString::number(p.songTracks) +
         kCrLf + QStringLiteral("saveversion = ") + version + kCrLf + QStringLiteral("byteloc = ") +
         QString::number(p.bytePosition);
}

LibraryReadOptions readOptions() {
  return {libraryState().gEQMarkFound, defaultTrackVolume()};
}

// Reads one version into gSongs; on damage gSongs keeps the songs read whole and the error
// goes on to the caller.
void loadVersion(const QString& file, const QString& version) {
  // The read replaces the library whatever it finds; the old one goes first, so that two
  // libraries are never held at once.
  libraryState().gSongs = {};
  LibraryState::ProvedRead proved = std::exchange(libraryState().startupRead, {});
  if (!proved.stamp.isEmpty() && proved.file == file && proved.version == version && proved.stamp == fileStamp(file)) {
    applyReadOptions(version, readOptions(), proved.songs);
    libraryState().gSongs = std::move(proved.songs);
    return;
  }
  proved = {};
  QByteArray bytes;
  if (!readWholeFile(file, &bytes)) raiseFileError(BrvError::PathFileAccess, file);
  std::vector<SongRecord> songs;
  try {
    readLibraryBytes(bytes, version, readOptions(), songs);
  } catch (const BrvError&) {
    libraryState().gSongs = std::move(songs);
    throw;
  }
  libraryState().gSongs = std::move(songs);
}

void applyLastUsedDates() {
  if (std::optional<LastUsedDates> ahead = takeLastUsedPreread(lastUsedPath(), libraryState().gSongs.size())) {
    for (const QString& skipped : giveLastUsedDates(*ahead, libraryState().gSongs)) WriteTrace(skipped);
    return;
  }
  QByteArray bytes;
  if (pathKind(lastUsedPath()) == PathKind::Missing) return;
  if (!readWholeFile(lastUsedPath(), &bytes)) {
    WriteTrace(QStringLiteral("The last-used dates were not read: ") +
               fileErrorDescription(BrvError::PathFileAccess, lastUsedPath()));
    return;
  }
  for (const QString& skipped : applyLastUsedFile(bytes, libraryState().gSongs)) WriteTrace(skipped);
}

QString readLibraryVersion(const QString& file) {
  WriteTrace(QStringLiteral("CheckDataVersion: ") + file);
  QByteArray head;
  if (!readFileStart(file, 7, &head)) raiseFileError(BrvError::PathFileAccess, file);
  return libraryVersionOf(head);
}

void tellDamaged(const QString& file, const QString& what) {
  const int kept = librarySongCount();
  PrepareMsgBox();
  msgBox(QStringLiteral("An error has occurred while reading the BRV library File") + kCrLf + what +
             kCrLf + kCrLf + QStringLiteral("The library file ") + file +
             QStringLiteral(" could not be read whole. It is kept as it is and is not written over "
                            "while Brevanto runs; changes made to the library in this run are not "
                            "kept. The library shows the %1 songs that could be read.")
                 .arg(kept),
         MsgButtons::Ok, MsgIcon::Exclamation);
}

// Steps 4 to 7 of the read, for a file that exists.
void readExisting(const QString& name, StepContext& context) {
  LibraryState& st = libraryState();
  QString version;
  try {
    version = readLibraryVersion(name);
  } catch (const BrvError& e) {
    WriteTrace(QStringLiteral("ERROR:") + context.describe(e));
    protect(name);
    if (st.gSongs.empty()) st.gLibraryEmpty = true;
    tellDamaged(name, context.describe(e));
    return;
  }
  WriteTrace(QStringLiteral("Version=") + version);
  if (!isKnownLibraryVersion(version)) {
    protect(name);
    if (st.gSongs.empty()) st.gLibraryEmpty = true;
    PrepareMsgBox();
    msgBox(QStringLiteral("The library file ") + name + QStringLiteral(" has the version \"") + version +
               QStringLiteral("\", which this version of Brevanto cannot read. It is kept as it is "
                              "and is not written over while Brevanto runs."),
           MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  try {
    loadVersion(name, version);
  } catch (const BrvError& e) {
    if (version == kLibraryVersion) {
      WriteTrace(QStringLiteral("LoadData_1_5 failed:") + e.description);
    } else {
      WriteTrace(QStringLiteral("ERROR:") + context.describe(e));
    }
    protect(name);
    st.gLibraryEmpty = st.gSongs.empty();
    tellDamaged(name, context.describe(e));
    return;
  }
  st.gLibraryEmpty = false;
  if (version == kLibraryVersion) {
    applyLastUsedDates();
    return;
  }
  // The nested read after a failed upgrade copy reads only; the read it runs inside goes
  // on with the upgrade.
  if (st.rereadAfterFailedCopy) return;
  SaveDate_1_4(upgradeCopyPath(name));
  context.set(QStringLiteral("Error Saving data file to latest format"));
  SaveDate_1_5(name);
}

// A library file is copied at start-up only when every song of it reads; the songs, as
// stored, are kept for the read that follows. A read made ahead of the same bytes stands for
// the parse.
bool readsWhole(const QString& file, const QByteArray& stamp, const QByteArray& bytes, QString* why,
                std::optional<LibraryPreread> ahead = {}) {
  if (ahead) {
    if (!ahead->whole) {
      *why = ahead->why;
      return false;
    }
    libraryState().startupRead = {file, stamp, ahead->version, std::move(ahead->songs)};
    return true;
  }
  LibraryState::ProvedRead read{file, stamp, libraryVersionOf(bytes), {}};
  if (!isKnownLibraryVersion(read.version)) {
    *why = QStringLiteral("unknown version ") + read.version;
    return false;
  }
  try {
    readLibraryBytes(bytes, read.version, LibraryReadOptions{}, read.songs);
  } catch (const BrvError& e) {
    *why = e.description;
    return false;
  }
  libraryState().startupRead = std::move(read);
  return true;
}

bool isWholeLibrary(const QByteArray& bytes) {
  const QString version = libraryVersionOf(bytes);
  if (!isKnownLibraryVersion(version)) return false;
  try {
    std::vector<SongRecord> songs;
    readLibraryBytes(bytes, version, LibraryReadOptions{}, songs);
    return true;
  } catch (const BrvError&) {
    return false;
  }
}

// The copies of crashed saves: "lib-" + date + "-" + time (+ "-" + n) + ".kel" in P.
const QRegularExpression& keptCopyName() {
  static const QRegularExpression name(QStringLiteral("^lib-(\\d{8}-\\d{6})(?:-(\\d{1,6}))?\\.kel$"));
  return name;
}

QString freeKeptCopyPath() {
  const QString stamp = clock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString kept = frameState().path(QStringLiteral("\\lib-") + stamp + QStringLiteral(".kel"));
  for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n) {
    kept = frameState().path(QStringLiteral("\\lib-") + stamp + QLatin1Char('-') + QString::number(n) +
                             QStringLiteral(".kel"));
  }
  return kept;
}

// Only the newest kept copies stay, so that repeated crashes cannot fill the disk.
void pruneKeptCopies() {
  struct Copy {
    QString stamp;
    int n;
    QString path;
  };
  std::vector<Copy> copies;
  const QDir folder(QFileInfo(libraryTempPath()).absolutePath());
  for (const QString& name : folder.entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden)) {
    const QRegularExpressionMatch m = keptCopyName().match(name);
    if (!m.hasMatch()) continue;
    copies.push_back({m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(), folder.filePath(name)});
  }
  if (copies.size() <= static_cast<size_t>(kKeptCrashedSaves)) return;
  std::sort(copies.begin(), copies.end(),
            [](const Copy& a, const Copy& b) { return a.stamp != b.stamp ? a.stamp > b.stamp : a.n > b.n; });
  for (size_t i = kKeptCrashedSaves; i < copies.size(); ++i) {
    if (removeFile(copies[i].path)) {
      WriteTrace(QStringLiteral("Removed the older copy of a crashed save ") + copies[i].path);
    }
  }
}

// Keeps a file a crashed save left as the next copy of crashed saves; empty when it cannot.
QString keepAsCopy(const QString& from) {
  const QString kept = freeKeptCopyPath();
  if (!renameFile(from, kept)) {
    WriteTrace(QStringLiteral("Could not keep ") + from + QStringLiteral(" as ") + kept);
    return QString();
  }
  return kept;
}

// A kept copy stands in for a missing library file; the words that tell the caller so, or
// empty when the library file is there (or cannot be put back).
QString standInForMissing(const QString& file, const QString& kept) {
  if (fileExists(file)) return QString();
  QByteArray bytes;
  if (!readWholeFile(kept, &bytes) || !writeWholeFileLike(file, bytes, kept)) return QString();
  return kCrLf + QStringLiteral("It has been put back as ") + file + QStringLiteral(", which was missing.");
}

void tellKept(const QString& text) {
  WriteTrace(text);
  PrepareMsgBox();
  msgBox(text, MsgButtons::Ok, MsgIcon::Information);
}

// The temporary files of library saves that a crash cut short, in the folder of the file the
// library name leads to. One that holds a whole library other than the library file is that
// save's library: it is kept as a copy and the caller told, and the library file, which goes
// with the last-used dates in lastused.kel, stays. Any other one goes.
void clearUnfinishedLibraryWrites(const QString& file) {
  const QString canonical = QFileInfo(file).canonicalFilePath();
  const QFileInfo real(canonical.isEmpty() ? file : canonical);
  for (const QString& temp : unfinishedWrites(real.absolutePath())) {
    if (unfinishedWriteTarget(temp) != real.absoluteFilePath()) continue;
    QByteArray bytes;
    QByteArray library;
    const bool whole = readWholeFile(temp, &bytes) && isWholeLibrary(bytes);
    if (whole && !(readWholeFile(file, &library) && library == bytes)) {
      const QString kept = keepAsCopy(temp);
      if (kept.isEmpty()) continue;
      QString standIn = standInForMissing(file, kept);
      if (standIn.isEmpty() && fileExists(file)) {
        standIn = kCrLf + file + QStringLiteral(" is the library as it was before that save.");
      }
      tellKept(QStringLiteral("A save of the library did not finish the last time Brevanto ran. The library "
                              "that save had written is kept as ") +
               kept + QLatin1Char('.') + standIn);
      continue;
    }
    if (removeFile(temp)) WriteTrace(QStringLiteral("Removed the unfinished save ") + temp);
  }
}

// Why a lib.tmp found at start-up may go: it is never newer than the library file, since a
// save renames only a whole, flushed file over that. Empty when it must stay.
QString whyLibTmpMayGo(const QString& file, const QString& tmp) {
  if (!fileExists(file)) return QString();
  if (sameFile(file, tmp)) return QStringLiteral("the library file under a second name");
  QByteArray library;
  QByteArray previous;
  if (!readWholeFile(file, &library) || !readWholeFile(tmp, &previous)) return QString();
  if (library == previous) return QStringLiteral("a copy of the library file");
  if (isWholeLibrary(library)) return QStringLiteral("the library before a save that had put its own in place");
  return QString();
}

// A lib.tmp found at start-up is the previous library of a save that did not finish. It goes
// when the library file is the same file, a copy of it, or a whole library; otherwise (no
// library file, or one that does not read whole) it is kept as a copy, and put back when the
// library file is missing.
void keepCrashedSave(const QString& file) {
  clearUnfinishedLibraryWrites(file);
  const QString tmp = libraryTempPath();
  if (fileExists(tmp)) {
    if (const QString why = whyLibTmpMayGo(file, tmp); !why.isEmpty()) {
      if (removeFile(tmp)) WriteTrace(QStringLiteral("Removed ") + tmp + QStringLiteral(": ") + why);
    } else if (const QString kept = keepAsCopy(tmp); !kept.isEmpty()) {
      tellKept(QStringLiteral("A save of the library did not finish the last time Brevanto ran. "
                              "The library kept aside during that save is now ") +
               kept + QLatin1Char('.') + standInForMissing(file, kept));
    }
  }
  pruneKeptCopies();
}

}  // namespace

QString libraryTempPath() { return frameState().path(QStringLiteral("\\lib.tmp")); }
QString lastUsedPath() { return frameState().path(QStringLiteral("\\lastused.kel")); }
QString libraryRestorePath() { return frameState().path(QStringLiteral("\\libraryrestore.kel")); }
QString eqMarkPath() { return frameState().path(QStringLiteral("\\eqmark.hsh")); }
QString upgradeCopyPath(const QString& libraryFile) {
  return libraryFile.left(libraryFile.size() - 4) + QStringLiteral(".1-4");
}

void DataFileRead(const QString& file) {
  StepContext context;
  LibraryState& st = libraryState();
  try {
    context.set(QStringLiteral("Error setting default datafile name | DataOperations_DataFileRead| "));
    QString name = file.trimmed();
    if (name.isEmpty()) name = frameState().gDataFile;
    context.set(QStringLiteral("Error Checking Version| DataOperations_DataFileRead| "));
    if (pathKind(name) == PathKind::Missing) {
      st.gLibraryEmpty = true;
    } else {
      readExisting(name, context);
    }
    context.set(QStringLiteral("Error adjusting data controls | DataOperations_DataFileRead |"));
    if (st.gLibraryEmpty) {
      DisableDataControls();
    } else {
      EnableDataControls();
    }
    // What shows the songs fills again from the notice; a read nested in this one (after a
    // failed upgrade copy) is told by this one.
    if (!st.rereadAfterFailedCopy) songStore().tellReplaced();
  } catch (const BrvError& e) {
    reportFailure(QStringLiteral("An error has occurred while reading the BRV library File"), context.describe(e));
    libraryView().unloadMainWindow();
  }
}

QString CheckDataVersion(const QString& file) {
  StepContext context;
  try {
    context.set(QStringLiteral("Error Opening datafile to read version| DataOperations_CheckDataVersion| "));
    return readLibraryVersion(file);
  } catch (const BrvError& e) {
    PrepareMsgBox();
    msgBox(context.describe(e));
    libraryView().unloadMainWindow();
    return QString();
  }
}

bool LoadData_1_0(const QString& file) {
  loadVersion(file, QStringLiteral("v.1.0"));
  return true;
}

bool LoadData_1_1(const QString& file) {
  loadVersion(file, QStringLiteral("v.1.1"));
  return true;
}

bool LoadData_1_2(const QString& file) {
  loadVersion(file, QStringLiteral("v.1.2"));
  return true;
}

bool LoadData_1_3(const QString& file) {
  loadVersion(file, QStringLiteral("v.1.3"));
  return true;
}

bool LoadData_1_4(const QString& file) {
  loadVersion(file, QStringLiteral("v.1.4"));
  return true;
}


bool LoadData_1_5(const QString& file) {
  try {
    loadVersion(file, kLibraryVersion);
  } catch (const BrvError& e) {
    WriteTrace(QStringLiteral("LoadData_1_5 failed:") + e.description);
    return false;
  }
  applyLastUsedDates();
  return true;
}

void EnableDataControls() {
  try {
    libraryView().setLibraryItemsEnabled(true);
  } catch (const BrvError& e) {
    WriteTrace(QStringLiteral("ERROR: EnableDataControls") + e.description + QLatin1Char('(') +
               QString::number(e.number) + QLatin1Char(')'));
  }
}

void DisableDataControls() { libraryView().setLibraryItemsEnabled(false); }

void SaveData(const QString& file) { SaveDate_1_5(file); }

void SaveDate_1_5(const QString& file) {
  LibraryState& st = libraryState();
  if (refuseProtected(file)) return;
  // A forced end at the session's end waits for the save, but not for the report of a failed
  // one: the previous file is back by then, and the report waits for a user who has gone.
  std::optional<SessionEndHold> hold(std::in_place);
  LibraryWriteProgress progress;
  QString version;
  bool previousAside = false;
  try {
    // The new file is built before anything is moved, so that a value that does not fit
    // leaves every file as it was.
    QByteArray bytes;
    QByteArray lastUsed;
    if (!st.gLibraryEmpty) {
      version = kLibraryVersion;
      bytes = writeLibraryBytes(st.gSongs, kLibraryVersion, &progress);
      lastUsed = lastUsedFileBytes(st.gSongs);
      version.clear();
    }
    previousAside = setPreviousAside(file);
    WriteTrace(QStringLiteral("SaveData15:") + file);
    if (st.gLibraryEmpty) return;
    version = kLibraryVersion;
    writeOrFail(file, bytes);
    previousAside = false;
    removeOrFail(libraryTempPath());
    if (lastUsedFileWritable()) writeOrFail(lastUsedPath(), lastUsed);
    libraryView().setSongCountLabels(
        QStringLiteral("Total Songs In Library: ") + QString::number(st.gSongs.size()),
        QStringLiteral("Total Songs Shown (after Filtering): ") + QString::number(libraryView().shownCount()));
  } catch (const BrvError& e) {
    if (previousAside) putPreviousBack(file);
    hold.reset();
    reportFatal(e.number, e.description, e.source, QStringLiteral("DataOperations.SaveDate_1_5"),
                saveDiagnostics(progress, version));
  }
}

void SaveDate_1_4(const QString& file) {
  LibraryState& st = libraryState();
  if (refuseProtected(file)) return;
  QByteArray bytes;
  try {
    if (!st.gLibraryEmpty) bytes = writeLibraryBytes(st.gSongs, kCopyVersion);
  } catch (const BrvError& e) {
    // Nothing was moved yet: the previous copy stays as it is.
    WriteTrace(QStringLiteral("SaveDate_1_4 failed:") + e.description);
    return;
  }
  const SessionEndHold hold;
  const bool previousAside = setPreviousAside(file);  // a failure here reaches the read
  if (st.gLibraryEmpty) return;
  try {
    writeOrFail(file, bytes);
    removeOrFail(libraryTempPath());
  } catch (const BrvError& e) {
    WriteTrace(QStringLiteral("SaveDate_1_4 failed:") + e.description);
    if (!previousAside || !QFileInfo::exists(libraryTempPath())) return;
    PrepareMsgBox();
    msgBox(QStringLiteral("Error saving data! BRV will revert to the previously saved library."));
    putPreviousBack(file);
    if (st.rereadAfterFailedCopy) return;
    st.rereadAfterFailedCopy = true;
    DataFileRead(frameState().gDataFile);
    st.rereadAfterFailedCopy = false;
  }
}

void AutoBackup(const QString& file) {
  keepCrashedSave(file);
  // Taken (and waited for) even when it will not serve, so that nothing is read on behind.
  std::optional<LibraryPreread> ahead = takeLibraryPreread(file);
  if (!fileExists(file)) return;
  QByteArray bytes;
  QString why;
  const QByteArray stamp = fileStamp(file);
  if (ahead && ahead->stamp == stamp) {
    bytes = std::move(ahead->bytes);
  } else {
    ahead.reset();
    if (!readWholeFile(file, &bytes)) {
      WriteTrace(QStringLiteral("Auto Backup Failed"));
      raiseFileError(BrvError::PathFileAccess, file);
    }
  }
  // How the start-up copy compared with the bytes read ahead, while it is unchanged.
  const std::optional<bool> held = ahead ? prereadRestoreHolds(*ahead, libraryRestorePath()) : std::nullopt;
  libraryState().startupRead = {};
  if (!readsWhole(file, stamp, bytes, &why, std::move(ahead))) {
    WriteTrace(QStringLiteral("Auto Backup skipped, ") + file + QStringLiteral(" does not read whole: ") + why);
    return;
  }
  // A copy that already holds the library is kept: an unchanged library of thousands of songs
  // is not written and flushed to disk again at every start.
  if (held ? *held : fileHoldsLike(libraryRestorePath(), bytes, file)) return;
  clearFileFailure();
  if (!writeWholeFileLike(libraryRestorePath(), bytes, file)) {
    WriteTrace(QStringLiteral("Auto Backup Failed"));
    raiseFileError(BrvError::PathFileAccess, libraryRestorePath());
  }
}

void recordEqMark() { libraryState().gEQMarkFound = fileExists(eqMarkPath()); }

void createEqMarkIfMissing() {
  if (libraryState().gEQMarkFound) return;
  clearFileFailure();
  if (!libraryState().writeFile(eqMarkPath(), toAnsiLines({formatDateTime(clock().now())}))) {
    WriteTrace(QStringLiteral("The equalizer marker was not written: ") +
               fileErrorDescription(BrvError::PathFileAccess, eqMarkPath()));
  }
}

}  // namespace brv
