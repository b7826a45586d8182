#include "cue_sheets/frm_word_viewer.h"

#include "cue_sheets/cue_sheet_services.h"
#include "cue_sheets/sheet_browser.h"
#include "frame/error_report.h"
#include "frame/sheet_settings.h"
#include "frame/trace_log.h"
#include "frame/window_geometry.h"
#include "interfaces/message_box.h"
#include "interfaces/office_converter.h"
#include "interfaces/paths.h"
#include "library/library_hooks.h"
#include "library/library_state.h"
#include "library_window/frm_shell.h"
#include "library_window/song_grid.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace brv {
namespace {

const QString kCaption = QStringLiteral("Cue Sheet Viewer");
const QString kCaptionPrefix = QStringLiteral("Cue Sheet Viewer: ");

QDateTime stampOf(const QString& file) { return QFileInfo(localPath(file)).lastModified(); }

QAction* shellMark(const char* name) {
  frmShell* shell = shellWindow();
  return shell ? shell->item(QLatin1String(name)) : nullptr;
}

}  // namespace

QString attachableDocumentName(const QString& savedFile) {
  if (savedFile.endsWith(QLatin1String(".doc")) || savedFile.endsWith(QLatin1String(".xls")) ||
      savedFile.endsWith(QLatin1String(".docx")))
    return savedFile;
  return savedFile + QStringLiteral(".doc");
}

void offerDocumentToSong(const QString& savedFile) {
  if (savedFile.isEmpty()) return;
  const QString name = attachableDocumentName(savedFile);
  // The placeholder row of a filtered-out grid (-1), an empty grid or a stale index names no
  // song: there is nothing to attach the document to.
  const int row = libraryView().currentRow();
  if (row <= 0) return;
  bool ok = false;
  const int song = libraryView().songIndexText(row).trimmed().toInt(&ok);
  std::vector<SongRecord>& songs = libraryState().gSongs;
  if (!ok || song < 0 || song >= static_cast<int>(songs.size())) return;
  if (name == songs[song].CueSheet) return;
  if (msgBox(QStringLiteral("Do you wish to assign ") + name +
                 QStringLiteral(" to the currently selected library item?"),
             MsgButtons::YesNo) != MsgResult::Yes)
    return;
  songs[song].CueSheet = name;
  songs[song].AutoSheet = 1;
  ReListSong();
}

FMainApplication::FMainApplication(bool onTop, QWidget* parent)
    : ViewerWindow(onTop, onTop ? QStringLiteral("FMainApplicationTop") : QStringLiteral("FMainApplicationChild"),
                   parent),
      oFramer(new SheetBrowser(this)),
      cmdEdit(new QPushButton(QStringLiteral("Edit"), this)) {
  setWindowTitle(kCaption);
  oFramer->setObjectName(QStringLiteral("oFramer"));
  cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
  cmdEdit->setStyleSheet(QStringLiteral("background-color: rgb(192, 192, 192);"));
  cmdEdit->resize(kPrintWidth, kPrintHeight);
  cmdEdit->setFocusPolicy(Qt::NoFocus);
  connect(cmdEdit, &QPushButton::clicked, this, [this] { editDocument(); });
  resize(514, 668);
}

FMainApplication::~FMainApplication() = default;

void FMainApplication::load() {
  if (QAction* mark = shellMark("mnuShowMenubar")) mark->setChecked(setMenuBar(mark->isChecked()));
  if (QAction* mark = shellMark("mnuShowToolbar")) mark->setChecked(setToolbars(mark->isChecked()));
  m_layout = true;
  applyWordGeometry(frameWindow(), sheetSettings());
  m_layout = false;
  layoutControls();
}

bool FMainApplication::setMenuBar(bool shown) { return m_menuBar = shown; }

bool FMainApplication::setToolbars(bool shown) {
  m_toolbars = shown;
  layoutControls();
  return m_toolbars;
}

bool FMainApplication::showConverted(const QString& file) {
  QString error;
  const QString pdf = officeConverter().convertToPdf(localPath(file), &error);
  if (pdf.isEmpty() || !oFramer->Navigate2(pdf)) {
    WriteTrace(QStringLiteral("Word viewer could not show ") + file + QStringLiteral(": ") + error);
    PrepareMsgBox();
    msgBox(error.isEmpty() ? QStringLiteral("Cue Sheet File ") + file + QStringLiteral(" could not be shown.")
                           : error,
           MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
  }
  return true;
}

bool FMainApplication::JustOpen(const QString& file) {
  closeDocument();
  if (!showConverted(file)) return true;
  m_file = file;
  m_shownStamp = stampOf(file);
  setWindowTitle(kCaptionPrefix + file);
  return false;
}

bool FMainApplication::createNew() {
  closeDocument();
  if (!officeConverter().openInOffice(QString())) {
    PrepareMsgBox();
    msgBox(kNoOffice, MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
  }
  setWindowTitle(kCaptionPrefix + QStringLiteral("Unsaved Document"));
  return true;
}

void FMainApplication::closeDocument() {
  m_file.clear();
  m_shownStamp = QDateTime();
  setWindowTitle(kCaptionPrefix + QStringLiteral("[None]"));
}

bool FMainApplication::refreshIfSaved() {
  if (m_file.isEmpty()) return false;
  const QDateTime stamp = stampOf(m_file);
  if (!stamp.isValid() || stamp == m_shownStamp) return false;
  m_shownStamp = stamp;  // asked once per save, whatever the answer
  if (!showConverted(m_file)) return false;
  offerDocumentToSong(m_file);
  return true;
}

void FMainApplication::editDocument() {
  if (m_file.isEmpty()) return;
  if (!officeConverter().openInOffice(localPath(m_file))) {
    PrepareMsgBox();
    msgBox(kNoOffice, MsgButtons::Ok, MsgIcon::Exclamation);
  }
}

void FMainApplication::activated() { refreshIfSaved(); }

void FMainApplication::onPrint() {
  if (m_file.isEmpty()) {
    PrepareMsgBox();
    msgBox(QStringLiteral("The Print command is currently disabled."), MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  printBrowserSheet(oFramer, this, false);
}

void FMainApplication::storeWordGeometry() {
  const WindowGeometry g = geometryOf(frameWindow());
  SheetSettings& s = sheetSettings();
  s.gWordWidth = g.width;
  s.gWordHeight = g.height;
  s.gWordTop = g.top < 0 ? 0 : g.top;
  s.gWordLeft = g.left < 0 ? 0 : g.left;
}

void FMainApplication::closeEvent(QCloseEvent* event) {
  storeWordGeometry();
  closeDocument();
  event->accept();
}

void FMainApplication::resizeEvent(QResizeEvent* event) {
  ViewerWindow::resizeEvent(event);
  layoutControls();
}

void FMainApplication::layoutControls() {
  if (m_layout) return;
  const int w = width();
  const int h = height();
  // Too small to hold the document: it stays where it was.
  if (w <= 20 || h <= 60) return;
  const int band = m_toolbars ? kPrintHeight : 0;
  oFramer->setGeometry(10, 2, w - 20, qMax(1, h - 10 - band));
  cmdPrint->setVisible(m_toolbars);
  cmdEdit->setVisible(m_toolbars);
  cmdPrint->move(10, h - 8 - band);
  cmdEdit->move(10 + kPrintWidth + 6, h - 8 - band);
}

}  // namespace brv
