/*
 * Keeps the music folder in importState().gMusicFolder in step with a small settings file, and
 * answers questions about names and paths that concern that folder. EnsureMusicFolder runs the
 * full sequence: load the stored folder, check that it exists on disk, then store it. Loading and
 * checking can both lead to PickMusicFolder, which reads the settings file again before it shows
 * its dialog. gMusicFolder holds the path as it was stored or picked, and musicFolderPath turns it
 * into a local path at the moment of use.
 */
#include "library/music_folder.h"

#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/trace_log.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/byte_io.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "interfaces/paths.h"
#include "library/import_dialogs.h"
#include "library/import_state.h"

#include <QDir>
#include <QFile>

#include <array>

namespace brv {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

constexpr std::array kAudioEndings = {".wav", ".mp3", ".ogg", ".wma", ".mid", ".voc"};
// "docx" and "html" stand without a dot because endsInOneOf compares exactly four characters; a
// five-character ending such as ".docx" could never match.
constexpr std::array kSheetEndings = {".htm", "docx", "html", ".txt", ".rtf", ".doc", ".xls", ".pdf", ".wps"};

template <size_t N>
bool endsInOneOf(const QString& name, const std::array<const char*, N>& endings) {
  if (name.size() < 4) return false;
  // "Song.DOCX" gives "DOCX", which matches "docx" with case ignored. A name under four characters
  // was turned away above, since right(4) would return it whole.
  const QString last = name.right(4);
  for (const char* ending : endings) {
    if (last.compare(QLatin1String(ending), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Step 1 of the load: the folder stored in import.cfg. A damaged file is reported and
// leaves no folder, so the check that follows asks for one.
void readStoredFolder() {
  ImportState& st = importState();
  const QString& path = frameState().gImportFile;
  QByteArray bytes;
  QString folder;
  const bool read = readWholeFile(path, &bytes);
  // The local folder is filled only when both steps succeed, so a half-read file never reaches
  // gMusicFolder.
  if (read && readMusicFolderBytes(bytes, &folder)) {
    st.gMusicFolder = folder;
    return;
  }
  st.gMusicFolder.clear();
  // A file that could not be opened says why; one that was read is damaged inside.
  const QString why = read ? QString() : QStringLiteral("\r\n") + fileErrorDescription(BrvError::PathFileAccess, path);
  WriteTrace(QStringLiteral("import.cfg could not be read: ") + path + why);
  PrepareMsgBox();
  msgBox(QStringLiteral("The settings file ") + path +
             QStringLiteral(" is damaged and could not be read. Please choose your default music folder again.") + why,
         MsgButtons::Ok, MsgIcon::Exclamation);
}

}  // namespace

// The layout is five bytes of version text, a 32-bit length and then the folder in the ANSI code
// page. The length counts encoded bytes, not characters: "C:\MP3\" gives length 7 and 16 bytes in
// all. readMusicFolderBytes depends on this layout.
QByteArray musicFolderFileBytes(const QString& folder) {
  const QByteArray text = toAnsi(folder);
  ByteWriter w;
  w.fixedText(QStringLiteral("v.1.0"), 5).i32(text.size()).bytes(text);
  return w.data();
}

bool readMusicFolderBytes(const QByteArray& bytes, QString* folder) {
  ByteReader r(bytes);
  // Positions count from 1, so the length field after the five version bytes begins at 6.
  r.seekPosition(6);
  const qint32 length = r.i32();
  // The length is checked before it is used: a file cut short, a negative length or one beyond the
  // bytes left is refused, and *folder stays untouched. Length 0 is valid and gives an empty
  // folder.
  if (r.wentPastEnd() || length < 0 || length > r.remaining()) return false;
  *folder = fromAnsi(r.bytes(length));
  return true;
}

void SaveMusicFolder() {
  const QString& path = frameState().gImportFile;
  // The file is replaced whole, a read-only one too.
  if (fileExists(path)) QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
  // A failed write leaves gMusicFolder as it is, so the folder still serves for the rest of this
  // run.
  if (writeWholeFile(path, musicFolderFileBytes(importState().gMusicFolder))) return;
  const QString why = fileErrorDescription(BrvError::PathFileAccess, path);
  WriteTrace(QStringLiteral("import.cfg could not be written: ") + why);
  PrepareMsgBox();
  msgBox(QStringLiteral("Your default music folder could not be stored in ") + path +
             QStringLiteral(". You will be asked for it again next time.") + QStringLiteral("\r\n") + why,
         MsgButtons::Ok, MsgIcon::Exclamation);
}

void LoadMusicFolder() {
  ImportState& st = importState();
  // Anything under the name is the stored folder's file; what cannot be read is told.
  if (pathKind(frameState().gImportFile) != PathKind::Missing) {
    readStoredFolder();
  } else {
    PrepareMsgBox();
    const MsgResult answer = msgBox(QStringLiteral("Do you wish to use ") + localPath(kDefaultMusicFolder) +
                                        QStringLiteral(" as your default music folder?"),
                                    MsgButtons::YesNo, MsgIcon::None,
                                    QStringLiteral("Accept Default Music Directory?"));
    if (answer == MsgResult::Yes) {
      // The stored form goes into gMusicFolder, while mkpath below needs the local form from
      // musicFolderPath.
      st.gMusicFolder = kDefaultMusicFolder;
      const QString folder = musicFolderPath();
      if (!QDir().mkpath(folder)) {
        // The check that follows says the folder is missing and offers the picker.
        WriteTrace(QStringLiteral("The music folder could not be created: ") + folder);
      }
    } else {
      st.gMusicFolder.clear();
      // The result is not needed here: after a cancelled pick gMusicFolder stays empty, and
      // CheckMusicFolder catches that.
      PickMusicFolder();
    }
  }
  SaveMusicFolder();
}

bool PickMusicFolder() {
  ImportState& st = importState();
  // CheckMusicFolder clears gMusicFolder before it calls this, so the stored folder is read again.
  // The dialog then gets it as its preset, and after a cancelled pick the save below writes the
  // same folder back instead of an empty one.
  if (fileExists(frameState().gImportFile)) readStoredFolder();
  const QString preset = localPath(st.gMusicFolder.isEmpty() ? kDefaultMusicFolder : st.gMusicFolder);
  PrepareMsgBox();
  const QString picked = importDialogs().pickFolder(preset);
  bool ok = !picked.isEmpty();
  if (ok && !fitsAnsi(picked)) {
    // import.cfg and the library keep paths in the Windows code page.
    PrepareMsgBox();
    msgBox(QStringLiteral("The folder ") + picked +
               QStringLiteral(" has characters in its name that cannot be stored. Please choose another folder."),
           MsgButtons::Ok, MsgIcon::Exclamation);
    ok = false;
  }
  if (ok) st.gMusicFolder = picked;
  SaveMusicFolder();
  return ok;
}

bool CheckMusicFolder() {
  ImportState& st = importState();
  if (!st.gMusicFolder.isEmpty() && folderExists(musicFolderPath())) return true;
  // The word is chosen before the clear below, which would make both cases look alike: "selected"
  // when no folder was set, "found" when one was set but does not exist.
  const QString word = st.gMusicFolder.isEmpty() ? QStringLiteral("selected") : QStringLiteral("found");
  st.gMusicFolder.clear();
  PrepareMsgBox();
  msgBox(QStringLiteral("Please select a destination folder") + kCrLf + QStringLiteral("for your AutoLoaded files."),
         MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Music path not ") + word + QStringLiteral("!"));
  if (PickMusicFolder()) return true;
  PrepareMsgBox();
  msgBox(QStringLiteral("You will not be able to AutoLoad files until you select a directory."));
  return false;
}

bool EnsureMusicFolder() {
  LoadMusicFolder();
  // The check looks only at gMusicFolder in memory, so the load has to come first.
  if (!CheckMusicFolder()) return false;
  SaveMusicFolder();
  return true;
}

bool IsAudioFile(const QString& name) { return endsInOneOf(name, kAudioEndings); }
bool IsSheetFile(const QString& name) { return endsInOneOf(name, kSheetEndings); }

QString musicFolderPath() {
  const QString& folder = importState().gMusicFolder;
  // An unset folder must stay empty: with a separator appended it could pass for the root folder.
  // musicFolderTarget and isInMusicFolder both test for this empty result.
  if (folder.isEmpty()) return QString();
  QString out = localPath(folder);
  if (!out.endsWith(QLatin1Char('/'))) out.append(QLatin1Char('/'));
  return out;
}

bool isPlainFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString musicFolderTarget(const QString& name) {
  const QString folder = musicFolderPath();
  if (folder.isEmpty() || !isPlainFileName(name)) return QString();
  return folder + name;
}

bool isInMusicFolder(const QString& path) {
  // The folder is compared with its trailing separator, so that a neighbour whose name
  // merely begins with the folder's name is not taken for it.
  const QString folder = musicFolderPath();
  // Every string starts with an empty one, so without the first test an unset folder would seem to
  // contain every path. The path is made local because the folder already is.
  return !folder.isEmpty() && localPath(path).startsWith(folder, Qt::CaseInsensitive);
}

}  // namespace brv
