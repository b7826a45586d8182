#include "support/service_doubles.h"

#include "frame/frame_state.h"

namespace brv::test {

namespace {
QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
}  // namespace

RecordingLinks::RecordingLinks(CallLog& log) : m_log(log) { setRoomLinks(this); }
RecordingLinks::~RecordingLinks() { setRoomLinks(nullptr); }

bool RecordingLinks::ReadPosData(const QString& path) {
  m_log.add(QStringLiteral("ReadPosData"));
  return posReadable && RoomLinks::ReadPosData(path);
}
bool RecordingLinks::WritePosData(const QString& path) {
  m_log.add(QStringLiteral("WritePosData"));
  return RoomLinks::WritePosData(path);
}
bool RecordingLinks::ReadSheetData(const QString& path) {
  m_log.add(QStringLiteral("ReadSheetData"));
  return sheetReadable && RoomLinks::ReadSheetData(path);
}
bool RecordingLinks::WriteSheetData(const QString& path) {
  m_log.add(QStringLiteral("WriteSheetData"));
  return RoomLinks::WriteSheetData(path);
}
bool RecordingLinks::ReadShellData(const QString& path) {
  m_log.add(QStringLiteral("ReadShellData"));
  return RoomLinks::ReadShellData(path);
}
bool RecordingLinks::WriteShellData(const QString& path) {
  m_log.add(QStringLiteral("WriteShellData"));
  return shellWritable && RoomLinks::WriteShellData(path);
}
void RecordingLinks::AutoBackup(const QString& path) {
  m_log.add(QStringLiteral("AutoBackup(") + path + QLatin1Char(')'));
  RoomLinks::AutoBackup(path);
}
void RecordingLinks::DataFileRead() {
  m_log.add(QStringLiteral("DataFileRead"));
  RoomLinks::DataFileRead();
}
void RecordingLinks::SaveData(const QString& path) {
  m_log.add(QStringLiteral("SaveData(") + path + QLatin1Char(')'));
  RoomLinks::SaveData(path);
}
void RecordingLinks::cancelLookupLoad() { m_log.add(QStringLiteral("cancelLookupLoad")); }
void RecordingLinks::clearLastUsedDates() { m_log.add(QStringLiteral("clearLastUsedDates")); }
void RecordingLinks::RemoveSong() { m_log.add(QStringLiteral("RemoveSong")); }
void RecordingLinks::ReadImportFile() { m_log.add(QStringLiteral("ReadImportFile")); }
void RecordingLinks::PickMusicFolder() { m_log.add(QStringLiteral("PickMusicFolder")); }

FakeCueSheets::FakeCueSheets(CallLog& log) : m_log(log) { setCueSheetServices(this); }
FakeCueSheets::~FakeCueSheets() { setCueSheetServices(nullptr); }
QString FakeCueSheets::WhatsTheWord() {
  m_log.add(QStringLiteral("WhatsTheWord"));
  return version;
}
void FakeCueSheets::quitWord() { m_log.add(QStringLiteral("quitWord")); }
void FakeCueSheets::ShowSheet(const QString& file) {
  m_log.add(QStringLiteral("ShowSheet(") + file + QLatin1Char(')'));
}
void FakeCueSheets::ShowReference(const QString& file, int mode) {
  m_log.add(QStringLiteral("ShowReference(%1,%2)").arg(file).arg(mode));
}
void FakeCueSheets::CloseSheets() { m_log.add(QStringLiteral("CloseSheets")); }
void FakeCueSheets::setViewerKind(bool onTop) {
  m_log.add(QStringLiteral("setViewerKind(") + flag(onTop) + QLatin1Char(')'));
}
void FakeCueSheets::loadViewers() { m_log.add(QStringLiteral("loadViewers")); }
void FakeCueSheets::placeDefaultGeometry() { m_log.add(QStringLiteral("placeDefaultGeometry")); }
bool FakeCueSheets::createNewDocument() {
  m_log.add(QStringLiteral("createNewDocument"));
  return true;
}
bool FakeCueSheets::setWordMenuBar(bool shown) {
  m_log.add(QStringLiteral("setWordMenuBar(") + flag(shown) + QLatin1Char(')'));
  return barsReport;
}
bool FakeCueSheets::setWordToolbars(bool shown) {
  m_log.add(QStringLiteral("setWordToolbars(") + flag(shown) + QLatin1Char(')'));
  return barsReport;
}
void FakeCueSheets::showWordSettings() { m_log.add(QStringLiteral("showWordSettings")); }

FakePlaylists::FakePlaylists(CallLog& log) : m_log(log) { setPlaylistServices(this); }
FakePlaylists::~FakePlaylists() { setPlaylistServices(nullptr); }
void FakePlaylists::SaveIfNeeded() { m_log.add(QStringLiteral("SaveIfNeeded")); }
void FakePlaylists::LoadPLByID(const QString& name) {
  m_log.add(QStringLiteral("LoadPLByID(") + name + QLatin1Char(')'));
}
void FakePlaylists::DeleteMenu() { m_log.add(QStringLiteral("DeleteMenu")); }
void FakePlaylists::closePlaylistWindow() {
  m_log.add(QStringLiteral("closePlaylistWindow(closing=") + flag(frameState().gClosing) +
            QLatin1Char(')'));
}
void FakePlaylists::showBreakTimer() { m_log.add(QStringLiteral("showBreakTimer")); }
void FakePlaylists::setPlaylistWindowKind(bool onTop) {
  m_log.add(QStringLiteral("setPlaylistWindowKind(") + flag(onTop) + QLatin1Char(')'));
}
void FakePlaylists::loadPlaylistWindow() { m_log.add(QStringLiteral("loadPlaylistWindow")); }
void FakePlaylists::createPlayList() { m_log.add(QStringLiteral("createPlayList")); }
void FakePlaylists::loadPlaylistFileDialog() { m_log.add(QStringLiteral("loadPlaylistFileDialog")); }

FakePlayer::FakePlayer(CallLog& log) : m_log(log) { setPlayerServices(this); }
FakePlayer::~FakePlayer() { setPlayerServices(nullptr); }
bool FakePlayer::savePlayerSettings() {
  m_log.add(QStringLiteral("savePlayerSettings"));
  return true;
}
void FakePlayer::showSoundCardSettings() { m_log.add(QStringLiteral("showSoundCardSettings")); }
void FakePlayer::loadPlayerWindow() { m_log.add(QStringLiteral("loadPlayerWindow")); }

FakeGrid::FakeGrid(CallLog& log) : m_log(log) { setSongGridServices(this); }
FakeGrid::~FakeGrid() { setSongGridServices(nullptr); }
void FakeGrid::load(QMdiArea*) { m_log.add(QStringLiteral("grid.load")); }
void FakeGrid::InitGrid() { m_log.add(QStringLiteral("InitGrid")); }
void FakeGrid::show() { m_log.add(QStringLiteral("grid.show")); }
void FakeGrid::ClickAddtoPlayList() { m_log.add(QStringLiteral("ClickAddtoPlayList")); }
void FakeGrid::refillAfterClearingDates() { m_log.add(QStringLiteral("refillAfterClearingDates")); }
void FakeGrid::ShowSongEditor(qint16 index) {
  m_log.add(QStringLiteral("ShowSongEditor(%1)").arg(index));
}
void FakeGrid::showSongLocation() { m_log.add(QStringLiteral("showSongLocation")); }

FakeOnline::FakeOnline(CallLog& log) : m_log(log) { setOnlineServices(this); }
FakeOnline::~FakeOnline() { setOnlineServices(nullptr); }
void FakeOnline::loadQfolder() { m_log.add(QStringLiteral("loadQfolder")); }

}  // namespace brv::test
