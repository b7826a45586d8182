#pragma once

#include "playlists/playlist_links.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace brv {

// One playlist entry: the library song and track it names, and its own copy of the track's
// data (the only data an entry of an own-data list has).
class clsPlayList {
 public:
  QString TrackFile;
  QString SongTitle;
  QString SongPart;
  QString TrackDesc;
  qint16 EQOn = 0;  // -1 true, 0 false
  std::array<qint32, 11> EQValue{};
  std::array<qint32, 2> LoopPoint{};  // loop start and end in ms; both 0: not set
  qint16 UseLoop = 0;
  qint16 AutoSheet = 0;
  qint32 SIdx = 0;
  qint32 TIdx = 0;

  qint32 LoopStart() const { return LoopPoint[0]; }
  qint32 LoopEnd() const { return LoopPoint[1]; }
  // Checked access: an index outside 0..10 (or 0..1) is an index error.
  qint32 eqValue(int index) const;
  void setEQValue(int index, qint32 value);
  void setLoopPoint(int index, qint32 ms);

  // Loads the entry's track into the player without playing it; position is the entry's
  // place in the list. False when its audio file (or its library track) is not there.
  bool LoadMe(qint32 position);

  bool operator==(const clsPlayList&) const = default;
};

// A playlist file whose entry count is not the number of entries it holds, or that has bytes
// after its last whole entry. Its file is rewritten with fewer entries than it announced or
// held only once the caller agrees.
struct PlaylistDamage {
  QString path;
  qint64 announced = 0;
  qint64 held = 0;      // whole entries, all of them read
  qint64 leftover = 0;  // bytes after the last whole entry
  bool any() const { return announced != held || leftover != 0; }
  qint64 entriesToKeep() const { return std::max(announced, held); }
};

// The playlist. One instance is the program's current playlist (gPlayList); playlist
// maintenance works on temporary ones. Entries count from 1.
class colPlayList {
 public:
  colPlayList();

  bool OldList = false;    // own-data list, read from a "v.1.0" file
  bool NeedsSave = false;
  QString PassedStr;       // the save-as dialog's chosen path
  bool FileQueued = false; // an entry is loaded into the player, waiting for PLCont
  qint32 MoveIndex = 0;
  bool Arranging = false;
  // The file this list was read from, when it was damaged; cleared once that file is written.
  PlaylistDamage ReadDamage;

  bool AutoPlay() const { return mAutoPlay; }
  void setAutoPlay(qint32 newAutoPlayVal) { mAutoPlay = newAutoPlayVal != 0; }
  qint32 CurrIndex() const { return mCurrIndex; }
  void setCurrIndex(qint32 index) { mCurrIndex = index; }
  qint32 NextIndex() const { return mNextIndex; }
  void setNextIndex(qint32 index) { mNextIndex = index; }

  // The list.
  void PLNew();
  clsPlayList& Add(qint32 si, qint32 ti);
  clsPlayList& NewItem();
  // 0 yields nullptr; a position outside 1..count is an index error.
  clsPlayList* item(qint32 vntIndexKey);
  const clsPlayList* item(qint32 vntIndexKey) const;
  clsPlayList& NextTrack();
  qint32 count() const { return static_cast<qint32>(mItems.size()); }
  void Remove(qint32 vntIndexKey, bool silent = false);
  void Clear();
  void Swap(qint32 OrigPos, qint32 NewPos);
  void MarkChanged();
  void DeleteMenu();

  // The play sequence.
  void PLStart();
  void PLQueueNext();
  void PLCont();
  void PLStop();
  void PLHighLight();
  void FillPlayListForm();
  // A library song changed: the grid is filled again when a row it shows now reads
  // differently (its highlight kept).
  void songChanged(qint32 song);
  // Many songs changed: the same, for whichever rows now read differently.
  void songsChanged();
  // A click on the grid row of an entry: it becomes the next one, loaded at once while the
  // player is silent.
  void gridClicked(qint32 position);

  // The playlist files.
  void LoadPLByID(const QString& name);
  void BDLoadPLByID(const QString& name);
  // Silent read of any version as "v.1.2"; false when nothing of the file could be read
  // (the list is then unchanged).
  bool BackDoorLoad(const QString& path);
  void SaveIfNeeded();
  void SavePLByID(const QString& name);
  void Save();
  void SaveAs();

 private:
  friend class PlaylistFiles;
  void LoadPL(const QString& path);
  bool WritePL(const QString& path);
  QList<PlaylistRow> gridRows() const;

  std::vector<std::unique_ptr<clsPlayList>> mItems;
  qint32 mNextIndex = 0;
  qint32 mCurrIndex = 0;
  bool mAutoPlay = false;
  QList<PlaylistRow> mShownRows;  // as the last fill showed them
};

// The current playlist (made on first use).
colPlayList& gPlayList();
// Puts a fresh playlist in its place, as reading an own-data file does.
colPlayList& replacePlayList();

// The program folder's file of a playlist name: "\Playlists\" + name + ".bvl".
QString playlistPath(const QString& name);
// The playlist name of a path: the file name without folder and extension.
QString playlistNameOf(const QString& path);

}  // namespace brv
