/*
 * Opens cue sheets and reference files in the viewer that fits them and keeps at most one current
 * viewer of each kind. ShowSheet passes a file to openSheet, which writes a missing generated
 * page, closes the current sheets and picks a viewer by extension. The accessors build a viewer at
 * first use and remember it until CloseSheets empties the slots, so each newly opened sheet starts
 * in a fresh window. The reference viewer stands apart: it survives CloseSheets and goes only in
 * unloadAll. The top-level or MDI choice and the Word bar settings outlast the windows and are
 * applied when the next one is built.
 */
#include "cue_sheets/cue_sheets.h"

#include "cue_sheets/cue_sheet_state.h"
#include "cue_sheets/frm_sheet.h"
#include "cue_sheets/frm_sheet_doc.h"
#include "cue_sheets/frm_sheet_ref.h"
#include "cue_sheets/frm_sheet_web.h"
#include "cue_sheets/frm_word_settings.h"
#include "cue_sheets/frm_word_viewer.h"
#include "cue_sheets/generated_pages.h"
#include "cue_sheets/sheet_browser.h"
#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/main_window.h"
#include "frame/office_version.h"
#include "frame/startup_state.h"
#include "frame/trace_log.h"
#include "frame/windows_services.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "interfaces/office_converter.h"
#include "interfaces/paths.h"
#include "player/player_neighbours.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QTextBrowser>
#include <QTextCursor>

namespace brv {
namespace {

QMdiArea* viewerArea() {
  return mainMdiArea();
}

// A top-level viewer belongs to the main window, so that it ends with it.
QWidget* viewerOwner() { return mainWindowWidget(); }

}  // namespace

// The dot and the letter case are kept: "waltz.v2.RTF" gives ".RTF", and "waltz" gives an empty
// string. A name ending in a dot gives ".", which is not empty and so reaches viewerForExtension.
QString sheetExtension(const QString& file) {
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : file.mid(dot);
}

// Letter case does not matter here, and an extension outside these lists gives Empty, not an
// error.
SheetViewer viewerForExtension(const QString& extension) {
  const QString ext = extension.toLower();
  if (ext == QLatin1String(".rtf")) return SheetViewer::RichText;
  if (ext == QLatin1String(".txt")) return SheetViewer::PlainText;
  if (ext == QLatin1String(".pdf") || ext == QLatin1String(".htm") || ext == QLatin1String(".html"))
    return SheetViewer::Web;
  if (ext == QLatin1String(".xls") || ext == QLatin1String(".doc") || ext == QLatin1String(".docx"))
    return SheetViewer::Office;
  if (ext == QLatin1String(".wpd")) return SheetViewer::OwnApplication;
  return SheetViewer::Empty;
}

CueSheets::CueSheets() = default;

CueSheets::~CueSheets() = default;

// These five only look: they return null when the viewer is not loaded, whereas gSheetForm and its
// siblings build it.
frmSheet* CueSheets::loadedSheetForm() const { return m_sheet; }
frmSheetWeb* CueSheets::loadedWebSheetForm() const { return m_web; }
frmSheetRef* CueSheets::loadedSheetRef() const { return m_ref; }
FMainApplication* CueSheets::loadedWordSheetForm() const { return m_word; }
frmSheetDoc* CueSheets::loadedSheetDoc() const { return m_doc; }

CueSheets& cueSheets() {
  // Never deleted, so no destructor runs at program exit, when the main window may already have
  // taken these windows with it.
  static CueSheets* sheets = new CueSheets;  // its windows belong to the main window
  return *sheets;
}

namespace {

QString officeVersionCache() { return frameState().path(QStringLiteral("\\config\\office.cfg")); }

void traceWordFound(const QString& version) {
  if (version.isEmpty()) {
    WriteTrace(QStringLiteral("LibreOffice (soffice) was not found|DataOperations_WhatsTheWord|"));
    WriteTrace(QStringLiteral("Word Not Found"));
  } else {
    WriteTrace(QStringLiteral("Word Found"));
  }
}

}  // namespace

QString CueSheets::WhatsTheWord() {
  const QString version = cachedOfficeVersion(officeVersionCache());
  traceWordFound(version);
  return version;
}

void CueSheets::WhatsTheWordLater(std::function<void(const QString&)> answer) {
  // The callback is moved into the lambda because it may run after this method has returned. The
  // trace is written before the caller hears the version, the same order as in WhatsTheWord.
  askOfficeVersion(officeVersionCache(), qApp, [answer = std::move(answer)](const QString& version) {
    traceWordFound(version);
    answer(version);
  });
}

frmSheet* CueSheets::gSheetForm() {
  if (!m_sheet) {
    // A top-level viewer gets the main window as its owner; an MDI child is built without a parent
    // and handed the area in installIn. m_onTop is read only here, so a viewer keeps the kind it
    // was built with.
    m_sheet = new frmSheet(m_onTop, m_onTop ? viewerOwner() : nullptr);
    m_sheet->installIn(viewerArea());
    m_sheet->load();
  }
  return m_sheet;
}

frmSheetWeb* CueSheets::gWebSheetForm() {
  if (!m_web) {
    m_web = new frmSheetWeb(m_onTop, m_onTop ? viewerOwner() : nullptr);
    m_web->installIn(viewerArea());
    m_web->load();
  }
  return m_web;
}

frmSheetRef* CueSheets::sheetRef() {
  if (!m_ref) {
    m_ref = new frmSheetRef;
    m_ref->installIn(viewerArea());
    m_ref->load();
  }
  return m_ref;
}

FMainApplication* CueSheets::gWordSheetForm() {
  if (!m_word) {
    m_word = new FMainApplication(m_onTop, m_onTop ? viewerOwner() : nullptr);
    m_word->installIn(viewerArea());
    // The remembered bar settings go in before load. Afterwards the viewer's own state is read
    // back, since it may differ from what was asked, and it becomes the setting for the next
    // viewer.
    m_word->setMenuBar(m_menuBar);
    m_word->setToolbars(m_toolbars);
    m_word->load();
    m_menuBar = m_word->MenuBar();
    m_toolbars = m_word->Toolbars();
  }
  return m_word;
}

frmSheetDoc* CueSheets::sheetDoc() {
  if (!m_doc) {
    m_doc = new frmSheetDoc(viewerOwner());
    m_doc->load();
  }
  return m_doc;
}

void CueSheets::ShowSheet(const QString& file) {
  // A sheet that cannot be read or a page that cannot be written is told to the user here:
  // the callers are menu commands, hot keys and the player, which cannot do more with it.
  try {
    // Only BrvError is caught; an exception of another type goes on to the caller.
    openSheet(file);
  } catch (const BrvError& e) {
    PrepareMsgBox();
    msgBox(QStringLiteral("Cue Sheet File ") + file + QStringLiteral(" could not be opened: ") + e.description,
           MsgButtons::Ok, MsgIcon::Exclamation);
  }
}

void CueSheets::openSheet(const QString& file) {
  // A blank name is ignored without a message.
  if (file.trimmed().isEmpty()) return;
  WriteTrace(QStringLiteral("Starting ShowSheet"));
  WriteTrace(file);
  if (!fileExists(localPath(file))) {
    const GeneratedPage page = generatedPageOf(file);
    if (page == GeneratedPage::None) {
      PrepareMsgBox();
      msgBox(QStringLiteral("Cue Sheet File ") + file + QStringLiteral(" Not Found!"), MsgButtons::Ok,
             MsgIcon::Exclamation);
      return;
    }
    // A BrvError thrown while writing leaves this method before CloseSheets, so the sheets already
    // open stay open.
    writeGeneratedPage(page, file);
  }
  // Comes after the file check, so a missing file does not cost the user the current sheet. It
  // also empties the slots, which makes the accessors below build new viewers.
  CloseSheets();
  const QString extension = sheetExtension(file);
  if (extension.isEmpty()) {
    PrepareMsgBox();
    msgBox(QStringLiteral("Couldn't determine document type!"), MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  WriteTrace(QStringLiteral("Showing File as ") + extension);
  switch (viewerForExtension(extension)) {
    case SheetViewer::RichText:
    case SheetViewer::PlainText: {
      // LoadFile gets 0 for rich text and 1 for plain text. Its false result is turned into a
      // BrvError so that ShowSheet tells the user.
      const int format = viewerForExtension(extension) == SheetViewer::RichText ? 0 : 1;
      if (!gSheetForm()->LoadFile(file, format))
        throw BrvError(BrvError::PathFileAccess, QStringLiteral("Path/File access error"));
      break;
    }
    case SheetViewer::Web:
      // Must be set before Navigate2, because the web viewer stops navigation while this flag is
      // clear.
      cueSheetState().gAllowWebNav = true;
      gWebSheetForm()->brwSheet->Navigate2(file);
      gWebSheetForm()->showViewer();
      return;
    case SheetViewer::Office:
      cueSheetState().gAllowWebNav = true;
      showOfficeDocument(file);
      return;
    case SheetViewer::OwnApplication:
      showOwnApplication(file);
      return;
    // Nothing has been loaded for an unknown extension, so the code below shows a new text viewer
    // without the file.
    case SheetViewer::Empty: break;
  }
  frmSheet* sheet = gSheetForm();
  QTextCursor start(sheet->rtbSheet->document());
  sheet->rtbSheet->setTextCursor(start);
  sheet->showViewer();
}

void CueSheets::showOfficeDocument(const QString& file) {
  const StartupState& start = startupState();
  // Version "0" stands for no office suite; gWordForced lets the document be tried all the same.
  const bool officeThere = start.gWordVersion != QLatin1String("0") || start.gWordForced;
  if (!officeThere) {
    PrepareMsgBox();
    msgBox(kNoOffice, MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  if (start.gUseWordViewer) {
    // The user reads these in LibreOffice's own window.
    QString error;
    if (!officeConverter().openInOffice(localPath(file), &error)) {
      PrepareMsgBox();
      msgBox(error, MsgButtons::Ok, MsgIcon::Exclamation);
    }
    return;
  }
  // Other commands can run during JustOpen and replace or destroy this viewer. The QPointer turns
  // null if it is destroyed, and the comparison with m_word catches one that still exists but is
  // no longer current. JustOpen returns true on failure.
  const QPointer<FMainApplication> word = gWordSheetForm();
  const bool failed = word->JustOpen(file);
  // Another sheet opened while this one was converting has taken the viewer's place.
  if (!word || word != m_word) return;
  if (failed) {
    // The message said why; an empty viewer left behind would only hide what is under it.
    m_word->storeWordGeometry();
    m_word->unload();
    m_word = nullptr;
    return;
  }
  word->showViewer();
}

void CueSheets::showOwnApplication(const QString& file) {
  // The document opens in the application the desktop keeps for it; no window of ours shows.
  sheetDoc()->openDocument(file);
}

void CueSheets::CloseSheets() {
  // Geometry is stored before unload, while the web and document windows still have a place to
  // read. The frmSheetDoc is deleted from the event loop, so a call still running inside it can
  // finish. Clearing all four slots keeps later calls from reaching a closed viewer.
  if (m_sheet) m_sheet->unload();
  if (m_doc) m_doc->deleteLater();
  if (m_web) {
    m_web->storeGeometry();
    m_web->unload();
  }
  if (m_word) {
    m_word->storeWordGeometry();
    m_word->closeDocument();
    m_word->unload();
  }
  m_sheet = nullptr;
  m_doc = nullptr;
  m_web = nullptr;
  m_word = nullptr;
}

// The reference files come with the installation and with the lookup update, in whatever
// letter case each gave them; their folder and the file are found without regard to it.
QString referenceFileOnDisk(const QString& file) {
  const QString local = localPath(file);
  if (fileExists(local)) return local;
  // For "/brv/Reference/Terms.htm", "Reference" is looked up in "/brv", then "Terms.htm" in the
  // folder found. Only the last folder and the file name are matched this way; the path above them
  // is used as given. Trailing separators come off first so that the folder has a name to look up,
  // but a lone "/" is kept.
  QString folder = folderPart(local);
  while (folder.size() > 1 && isSeparator(folder.back())) folder.chop(1);
  const QString parent = folderPart(folder);
  const QString foundFolder = parent.isEmpty() ? folder : findCaseBlind(parent, fileNamePart(folder));
  return findCaseBlind(foundFolder, fileNamePart(local));
}

void CueSheets::ShowReference(const QString& given, int mode) {
  const QString file = referenceFileOnDisk(given);
  if (!fileExists(file)) {
    PrepareMsgBox();
    msgBox(QStringLiteral("Reference File Not Found! Please re-install BRV."), MsgButtons::Ok,
           MsgIcon::Exclamation);
    return;
  }
  // As with the web viewer, permission has to come before Navigate2. The same reference window
  // serves every call, so the placement mode is set anew each time before it is shown.
  cueSheetState().gAllowRefNav = true;
  frmSheetRef* ref = sheetRef();
  ref->placementMode = mode;
  ref->brwSheet->Navigate2(file);
  ref->showViewer();
}

void CueSheets::setViewerKind(bool onTop) {
  // Returns early only if the kind is unchanged and none of these three viewers is open. Otherwise
  // the open ones are closed, even for the same kind, and the next use builds them with the new
  // value.
  if (onTop == m_onTop && !m_sheet && !m_web && !m_word) return;
  CloseSheets();
  m_onTop = onTop;
}

void CueSheets::loadViewers() {
  gSheetForm();
  gWebSheetForm();
  sheetRef();
  // The callback keeps this pointer, so the object must outlive its use; the one from cueSheets()
  // lasts until the program ends.
  playerNeighbours().raiseDocumentViewer = [this] { return raiseShownViewer(); };
}

bool CueSheets::raiseShownViewer() {
  // Looks at the slot directly so that asking does not build a viewer. False tells the caller that
  // no web viewer was on screen to raise.
  if (!m_web || !m_web->frameWindow()->isVisible()) return false;
  m_web->frameWindow()->raise();
  m_web->frameWindow()->activateWindow();
  return true;
}

void CueSheets::placeViewers(const SheetSettings& settings) {
  // The accessor builds the web viewer if needed, whereas the text and document viewers are moved
  // only when they already exist.
  applySheetGeometry(gWebSheetForm()->frameWindow(), settings);
  // A text sheet already open follows as well (the first start's places follow the main
  // window while it takes its size).
  if (m_sheet) applySheetGeometry(m_sheet->frameWindow(), settings);
  if (m_word) applyWordGeometry(m_word->frameWindow(), settings);
}

bool CueSheets::createNewDocument() {
  // The same condition as in showOfficeDocument, the other way round: version "0" blocks the
  // command unless the suite is forced.
  if (startupState().gWordVersion == QLatin1String("0") && !startupState().gWordForced) {
    PrepareMsgBox();
    msgBox(kNoOffice, MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
  }
  FMainApplication* word = gWordSheetForm();
  if (!word->createNew()) return false;
  word->showViewer();
  return true;
}

bool CueSheets::setWordMenuBar(bool shown) {
  // With no viewer loaded the wish is only remembered, and gWordSheetForm applies it when it
  // builds one. With one loaded, the state it reports is kept and returned.
  m_menuBar = m_word ? m_word->setMenuBar(shown) : shown;
  return m_menuBar;
}

bool CueSheets::setWordToolbars(bool shown) {
  m_toolbars = m_word ? m_word->setToolbars(shown) : shown;
  return m_toolbars;
}

void CueSheets::showWordSettings() {
  frmWordSettings dialog(mainWindowWidget());
  dialog.exec();
}

void CueSheets::unloadAll() {
  CloseSheets();
  // CloseSheets leaves the reference viewer alone, so it is deleted here, at once and not through
  // the event loop. Deleting a null pointer does nothing, so this also works when it was never
  // loaded.
  delete m_ref.data();
  m_ref = nullptr;
}

}  // namespace brv
