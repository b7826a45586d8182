// The playlist files: their three layouts, the version dispatch, opening and saving.
#include "playlists/playlist_files.h"

#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/gen_str_cmds.h"
#include "frame/trace_log.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/brv_error.h"
#include "interfaces/byte_io.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "playlists/playlist_links.h"
#include "playlists/playlist_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace brv {
namespace {

// Shared by SaveIfNeeded and SaveAs, the two places where the session's end can leave an untitled
// playlist unsaved.
void traceUnsavedAtSessionEnd() {
  WriteTrace(QStringLiteral("Session end: the changed untitled playlist was not saved"));
}

// Each text is exactly five characters, the length that readPlaylistBytes, ReadPlaylistVersion and
// the writers use for the head of the file.
const QString kV10 = QStringLiteral("v.1.0");
const QString kV11 = QStringLiteral("v.1.1");
const QString kV12 = QStringLiteral("v.1.2");

// The pairs of an index file: every whole pair it holds, whatever its count says.
void readIndexPairs(ByteReader& r, PlaylistFileData& out) {
  // The announced count is just recorded for the damage check. The loop and the reservation use
  // the bytes really there, 8 to a pair, so a wrong count can neither cut the list short nor ask
  // for too much memory. With 20 bytes left, 2 pairs are read and 4 bytes remain.
  out.damage.announced = r.i32();
  const qint64 held = r.remaining() / 8;
  out.indices.reserve(size_t(held));
  for (qint64 k = 0; k < held; ++k) {
    const qint32 si = r.i32();
    const qint32 ti = r.i32();
    out.indices.emplace_back(si, ti);
  }
}

// One own-data entry, or nothing when the rest of the file holds no whole entry.
std::optional<clsPlayList> readOwnEntry(ByteReader& r) {
  const qint64 start = r.offset();
  try {
    clsPlayList e;
    // The fields have no markers in the file, so their order and widths must match
    // playlistBytes_1_0 exactly.
    e.AutoSheet = r.i16();
    for (qint32& v : e.EQValue) v = r.i32();
    e.TrackFile = r.text32();
    e.LoopPoint[0] = r.i32();
    e.LoopPoint[1] = r.i32();
    e.SongPart = r.text32();
    e.SongTitle = r.text32();
    e.EQOn = r.i16();
    e.UseLoop = r.i16();
    return e;
  } catch (const BrvError&) {
    // Going back to the entry's start makes the bytes of the broken entry count as leftover in
    // readPlaylistBytes.
    r.seek(start);
    return std::nullopt;
  }
}

// The playlist read from a file replaces nothing until the whole file has been read.
bool readFile(const QString& path, PlaylistLayout layout, bool silent, PlaylistFileData* out) {
  QByteArray bytes;
  // A file that could not be opened says why; one that was read is damaged inside.
  QString why;
  try {
    if (!readWholeFile(path, &bytes)) {
      why = QStringLiteral("\r\n") + fileErrorDescription(BrvError::PathFileAccess, path);
      raiseFileError(BrvError::PathFileAccess, path);
    }
    *out = readPlaylistBytes(bytes, layout);
    // WritePL compares this path with its target to tell whether a save would replace the damaged
    // file.
    out->damage.path = path;
    // A damaged file without one whole entry has nothing to show.
    if (out->damage.any() && out->damage.held == 0) raiseError(BrvError::InputPastEnd);
    // The trace is written for silent reads too; the message box below is left to the others.
    if (out->damage.any()) {
      WriteTrace(QStringLiteral("Reading playlist ") + path + QStringLiteral(": ") +
                 QString::number(out->damage.announced) + QStringLiteral(" entries announced, ") +
                 QString::number(out->damage.held) + QStringLiteral(" held, ") +
                 QString::number(out->damage.leftover) + QStringLiteral(" bytes after them"));
    }
    if (out->damage.any() && !silent) {
      PrepareMsgBox();
      const QString read = out->damage.held == 1
                               ? QStringLiteral("Its one entry was read")
                               : QStringLiteral("The %1 entries it holds were read").arg(out->damage.held);
      msgBox(playlistDamageText(out->damage) + QStringLiteral("\r\n") + read +
                 QStringLiteral("; the file stays as it is until the playlist is saved."),
             MsgButtons::Ok, MsgIcon::Exclamation);
    }
    return true;
  } catch (const BrvError& e) {
    WriteTrace(QStringLiteral("ERROR: Reading playlist ") + path + QStringLiteral(" failed: ") +
               e.description);
    if (!silent) {
      PrepareMsgBox();
      msgBox(damagedPlaylistText(path) + why, MsgButtons::Ok, MsgIcon::Exclamation);
    }
    return false;
  }
}

bool samePath(const QString& a, const QString& b) {
  // Both paths are made absolute first, so a relative and a full spelling of one path match. The
  // texts are compared, not the files on disk.
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}  // namespace

QString entriesText(qint64 count) {
  return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
}

QString playlistDamageText(const PlaylistDamage& damage) {
  QString text = QStringLiteral("The playlist file \"") + damage.path + QStringLiteral("\" is damaged: ");
  // With 15 announced, 12 held and 5 bytes left, the text reads "it announces 15 entries but holds
  // 12, and 5 bytes after them make no entry". When the counts agree, leftover bytes are the
  // damage, as in "the 5 bytes after its 12 entries make no entry".
  if (damage.announced != damage.held) {
    text += QStringLiteral("it announces %1 but holds %2").arg(entriesText(damage.announced)).arg(damage.held);
    if (damage.leftover > 0) text += QStringLiteral(", and %1 bytes after them make no entry").arg(damage.leftover);
  } else {
    text += QStringLiteral("the %1 bytes after its %2 make no entry").arg(damage.leftover).arg(entriesText(damage.held));
  }
  return text + QLatin1Char('.');
}

bool agreesToReplaceDamaged(const PlaylistDamage& damage, qint64 entries, const QString& replacing) {
  if (!damage.any() || entries >= damage.entriesToKeep()) return true;
  PrepareMsgBox();
  // The last field is the answer taken when nobody is there to give one, as in SaveIfNeeded. Here
  // it is No, so the damaged file stays.
  const MsgRequest question{playlistDamageText(damage) + QStringLiteral("\r\n") + replacing +
                                QStringLiteral(" Replace the file?"),
                            QStringLiteral("Damaged Playlist"), MsgButtons::YesNo, MsgIcon::Exclamation, MsgResult::No};
  if (msgBox(question) == MsgResult::Yes) return true;
  WriteTrace(QStringLiteral("Damaged playlist left as it is: ") + damage.path);
  return false;
}

QString damagedPlaylistText(const QString& path) {
  return QStringLiteral("The playlist file \"") + path +
         QStringLiteral("\" is damaged or cannot be read. It was left as it is.");
}

PlaylistLayout layoutOfVersion(const QString& version) {
  if (version == kV10) return PlaylistLayout::V1_0;
  if (version == kV11) return PlaylistLayout::V1_1;
  // An unreadable file has an empty version text and lands here as well; the read that follows
  // then fails and reports it.
  return PlaylistLayout::V1_2;
}

PlaylistFileData readPlaylistBytes(const QByteArray& bytes, PlaylistLayout layout) {
  ByteReader r(bytes, ByteReader::PastEnd::Fails);
  PlaylistFileData out;
  // The version is kept as text but not compared with the layout; the caller decides how the bytes
  // are read.
  out.version = r.fixedText(5);
  switch (layout) {
    case PlaylistLayout::V1_2:
      // This layout has a head of 13 bytes: five of version, four of auto-play and four of count.
      // An intact file with 3 entries is therefore 13 + 3 * 8 = 37 bytes long.
      out.autoPlay = r.i32() == 1;
      readIndexPairs(r, out);
      out.damage.held = qint64(out.indices.size());
      break;
    case PlaylistLayout::V1_1:
      // There is no auto-play field here, so out.autoPlay keeps its false, and PlaylistFiles::read
      // does not pass it on to the list.
      readIndexPairs(r, out);
      out.damage.held = qint64(out.indices.size());
      break;
    case PlaylistLayout::V1_0: {
      out.damage.announced = r.i32();
      // Entries vary in length because of their texts, so the number held is known only by reading
      // until the end or the first incomplete entry.
      while (!r.atEnd()) {
        std::optional<clsPlayList> e = readOwnEntry(r);
        if (!e) break;
        out.ownData.push_back(std::move(*e));
      }
      out.damage.held = qint64(out.ownData.size());
      break;
    }
  }
  // In each layout the reader now stands right after the last whole entry, so what remains belongs
  // to none.
  out.damage.leftover = r.remaining();
  return out;
}

QByteArray playlistBytes_1_2(const colPlayList& list) {
  ByteWriter w;
  // Auto-play is written as two 16-bit values and read back as one 32-bit value: 1 followed by 0
  // gives 1 when the low half comes first. Without the zero, the count and every entry after it
  // would shift by two bytes.
  w.fixedText(kV12, 5).i16(list.AutoPlay() ? 1 : 0).i16(0).i32(list.count());
  for (qint32 k = 1; k <= list.count(); ++k) w.i32(list.item(k)->SIdx).i32(list.item(k)->TIdx);
  return w.data();
}

QByteArray playlistBytes_1_0(const colPlayList& list) {
  ByteWriter w;
  w.fixedText(kV10, 5).i32(list.count());
  for (qint32 k = 1; k <= list.count(); ++k) {
    const clsPlayList& e = *list.item(k);
    // The same order as in readOwnEntry, where the two loop values go back into LoopPoint[0] and
    // LoopPoint[1]. A change on one side needs the same change on the other.
    w.i16(e.AutoSheet);
    for (qint32 v : e.EQValue) w.i32(v);
    w.text32(e.TrackFile).i32(e.LoopStart()).i32(e.LoopEnd()).text32(e.SongPart).text32(e.SongTitle);
    w.i16(e.EQOn).i16(e.UseLoop);
  }
  return w.data();
}

QString ReadPlaylistVersion(const QString& path) {
  QByteArray head;
  if (!readFileStart(path, 5, &head)) return QString();
  return fromAnsi(head);
}

QString PlaylistVersion(const QString& name) {
  const QString path = playlistPath(name);
  return QFile::exists(path) ? ReadPlaylistVersion(path) : QString();
}

void deleteFileForced(const QString& path) {
  if (!fileExists(path)) return;
  // Windows refuses to remove a read-only file, so the owner's write permission is added first.
  QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
  removeFile(path);
}

void DeletePlaylistFile(const QString& name) { deleteFileForced(playlistPath(name)); }

QStringList savedPlaylistNames() {
  QDir dir(frameState().path(QStringLiteral("\\Playlists\\")));
  QStringList names;
  for (const QString& file : dir.entryList(QDir::Files)) {
    // The extension is matched in any case, so "A.BVL" is listed along with "b.bvl".
    if (!file.endsWith(QStringLiteral(".bvl"), Qt::CaseInsensitive)) continue;
    names.append(TrimFileExt(file));
  }
  // The list box keeps its names in alphabetical order, without regard to case.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    // Names that differ only in case compare equal above; the second comparison gives them a fixed
    // order, which std::sort alone would not.
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

void FillPLMenu() {
  const QStringList names = savedPlaylistNames();
  QStringList& menuNames = playlistState().gPLNames;
  // The empty first element makes the saved names start at index 1 of gPLNames. The menu itself is
  // given the names without it.
  menuNames = QStringList{QString()};
  menuNames.append(names);
  playlistLinks().setPlaylistMenu(names);
}

// ---- colPlayList: opening and saving ----

void colPlayList::LoadPLByID(const QString& name) {
  const QString path = playlistPath(name);
  if (QFile::exists(path)) LoadPL(path);
}

void colPlayList::BDLoadPLByID(const QString& name) {
  const QString path = playlistPath(name);
  if (QFile::exists(path)) BackDoorLoad(path);
}

bool colPlayList::BackDoorLoad(const QString& path) {
  // The version text is not consulted: the bytes are read as "v.1.2" whatever they say, so this
  // suits files already in that layout.
  return PlaylistFiles::read(*this, path, PlaylistLayout::V1_2, true);
}

void colPlayList::LoadPL(const QString& path) {
  // Reading an own-data file replaces the current playlist object; this one stays alive
  // until the load is done.
  const std::shared_ptr<colPlayList> keep = playlistState().gPlayList;
  // This has to come before any reading: gPLName still names the playlist being left, and its
  // entries are still in place to be saved.
  SaveIfNeeded();
  const PlaylistLayout layout = layoutOfVersion(ReadPlaylistVersion(path));
  bool read = false;
  if (layout == PlaylistLayout::V1_0) {
    read = PlaylistFiles::readOwnData(path);
  } else if (layout == PlaylistLayout::V1_1) {
    // This read sets OldList to false, so the WritePL below writes the "v.1.2" layout. If that
    // succeeds, the file is read once more in its new form.
    read = PlaylistFiles::read(*this, path, PlaylistLayout::V1_1, false);
    // An old index file is brought up to date in place (a damaged one stays as it is until
    // the caller saves it); a failed rewrite keeps the list as read rather than read the old
    // file in the new layout.
    if (read && !ReadDamage.any() && WritePL(path))
      read = PlaylistFiles::read(*this, path, PlaylistLayout::V1_2, false);
  } else {
    read = PlaylistFiles::read(*this, path, PlaylistLayout::V1_2, false);
  }
  // After a failed read the list, its name and its next index stay as they were.
  if (!read) return;
  // After an own-data file the current playlist is a new object, so the last steps go to that one
  // and not to this.
  colPlayList& now = brv::gPlayList();
  playlistState().gPLName = playlistNameOf(path);
  now.setNextIndex(1);
  now.PLHighLight();
  playlistView().showWindow();
}

bool PlaylistFiles::read(colPlayList& list, const QString& path, PlaylistLayout layout, bool silent) {
  PlaylistFileData data;
  if (!readFile(path, layout, silent, &data)) return false;
  PlaylistState& st = playlistState();
  if (!silent) st.gPLName = playlistNameOf(path);
  // Only "v.1.2" stores the setting; for "v.1.1" the list keeps the one it has.
  if (layout == PlaylistLayout::V1_2) list.setAutoPlay(data.autoPlay ? 1 : 0);
  // The old entries go only now that the file has been read into data, which is why a failed read
  // leaves the list unchanged.
  list.Clear();
  for (const auto& [si, ti] : data.indices) {
    clsPlayList& e = list.NewItem();
    e.SIdx = si;
    e.TIdx = ti;
  }
  list.OldList = false;
  // An intact read also resets this, or damage noted for an earlier file would stay with the new
  // entries.
  list.ReadDamage = data.damage.any() ? data.damage : PlaylistDamage{};
  if (!silent) {
    st.gPLNew = false;
    list.FillPlayListForm();
    list.PLHighLight();
    playlistView().showWindow();
  }
  return true;
}

bool PlaylistFiles::readOwnData(const QString& path) {
  PlaylistFileData data;
  if (!readFile(path, PlaylistLayout::V1_0, false, &data)) return false;
  PlaylistState& st = playlistState();
  st.gPLName = playlistNameOf(path);
  // The object is replaced only after the read succeeded. LoadPL may be running on the old one,
  // which it keeps alive with its own shared pointer.
  colPlayList& list = replacePlayList();
  for (clsPlayList& e : data.ownData) list.NewItem() = std::move(e);
  // Marks the entries as carrying their own titles: gridRows then skips the library, and WritePL
  // chooses the "v.1.0" layout.
  list.OldList = true;
  if (data.damage.any()) list.ReadDamage = data.damage;
  st.gPLNew = false;
  list.FillPlayListForm();
  list.PLHighLight();
  playlistView().showWindow();
  return true;
}

bool colPlayList::WritePL(const QString& path) {
  // The question comes up only when the target is the damaged file itself; saving under another
  // name leaves that file alone and needs no consent.
  const bool overDamaged = ReadDamage.any() && samePath(ReadDamage.path, path);
  if (overDamaged && !agreesToReplaceDamaged(ReadDamage, count(),
                                             QStringLiteral("Saving replaces it with the ") + entriesText(count()) +
                                                 QStringLiteral(" of this playlist."))) {
    return false;
  }
  const QByteArray bytes = OldList ? playlistBytes_1_0(*this) : playlistBytes_1_2(*this);
  // The new file replaces the old one only once it is written whole.
  if (!writeWholeFile(path, bytes)) {
    // On failure the name and NeedsSave are left untouched, so the changes still count as unsaved
    // and the save can be tried again.
    const QString why = fileErrorDescription(BrvError::PathFileAccess, path);
    WriteTrace(QStringLiteral("ERROR: Writing playlist ") + path + QStringLiteral(" failed: ") + why);
    PrepareMsgBox();
    msgBox(QStringLiteral("The playlist could not be saved to \"") + path + QStringLiteral("\".") +
               QStringLiteral("\r\n") + why,
           MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
  }
  PlaylistState& st = playlistState();
  // The list takes the name of the file just written, which is how a save under a new name renames
  // the open playlist.
  st.gPLName = playlistNameOf(path);
  st.gPLNew = false;
  // OldList stays as it is: an own-data list is written back only in its own layout.
  NeedsSave = false;
  // The damaged file is now replaced by a whole one. After a save elsewhere the note stays, since
  // the damaged file still exists.
  if (overDamaged) ReadDamage = {};
  return true;
}

void colPlayList::SaveIfNeeded() {
  if (!brv::gPlayList().NeedsSave) return;
  PrepareMsgBox();
  // At the session's end a playlist with a name is saved; an untitled one would need a
  // file name that nobody is there to give.
  const bool untitled = playlistState().gPLName.isEmpty();
  MsgRequest question{QStringLiteral("Save changes to this playlist?"), QStringLiteral("Save Changes?"),
                      MsgButtons::YesNo, MsgIcon::None, untitled ? MsgResult::No : MsgResult::Yes};
  // Any other answer leaves NeedsSave set and simply returns; the caller gets no result and
  // carries on either way.
  if (msgBox(question) != MsgResult::Yes) {
    if (untitled && boxesClosedForSessionEnd()) traceUnsavedAtSessionEnd();
    return;
  }
  Save();
}

void colPlayList::SavePLByID(const QString& name) {
  const QString path = playlistPath(name);
  if (QFile::exists(path)) WritePL(path);
}

void colPlayList::Save() {
  const QString name = playlistState().gPLName;
  if (!name.isEmpty()) {
    SavePLByID(name);
  } else {
    SaveAs();
  }
}

void colPlayList::SaveAs() {
  PassedStr.clear();
  // Brings the saved names up to date with the folder before the name is asked for.
  FillPLMenu();
  PrepareMsgBox();
  PassedStr = playlistLinks().askSaveAsPath(playlistState().gPLName);
  // The answer is copied out so that PassedStr can be emptied at once and no path lingers there
  // for a later call.
  const QString path = PassedStr;
  PassedStr.clear();
  if (path.isEmpty()) {
    // The file chooser was cancelled by the session's end, not by the caller.
    if (boxesClosedForSessionEnd() && playlistState().gPLName.isEmpty()) traceUnsavedAtSessionEnd();
    return;
  }
  if (WritePL(path)) {
    // The file may be new, so the menu has to list it; refilling the form puts the name set by
    // WritePL into the caption.
    FillPLMenu();
    FillPlayListForm();
  }
}

}  // namespace brv
