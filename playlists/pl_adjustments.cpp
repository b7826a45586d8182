// Playlist maintenance after library edits: every saved index playlist is rewritten so that
// its entries keep naming the same tracks.
#include "playlists/pl_adjustments.h"

#include "frame/error_report.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "library/library_state.h"
#include "playlists/play_list.h"
#include "playlists/playlist_files.h"
#include "playlists/playlist_links.h"
#include "playlists/playlist_state.h"

#include <QFile>

#include <functional>
#include <optional>
#include <utility>

namespace brv {
namespace {

bool isIndexVersion(const QString& version) {
  return version == QStringLiteral("v.1.1") || version == QStringLiteral("v.1.2");
}

// The damaged and unreadable files met on the way, told once at the end.
struct Findings {
  QStringList unread;
  QStringList repaired;
};

void report(const Findings& found) {
  if (!found.unread.isEmpty()) {
    PrepareMsgBox();
    msgBox(QStringLiteral("These playlists could not be read and were left as they are: ") +
               found.unread.join(QStringLiteral(", ")) + QLatin1Char('.'),
           MsgButtons::Ok, MsgIcon::Exclamation);
  }
  if (!found.repaired.isEmpty()) {
    PrepareMsgBox();
    msgBox(QStringLiteral("These playlists were damaged (their entry count did not match the entries they "
                          "hold, or bytes followed their last entry); they were rewritten with every entry "
                          "they hold: ") +
               found.repaired.join(QStringLiteral(", ")) + QLatin1Char('.'),
           MsgButtons::Ok, MsgIcon::Exclamation);
  }
}

// A file read damaged follows the edit when that keeps every entry it announced and held,
// or when the caller agrees to the entries that could be read; otherwise it is left as it is.
bool mayRewrite(colPlayList& read, const QString& name, Findings& found) {
  const PlaylistDamage damage = std::exchange(read.ReadDamage, PlaylistDamage{});
  if (!damage.any()) return true;
  if (!agreesToReplaceDamaged(damage, read.count(),
                              QStringLiteral("Its entries are to follow the change to the library, which "
                                             "rewrites it with the ") +
                                  entriesText(read.count()) + QStringLiteral(" it holds."))) {
    return false;
  }
  found.repaired.append(name);
  // The open list read from the same file needs no question once the file is whole.
  if (gPlayList().ReadDamage.path == damage.path) gPlayList().ReadDamage = {};
  return true;
}

// Reads the named file silently in its own layout; one that cannot be read is noted and left
// alone.
bool readForMaintenance(colPlayList& list, const QString& name, const QString& version, Findings& found) {
  const PlaylistLayout layout = layoutOfVersion(version);
  if (layout == PlaylistLayout::V1_1) {
    // "v.1.1" stores no auto-play flag: the rewritten file starts with it off.
    list.setAutoPlay(0);
  }
  if (PlaylistFiles::read(list, playlistPath(name), layout, true)) return mayRewrite(list, name, found);
  found.unread.append(name);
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

// Where an entry's song and track are after the edit; none when the entry goes.
struct EntryPlace {
  qint32 si = 0;
  qint32 ti = 0;
};
using EntryRule = std::function<std::optional<EntryPlace>(const clsPlayList&)>;

EntryRule removalRule(qint32 song, qint32 track) {
  return [song, track](const clsPlayList& e) -> std::optional<EntryPlace> {
    if (track == -1) {
      if (e.SIdx == song) return std::nullopt;
      return EntryPlace{e.SIdx > song ? e.SIdx - 1 : e.SIdx, e.TIdx};
    }
    if (e.SIdx != song || e.TIdx < track) return EntryPlace{e.SIdx, e.TIdx};
    if (e.TIdx == track) return std::nullopt;
    return EntryPlace{e.SIdx, e.TIdx - 1};
  };
}

EntryRule remapRule(qint32 song, const QList<qint16>& newIndexOf) {
  return [song, newIndexOf](const clsPlayList& e) {
    // An index the table does not cover names no track of the song; it stays as it is.
    if (e.SIdx == song && e.TIdx >= 0 && e.TIdx < newIndexOf.size()) return EntryPlace{e.SIdx, newIndexOf.at(e.TIdx)};
    return EntryPlace{e.SIdx, e.TIdx};
  };
}

// The open playlist, named or untitled, follows the edit by the rules of its files, so that
// its rows name the songs they play and a later Save writes no stale indices. An own-data
// list names no library songs. The playing and the next entry keep their places.
void adjustOpenList(const EntryRule& rule) {
  colPlayList& list = gPlayList();
  if (list.OldList || list.count() == 0) return;
  qint32 current = list.CurrIndex();
  qint32 next = list.NextIndex();
  bool changed = false;
  for (qint32 k = list.count(); k >= 1; --k) {
    clsPlayList& e = *list.item(k);
    if (const std::optional<EntryPlace> place = rule(e)) {
      changed = changed || place->si != e.SIdx || place->ti != e.TIdx;
      e.SIdx = place->si;
      e.TIdx = place->ti;
      continue;
    }
    list.Remove(k, true);
    changed = true;
    if (current == k) {
      current = -1;
    } else if (current > k) {
      --current;
    }
    if (next > k) --next;
  }
  if (!changed) return;
  if (list.count() == 0) {
    // As when its last entry is removed by hand; a file it had was deleted with its entries.
    PlaylistState& st = playlistState();
    if (!st.gPLName.isEmpty() && !QFile::exists(playlistPath(st.gPLName))) st.gPLName.clear();
    playlistView().setSaveEnabled(false);
    playlistView().unloadWindow();
    return;
  }
  // A next entry that went at the end makes the last one next, as removing it by hand does;
  // when the last one is the playing entry, the sequence ends after it rather than play it again.
  if (next > list.count()) next = current >= 1 && current == list.count() ? -1 : list.count();
  list.setCurrIndex(current);
  list.setNextIndex(next);
  list.FillPlayListForm();
  list.PLHighLight();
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
  const EntryRule rule = removalRule(song, track);
  Findings found;
  {
    KeepOpenPlaylist keep;
    const QStringList names = playlistState().gPLNames;
    for (const QString& name : names) {
      if (name.isEmpty()) continue;
      const QString version = PlaylistVersion(name);
      if (!isIndexVersion(version)) continue;
      colPlayList read;
      if (!readForMaintenance(read, name, version, found)) continue;
      colPlayList adjusted;
      // The playlist keeps its auto-play setting through the rewrite.
      adjusted.setAutoPlay(read.AutoPlay() ? 1 : 0);
      for (qint32 k = 1; k <= read.count(); ++k) {
        if (const std::optional<EntryPlace> place = rule(*read.item(k))) addEntry(adjusted, place->si, place->ti);
      }
      if (adjusted.count() > 0) {
        saveIfDifferent(adjusted, name);
      } else {
        DeletePlaylistFile(name);
      }
    }
  }
  adjustOpenList(rule);
  FillPLMenu();
  report(found);
}

void RemapPlaylistTracks(qint32 song, const QList<qint16>& newIndexOf) {
  const EntryRule rule = remapRule(song, newIndexOf);
  Findings found;
  {
    KeepOpenPlaylist keep;
    colPlayList list;
    const QStringList names = playlistState().gPLNames;
    for (const QString& name : names) {
      if (name.isEmpty()) continue;
      const QString version = PlaylistVersion(name);
      if (!isIndexVersion(version)) continue;
      if (!readForMaintenance(list, name, version, found)) continue;
      for (qint32 k = 1; k <= list.count(); ++k) list.item(k)->TIdx = (*rule(*list.item(k))).ti;
      saveIfDifferent(list, name);
    }
  }
  adjustOpenList(rule);
  report(found);
}

}  // namespace brv
