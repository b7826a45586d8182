// The playlist entry and the playlist: the list operations.
#include "playlists/play_list.h"

#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/gen_str_cmds.h"
#include "frame/trace_log.h"
#include "interfaces/brv_error.h"
#include "interfaces/message_box.h"
#include "library/library_state.h"
#include "playlists/playlist_files.h"
#include "playlists/playlist_links.h"
#include "playlists/playlist_state.h"

namespace brv {
namespace {

// Takes an index from 0, so callers with positions counting from 1 subtract one first: position 3
// of a 3-entry list is checked as 2 and passes, position 4 as 3 and is refused.
void checkIndex(int index, int size) {
  if (index < 0 || index >= size) raiseError(BrvError::SubscriptOutOfRange);
}

}  // namespace

qint32 clsPlayList::eqValue(int index) const {
  checkIndex(index, 11);
  return EQValue[size_t(index)];
}

void clsPlayList::setEQValue(int index, qint32 value) {
  checkIndex(index, 11);
  EQValue[size_t(index)] = value;
}

void clsPlayList::setLoopPoint(int index, qint32 ms) {
  checkIndex(index, 2);
  LoopPoint[size_t(index)] = ms;
}

colPlayList::colPlayList() {
  try {
    mItems.reserve(16);
  } catch (const std::exception& e) {
    WriteTrace(QStringLiteral("ERROR: Unable to initialize PlayLists| colPlayList_Initialize| ") +
               QString::fromLocal8Bit(e.what()));
    // Rethrown after the trace, so a list whose set-up failed is not handed to the caller.
    throw;
  }
}

// Empties the list in place; the playing and next positions, the auto-play flag and NeedsSave keep
// their values.
void colPlayList::PLNew() {
  OldList = false;
  playlistState().gPLNew = true;
  mItems.clear();
}

// Copies the track's data into the entry, so later library edits do not reach the copy. The
// indices are checked before anything is appended, so a bad pair leaves the list unchanged.
clsPlayList& colPlayList::Add(qint32 si, qint32 ti) {
  const SongRecord* song = librarySong(si);
  if (!song || ti < 0 || ti >= static_cast<qint32>(song->Tracks.size()))
    raiseError(BrvError::SubscriptOutOfRange);
  const TrackRecord& track = song->Tracks[size_t(ti)];
  auto entry = std::make_unique<clsPlayList>();
  entry->SIdx = si;
  entry->TIdx = ti;
  entry->AutoSheet = song->AutoSheet != 0 ? -1 : 0;
  entry->SongPart = song->PartNo;
  entry->SongTitle = song->Title;
  entry->TrackDesc = track.Description;
  entry->TrackFile = track.FileName;
  entry->LoopPoint = {track.LoopStart, track.LoopEnd};
  entry->UseLoop = track.UseLoop;
  entry->EQValue = track.EQ;
  entry->EQOn = track.EQOn;
  mItems.push_back(std::move(entry));
  clsPlayList& added = *mItems.back();
  MarkChanged();
  return added;
}

// Appends a blank entry for the caller to fill in; unlike Add it neither sets NeedsSave nor
// refreshes the highlight.
clsPlayList& colPlayList::NewItem() {
  mItems.push_back(std::make_unique<clsPlayList>());
  return *mItems.back();
}

clsPlayList* colPlayList::item(qint32 vntIndexKey) {
  if (vntIndexKey == 0) return nullptr;
  checkIndex(vntIndexKey - 1, count());
  return mItems[size_t(vntIndexKey - 1)].get();
}

const clsPlayList* colPlayList::item(qint32 vntIndexKey) const {
  return const_cast<colPlayList*>(this)->item(vntIndexKey);
}

// Unlike item, a next position of 0 or -1 (no next entry) is an index error here, not a null
// result.
clsPlayList& colPlayList::NextTrack() {
  checkIndex(mNextIndex - 1, count());
  return *mItems[size_t(mNextIndex - 1)];
}

// Position 0 means no selection: it is accepted only when the list holds exactly one entry, which
// is then removed. The playing and next positions are not shifted here; adjustOpenList, for one,
// corrects them itself.
void colPlayList::Remove(qint32 vntIndexKey, bool silent) {
  if (vntIndexKey == 0) {
    if (count() != 1) {
      msgBox(QStringLiteral("No PlayList track entry was selected.  Select a playlist track and try again."));
      return;
    }
    vntIndexKey = 1;
  }
  checkIndex(vntIndexKey - 1, count());
  mItems.erase(mItems.begin() + (vntIndexKey - 1));
  // A silent removal stops here: no change mark, no question and no window closing, even when the
  // list is now empty.
  if (silent) return;

  PlaylistState& st = playlistState();
  if (count() > 0) {
    MarkChanged();
    return;
  }
  if (!st.gPLName.isEmpty()) {
    PrepareMsgBox();
    if (msgBox(QStringLiteral("Do you want to delete this playlist?"), MsgButtons::YesNo,
               MsgIcon::None, QStringLiteral("Remove Playlist?")) == MsgResult::Yes) {
      DeletePlaylistFile(st.gPLName);
    }
    // The name is forgotten whichever answer was given; No only keeps the file.
    st.gPLName.clear();
  }
  playlistView().setSaveEnabled(false);
  playlistView().unloadWindow();
}

void colPlayList::Clear() {
  // Removing from the end means no remaining entry shifts.
  for (qint32 k = count(); k >= 1; --k) Remove(k, true);
}

void colPlayList::Swap(qint32 OrigPos, qint32 NewPos) {
  colPlayList& list = brv::gPlayList();
  if (list.NextIndex() == OrigPos) list.setNextIndex(NewPos);
  clsPlayList& a = *list.item(OrigPos);
  clsPlayList& b = *list.item(NewPos);
  // Exchanges the contents while both objects stay in their slots, so a pointer taken from item
  // earlier now reads the other entry's data.
  std::swap(a, b);
}

void colPlayList::MarkChanged() {
  NeedsSave = true;
  PLHighLight();
}

void colPlayList::DeleteMenu() { playlistLinks().showDeleteDialog(); }

colPlayList& gPlayList() {
  auto& list = playlistState().gPlayList;
  if (!list) list = std::make_shared<colPlayList>();
  return *list;
}

// References taken from gPlayList before this call still mean the old list, so callers must go on
// with the one returned.
colPlayList& replacePlayList() {
  playlistState().gPlayList = std::make_shared<colPlayList>();
  return *playlistState().gPlayList;
}

QString playlistPath(const QString& name) {
  return frameState().path(QStringLiteral("\\Playlists\\") + name + QStringLiteral(".bvl"));
}

QString playlistNameOf(const QString& path) { return FileNameOf(TrimFileExt(path)); }

}  // namespace brv
