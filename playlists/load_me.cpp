// Loading a playlist entry into the player.
#include "cue_sheets/cue_sheet_services.h"
#include "frame/trace_log.h"
#include "frame/typing_focus.h"
#include "interfaces/file_store.h"
#include "interfaces/paths.h"
#include "library/library_state.h"
#include "player/player_services.h"
#include "player/player_state.h"
#include "playlists/play_list.h"
#include "playlists/playlist_links.h"
#include "playlists/playlist_state.h"

namespace brv {
namespace {

// The player's equalizer and loop changes of an own-data entry land in the entry, found by
// its place in the open list at each change (none once the list holds no such entry).
TrackSettingsAccess ownEntrySettings(qint32 position) {
  return [position](const std::function<void(TrackRecord&)>& edit) {
    colPlayList& list = gPlayList();
    if (position < 1 || position > list.count()) return;
    clsPlayList& e = *list.item(position);
    TrackRecord t;
    t.EQOn = e.EQOn;
    t.EQ = e.EQValue;
    t.LoopStart = e.LoopStart();
    t.LoopEnd = e.LoopEnd();
    t.UseLoop = e.UseLoop;
    edit(t);
    e.EQOn = t.EQOn;
    for (int i = 0; i <= 10; ++i) e.setEQValue(i, t.EQ[size_t(i)]);
    e.setLoopPoint(0, t.LoopStart);
    e.setLoopPoint(1, t.LoopEnd);
    e.UseLoop = t.UseLoop;
  };
}

}  // namespace

bool clsPlayList::LoadMe(qint32 position) {
  WriteTrace(QStringLiteral("LoadMe begins"));
  const bool ownData = gPlayList().OldList;
  const SongRecord* song = nullptr;
  const TrackRecord* track = nullptr;
  if (!ownData) {
    // The open playlist is not adjusted by library edits: an entry that names no library
    // track any more is not loaded, as if its file were missing.
    song = librarySong(SIdx);
    if (!song || TIdx < 0 || TIdx >= static_cast<qint32>(song->Tracks.size())) return false;
    track = &song->Tracks[size_t(TIdx)];
  }
  const QString file = ownData ? TrackFile : track->FileName;
  if (!fileExists(localPath(file))) return false;

  WriteTrace(QStringLiteral("Track exists"));

  // An own-data entry has no cue-sheet path: the viewers are closed for it.
  PlaylistLinks& links = playlistLinks();
  if (song && song->AutoSheet == 1) {
    links.ShowSheet(song->CueSheet);
  } else {
    links.CloseSheets();
  }
  WriteTrace(QStringLiteral("Opening and closing of CueSheet Complete"));

  PlayerLoad load;
  load.file = file;
  load.exactLength = true;
  load.wait = true;  // the sequence goes on to the next entry when this one fails
  if (ownData) {
    load.song = OwnDataSong;
    load.track = position;
    load.settings = ownEntrySettings(position);
    load.eqOn = EQOn != 0;
    load.eq = EQValue;
    load.loopStart = LoopStart();
    load.loopEnd = LoopEnd();
    load.keepTempoPitch = true;
    load.volume = 0;  // the default volume
    load.caption = playlistState().gPLName + QStringLiteral(" - ") + SongTitle;
  } else {
    load.song = SIdx;
    load.track = TIdx;
    UseLoop = track->UseLoop;
    load.eqOn = track->EQOn != 0;
    load.eq = track->EQ;
    load.loopStart = track->LoopStart;
    load.loopEnd = track->LoopEnd;
    load.tempo = track->Tempo;
    load.pitch = track->Pitch;
    load.volume = track->Volume;
    load.caption = playlistState().gPLName + QStringLiteral(" - ") + song->Title;
  }
  load.useLoop = UseLoop != 0;
  WriteTrace(QStringLiteral("Calling GetStoppedTrackLength"));
  // A track whose length cannot be read has been reported by the player; it is skipped.
  if (!links.loadIntoPlayer(load)) return false;
  WriteTrace(QStringLiteral("Opening and closing of CueSheet Complete"));
  // The caller typing in another window keeps the keyboard.
  if (!callerIsTyping()) playlistView().focusWindow();
  WriteTrace(QStringLiteral("LoadMe Complete"));
  return true;
}

}  // namespace brv
