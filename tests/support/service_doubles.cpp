/*
 * Replaces the program's service objects with doubles that write their calls as text into one
 * shared CallLog, so the order of calls across services can be compared. Constructors register the
 * object and destructors register null, which leaves no dangling pointer behind. RecordingLinks
 * passes its file and data calls on to the real RoomLinks after logging them, while the other
 * doubles do no real work and return fixed or settable values.
 */
#include "support/service_doubles.h"

#include "frame/frame_state.h"

namespace brv::test {

namespace {
// Spells a bool for the log, so that an entry reads setViewerKind(true).
QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
}  // namespace

// The log is held by reference and must outlive the double; RoomDoubles ensures this by declaring
// its log first, since members are destroyed in reverse order.
RecordingLinks::RecordingLinks(CallLog& log) : m_log(log) { setRoomLinks(this); }
RecordingLinks::~RecordingLinks() { setRoomLinks(nullptr); }

// The call is logged before the flag is tested, so a read that is made to fail still shows in the
// log. With posReadable false, the && stops before the base class and its reading is skipped.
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
// With shellWritable false the base class is not reached, so the caller sees a failed write and
// this call leaves the file as it was.
bool RecordingLinks::WriteShellData(const QString& path) {
  m_log.add(QStringLiteral("WriteShellData"));
  return shellWritable && RoomLinks::WriteShellData(path);
}
// The path becomes part of the entry. CallLog::count compares whole strings, so a test must give
// the full text, such as AutoBackup(/tmp/a).
void RecordingLinks::AutoBackup(const QString& path) {
  m_log.add(QStringLiteral("AutoBackup(") + path + QLatin1Char(')'));
  RoomLinks::AutoBackup(path);
}
// Logging comes first, so entries caused by the base class's own work follow this one.
void RecordingLinks::DataFileRead() {
  m_log.add(QStringLiteral("DataFileRead"));
  RoomLinks::DataFileRead();
}
void RecordingLinks::SaveData(const QString& path) {
  m_log.add(QStringLiteral("SaveData(") + path + QLatin1Char(')'));
  RoomLinks::SaveData(path);
}
// This call and the four after it stop at the log and do not go on to RoomLinks.
void RecordingLinks::cancelLookupLoad() { m_log.add(QStringLiteral("cancelLookupLoad")); }
void RecordingLinks::clearLastUsedDates() { m_log.add(QStringLiteral("clearLastUsedDates")); }
void RecordingLinks::RemoveSong() { m_log.add(QStringLiteral("RemoveSong")); }
void RecordingLinks::ReadImportFile() { m_log.add(QStringLiteral("ReadImportFile")); }
void RecordingLinks::PickMusicFolder() { m_log.add(QStringLiteral("PickMusicFolder")); }

CueSheetsDouble::CueSheetsDouble(CallLog& log) : m_log(log) { setCueSheetServices(this); }
CueSheetsDouble::~CueSheetsDouble() { setCueSheetServices(nullptr); }
QString CueSheetsDouble::WhatsTheWord() {
  m_log.add(QStringLiteral("WhatsTheWord"));
  return version;
}
// With answersLater false the answer runs inside this call, before it returns, and WhatsTheWord()
// does the logging.
void CueSheetsDouble::WhatsTheWordLater(std::function<void(const QString&)> answer) {
  if (!answersLater) {
    answer(WhatsTheWord());
    return;
  }
  // The entry is the same as on the immediate path, so the log shows one WhatsTheWord either way.
  // The callback then waits in laterAnswer until the test runs it, and a second question replaces
  // the first.
  m_log.add(QStringLiteral("WhatsTheWord"));
  laterAnswer = std::move(answer);
}
void CueSheetsDouble::quitWord() { m_log.add(QStringLiteral("quitWord")); }
void CueSheetsDouble::ShowSheet(const QString& file) {
  m_log.add(QStringLiteral("ShowSheet(") + file + QLatin1Char(')'));
}
void CueSheetsDouble::ShowReference(const QString& file, int mode) {
  m_log.add(QStringLiteral("ShowReference(%1,%2)").arg(file).arg(mode));
}
void CueSheetsDouble::CloseSheets() { m_log.add(QStringLiteral("CloseSheets")); }
void CueSheetsDouble::setViewerKind(bool onTop) {
  m_log.add(QStringLiteral("setViewerKind(") + flag(onTop) + QLatin1Char(')'));
}
void CueSheetsDouble::loadViewers() { m_log.add(QStringLiteral("loadViewers")); }
// The order is height, width, left, top: a height of 300, width of 400, left of 10 and top of 20
// give placeViewers(300,400,10,20).
void CueSheetsDouble::placeViewers(const SheetSettings& s) {
  m_log.add(QStringLiteral("placeViewers(%1,%2,%3,%4)")
                .arg(s.gWordHeight)
                .arg(s.gWordWidth)
                .arg(s.gWordLeft)
                .arg(s.gWordTop));
}
bool CueSheetsDouble::createNewDocument() {
  m_log.add(QStringLiteral("createNewDocument"));
  return true;
}
// The result is barsReport whatever was asked for, and setWordToolbars shares that one setting.
bool CueSheetsDouble::setWordMenuBar(bool shown) {
  m_log.add(QStringLiteral("setWordMenuBar(") + flag(shown) + QLatin1Char(')'));
  return barsReport;
}
bool CueSheetsDouble::setWordToolbars(bool shown) {
  m_log.add(QStringLiteral("setWordToolbars(") + flag(shown) + QLatin1Char(')'));
  return barsReport;
}
void CueSheetsDouble::showWordSettings() { m_log.add(QStringLiteral("showWordSettings")); }

PlaylistsDouble::PlaylistsDouble(CallLog& log) : m_log(log) { setPlaylistServices(this); }
PlaylistsDouble::~PlaylistsDouble() { setPlaylistServices(nullptr); }
void PlaylistsDouble::SaveIfNeeded() { m_log.add(QStringLiteral("SaveIfNeeded")); }
void PlaylistsDouble::LoadPLByID(const QString& name) {
  m_log.add(QStringLiteral("LoadPLByID(") + name + QLatin1Char(')'));
}
void PlaylistsDouble::DeleteMenu() { m_log.add(QStringLiteral("DeleteMenu")); }
// gClosing is read at the moment of the call, so the entry tells whether the frame state was
// already marked as closing when the window was told to close.
void PlaylistsDouble::closePlaylistWindow() {
  m_log.add(QStringLiteral("closePlaylistWindow(closing=") + flag(frameState().gClosing) +
            QLatin1Char(')'));
}
void PlaylistsDouble::showBreakTimer() { m_log.add(QStringLiteral("showBreakTimer")); }
void PlaylistsDouble::setPlaylistWindowKind(bool onTop) {
  m_log.add(QStringLiteral("setPlaylistWindowKind(") + flag(onTop) + QLatin1Char(')'));
}
void PlaylistsDouble::loadPlaylistWindow() { m_log.add(QStringLiteral("loadPlaylistWindow")); }
void PlaylistsDouble::createPlayList() { m_log.add(QStringLiteral("createPlayList")); }
void PlaylistsDouble::loadPlaylistFileDialog() { m_log.add(QStringLiteral("loadPlaylistFileDialog")); }

PlayerDouble::PlayerDouble(CallLog& log) : m_log(log) { setPlayerServices(this); }
PlayerDouble::~PlayerDouble() { setPlayerServices(nullptr); }
// Reports success without saving, so a caller that depends on the result carries on.
bool PlayerDouble::savePlayerSettings() {
  m_log.add(QStringLiteral("savePlayerSettings"));
  return true;
}
void PlayerDouble::showSoundCardSettings() { m_log.add(QStringLiteral("showSoundCardSettings")); }
// The prefix tells the service apart in the shared log, as it does for grid.load and grid.show.
void PlayerDouble::closeRequest() { m_log.add(QStringLiteral("player.closeRequest")); }
void PlayerDouble::loadPlayerWindow() { m_log.add(QStringLiteral("loadPlayerWindow")); }

GridDouble::GridDouble(CallLog& log) : m_log(log) { setSongGridServices(this); }
GridDouble::~GridDouble() { setSongGridServices(nullptr); }
// The given area is ignored and no window is made in it.
void GridDouble::load(QMdiArea*) { m_log.add(QStringLiteral("grid.load")); }
void GridDouble::InitGrid() { m_log.add(QStringLiteral("InitGrid")); }
void GridDouble::show() { m_log.add(QStringLiteral("grid.show")); }
void GridDouble::ClickAddtoPlayList() { m_log.add(QStringLiteral("ClickAddtoPlayList")); }
void GridDouble::refillAfterClearingDates() { m_log.add(QStringLiteral("refillAfterClearingDates")); }

OnlineDouble::OnlineDouble(CallLog& log) : m_log(log) { setOnlineServices(this); }
OnlineDouble::~OnlineDouble() { setOnlineServices(nullptr); }
void OnlineDouble::loadQfolder() { m_log.add(QStringLiteral("loadQfolder")); }
void OnlineDouble::showDownloadCueSheets() { m_log.add(QStringLiteral("showDownloadCueSheets")); }
void OnlineDouble::updateDataLookup() { m_log.add(QStringLiteral("updateDataLookup")); }

}  // namespace brv::test
