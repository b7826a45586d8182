#pragma once

#include <QString>

namespace brv {

// What start-up, shut-down and the main window's commands ask of the settings files and of
// the song library store: one narrow seam, so that a test can watch the calls and start-up
// does not reach into those rooms in many places.
class RoomLinks {
 public:
  virtual ~RoomLinks() = default;

  // Minimises a visible playlist window before a message box.
  virtual void PrepareMsgBox();

  // pos.cfg: fills the window slots with the chosen kinds and sets the two "on Top" marks.
  virtual bool ReadPosData(const QString& path);
  virtual bool WritePosData(const QString& path);
  // sheet.cfg: the viewers' geometry.
  virtual bool ReadSheetData(const QString& path);
  virtual bool WriteSheetData(const QString& path);
  // shell.cfg: the main window's geometry and state.
  virtual bool ReadShellData(const QString& path);
  virtual bool WriteShellData(const QString& path);

  // The song library (the library store's own functions).
  virtual void AutoBackup(const QString& path);
  virtual void DataFileRead();
  virtual void SaveData(const QString& path);
  virtual bool libraryEmpty();
  virtual void cancelLookupLoad();
  virtual void EnableDataControls();
  virtual void DisableDataControls();
  // Sets every song's last-used date to "never".
  virtual void clearLastUsedDates();
  virtual void RemoveSong();
  virtual void ReadImportFile();
  virtual void PickMusicFolder();
  virtual void LoadMusicFolder();
  virtual QString musicFolder();
  virtual void setMusicFolder(const QString& folder);
};

RoomLinks& roomLinks();
void setRoomLinks(RoomLinks* links);  // nullptr puts the program's own links back

}  // namespace brv
