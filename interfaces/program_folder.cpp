#include "interfaces/program_folder.h"

#include "interfaces/file_store.h"
#include "interfaces/paths.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace brv {
namespace {

const QString kFolderName = QStringLiteral("Brevanto");
const QString kLibraryName = QStringLiteral("library.kel");

// What an earlier version kept beside the executable: the library with its companions, the
// playlists, settings, downloads and logs. The library file goes last, so that its presence
// in the new folder tells that the move was made.
const QStringList& liveItems() {
  static const QStringList items = {
      QStringLiteral("lastused.kel"), QStringLiteral("eqmark.hsh"),  QStringLiteral("libraryrestore.kel"),
      QStringLiteral("library.1-4"),  QStringLiteral("lib.tmp"),     QStringLiteral("lib-*.kel"),
      QStringLiteral("Playlists"),    QStringLiteral("config"),      QStringLiteral("cuesheets"),
      QStringLiteral("CLab"),         QStringLiteral("lookup.ptr"),  QStringLiteral("lookup.dat"),
      QStringLiteral("trace.log"),    QStringLiteral("errors.log"),  kLibraryName};
  return items;
}

QString samePlace(const QString& folder) { return QFileInfo(folder).canonicalFilePath(); }

// The files of an item, relative to its folder: the item itself, or every file below it.
QStringList filesOf(const QString& folder, const QString& item) {
  const QFileInfo info(QDir(folder).filePath(item));
  if (info.isFile()) return {item};
  QStringList files;
  if (!info.isDir()) return files;
  QDirIterator it(info.filePath(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  const QDir base(folder);
  while (it.hasNext()) files.append(base.relativeFilePath(it.next()));
  return files;
}

// A shipped file's copy is made again at the next start when a power cut takes it away, so
// that its folder need not be flushed; a copy of the caller's own file is.
enum class Source { Shipped, Callers };

bool copyKeepingTime(const QString& from, const QString& to, Source source) {
  QByteArray bytes;
  if (!readWholeFile(from, &bytes)) return false;
  if (!QDir().mkpath(QFileInfo(to).absolutePath())) return false;
  if (!(source == Source::Shipped ? writeWholeCopy(to, bytes) : writeWholeFile(to, bytes))) return false;
  QFile target(to);
  if (target.open(QIODevice::ReadWrite))
    target.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
  return true;
}

enum class Brought { Moved, Copied, Not };

// Moves one file without ever replacing one that is there. A file its folder does not let go
// (a folder the user may not write to) is copied instead; Not leaves it where it was.
Brought bringFile(const QString& from, const QString& to) {
  if (QFileInfo::exists(to)) return Brought::Not;
  if (!QDir().mkpath(QFileInfo(to).absolutePath())) return Brought::Not;
  if (QFile::rename(from, to)) return Brought::Moved;  // copies and removes across file systems
  return copyKeepingTime(from, to, Source::Callers) ? Brought::Copied : Brought::Not;
}

void removeEmptyFolders(const QString& folder) {
  QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  QStringList folders;
  while (it.hasNext()) folders.prepend(it.next());
  for (const QString& f : folders) QDir().rmdir(f);
  QDir().rmdir(folder);
}

void moveEarlierLibrary(const QString& executableFolder, ProgramFolderChoice* choice) {
  const QDir source(executableFolder);
  const QDir target(choice->folder);
  if (!source.exists(kLibraryName) || target.exists(kLibraryName)) return;
  choice->movedFrom = QDir::cleanPath(source.absolutePath());
  for (const QString& pattern : liveItems()) {
    const QStringList items = pattern.contains(QLatin1Char('*'))
                                  ? source.entryList({pattern}, QDir::Files)
                                  : QStringList{pattern};
    for (const QString& item : items) {
      for (const QString& file : filesOf(executableFolder, item)) {
        const Brought brought = bringFile(source.filePath(file), target.filePath(file));
        if (brought == Brought::Copied) choice->copied.append(file);
        if (brought == Brought::Not) choice->notMoved.append(file);
      }
      const QString path = source.filePath(item);
      if (QFileInfo(path).isDir()) removeEmptyFolders(path);
    }
  }
}

QString dataFolder(const QProcessEnvironment& environment) {
  const QString xdg = environment.value(QStringLiteral("XDG_DATA_HOME"));
  // A relative value is not valid and is ignored.
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir(xdg).filePath(kFolderName);
  QString home = environment.value(QStringLiteral("HOME"));
  if (home.isEmpty()) home = QDir::homePath();
  return QDir(home).filePath(QStringLiteral(".local/share/") + kFolderName);
}

}  // namespace

const QStringList& shippedItems() {
  static const QStringList items = {QStringLiteral("default"), QStringLiteral("ReadMeFirst.doc"),
                                    QStringLiteral("tada.wav")};
  return items;
}

void seedShippedItems(const QString& executableFolder, const QString& programFolder) {
  if (samePlace(executableFolder) == samePlace(programFolder)) return;
  const QDir target(programFolder);
  for (const QString& item : shippedItems()) {
    // Shipped names are found without regard to case; the copy takes the name the program uses.
    const QString found = findCaseBlind(executableFolder, item);
    if (!QFileInfo::exists(found)) continue;
    const QString sourceFolder = QFileInfo(found).absolutePath();
    const QString foundName = QFileInfo(found).fileName();
    for (const QString& file : filesOf(sourceFolder, foundName)) {
      const QString from = QDir(sourceFolder).filePath(file);
      const QString to = target.filePath(item + file.mid(foundName.size()));
      const QFileInfo copy(to);
      if (copy.exists() && copy.lastModified() >= QFileInfo(from).lastModified()) continue;
      copyKeepingTime(from, to, Source::Shipped);
    }
  }
}

QString programFolderPath(const QProcessEnvironment& environment) {
  const QString named = environment.value(QStringLiteral("BRV_PROGRAM_FOLDER"));
  return QDir::cleanPath(QDir(named.isEmpty() ? dataFolder(environment) : named).absolutePath());
}

ProgramFolderChoice locateProgramFolder(const QString& executableFolder,
                                        const QProcessEnvironment& environment) {
  ProgramFolderChoice choice;
  const QString named = environment.value(QStringLiteral("BRV_PROGRAM_FOLDER"));
  choice.folder = programFolderPath(environment);
  QDir().mkpath(choice.folder);
  if (named.isEmpty() && samePlace(executableFolder) != samePlace(choice.folder))
    moveEarlierLibrary(executableFolder, &choice);
  seedShippedItems(executableFolder, choice.folder);
  return choice;
}

QString programFolderMoveText(const ProgramFolderChoice& choice) {
  if (choice.movedFrom.isEmpty()) return QString();
  QString text = QStringLiteral("Brevanto now keeps your library, playlists and settings in ") +
                 choice.folder + QStringLiteral(", so that a new version of the program never touches them. ") +
                 (choice.copied.isEmpty() ? QStringLiteral("They have been moved there from ")
                                          : QStringLiteral("They have been brought there from ")) +
                 choice.movedFrom + QStringLiteral(", where an earlier version kept them.");
  if (!choice.copied.isEmpty()) {
    text += QStringLiteral("\r\n\r\nThese could not be taken out of ") + choice.movedFrom +
            QStringLiteral(", so they were copied; what stays there is no longer used:\r\n") +
            choice.copied.join(QStringLiteral("\r\n"));
  }
  if (!choice.notMoved.isEmpty()) {
    text += QStringLiteral("\r\n\r\nThese could not be moved, because the new folder already holds a file "
                           "of that name or the file could not be moved; they stay in ") +
            choice.movedFrom + QStringLiteral(":\r\n") + choice.notMoved.join(QStringLiteral("\r\n"));
  }
  return text;
}

}  // namespace brv
