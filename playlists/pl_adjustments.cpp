// Playlist maintenance after library edits: every saved index playlist is rewritten so that
// its entries keep naming the same tracks.
#include "playlists/pl_adjustments.h"

#include "frame/error_report.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "library/library_state.h"
#include "playlists/play_list.h"
#include "playlists/playlist_files.h"
#include "playlists/playlist_state.h"

namespace brv {
namespace {

bool isIndexVersion(const QString& version) {
  return version == QStringLiteral("v.1.1") || version == QStringLiteral("v.1.2");
}

// Reads the named file silently in its own layout; a damaged one is noted and left alone.
bool readForMaintenance(colPlayList& list, const QString& name, const QString& version,
                        QStringList& unread) {
  const PlaylistLayout layout = layoutOfVersion(version);
  if (layout == PlaylistLayout::V1_1) {
    // "v.1.1" stores no auto-play flag: the rewritten file starts with it off.
    list.setAutoPlay(0);
  }
  if (PlaylistFiles::read(list, playlistPath(name), layout, true)) return true;
  unread.append(name);
  return false;
}

// An entry keeps its (adjusted) indices; the library's data is copied when it has the track,
// so that an entry the library no longer holds is kept rather than stop the rewrite.
void addEntry(colPlayList& list, qint32 si, qint32 ti) {
  const SongRecord* song = librarySong(si);
  if (song && ti >= 0 && ti < static_cast<qint32>(song->Tracks.size())) {
    list.Add(si, ti);
    return;
  }
  clsPlayList& e = list.NewItem();
  e.SIdx = si;
  e.TIdx = ti;
}

// Writes the list over the named file; a file that would come out byte for byte as it is
// stays untouched.
void saveIfDifferent(colPlayList& list, const QString& name) {
  QByteArray now;
  if (readWholeFile(playlistPath(name), &now) && now == playlistBytes_1_2(list)) return;
  list.SavePLByID(name);
}

void reportUnread(const QStringList& unread) {
  if (unread.isEmpty()) return;
  PrepareMsgBox();
  msgBox(QStringLiteral("These playlists could not be read and were left as they are: ") +
             unread.join(QStringLiteral(", ")) + QLatin1Char('.'),
         MsgButtons::Ok, MsgIcon::Exclamation);
}

struct KeepOpenPlaylist {
  QString name = playlistState().gPLName;
  bool isNew = playlistState().gPLNew;
  ~KeepOpenPlaylist() {
    playlistState().gPLName = name;
    playlistState().gPLNew = isNew;
  }
};

}  // namespace

void AdjustPlaylistsForRemoval(qint32 song, qint32 track) {
  QStringList unread;
  {
    KeepOpenPlaylist keep;
    const QStringList names = playlistState().gPLNames;
    for (const QString& name : names) {
      if (name.isEmpty()) continue;
      const QString version = PlaylistVersion(name);
      if (!isIndexVersion(version)) continue;
      colPlayList read;
      if (!readForMaintenance(read, name, version, unread)) continue;
      colPlayList adjusted;
      // The playlist keeps its auto-play setting through the rewrite.
      adjusted.setAutoPlay(read.AutoPlay() ? 1 : 0);
      for (qint32 k = 1; k <= read.count(); ++k) {
        const clsPlayList& e = *read.item(k);
        if (track == -1) {
          if (e.SIdx < song) {
            addEntry(adjusted, e.SIdx, e.TIdx);
          } else if (e.SIdx > song) {
            addEntry(adjusted, e.SIdx - 1, e.TIdx);
          }
        } else if (e.SIdx != song || e.TIdx < track) {
          addEntry(adjusted, e.SIdx, e.TIdx);
        } else if (e.TIdx > track) {
          addEntry(adjusted, e.SIdx, e.TIdx - 1);
        }
      }
      if (adjusted.count() > 0) {
        saveIfDifferent(adjusted, name);
      } else {
        DeletePlaylistFile(name);
      }
    }
  }
  FillPLMenu();
  reportUnread(unread);
}

void RemapPlaylistTracks(qint32 song, const QList<qint16>& newIndexOf) {
  QStringList unread;
  {
    KeepOpenPlaylist keep;
    colPlayList list;
    const QStringList names = playlistState().gPLNames;
    for (const QString& name : names) {
      if (name.isEmpty()) continue;
      const QString version = PlaylistVersion(name);
      if (!isIndexVersion(version)) continue;
      if (!readForMaintenance(list, name, version, unread)) continue;
      for (qint32 k = 1; k <= list.count(); ++k) {
        clsPlayList& e = *list.item(k);
        // An index the table does not cover names no track of the song; it stays as it is.
        if (e.SIdx == song && e.TIdx >= 0 && e.TIdx < newIndexOf.size()) e.TIdx = newIndexOf.at(e.TIdx);
      }
      saveIfDifferent(list, name);
    }
  }
  reportUnread(unread);
}

}  // namespace brv
