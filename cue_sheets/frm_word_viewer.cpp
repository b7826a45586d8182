#include "cue_sheets/frm_word_viewer.h"

#include "cue_sheets/cue_sheet_services.h"
#include "cue_sheets/sheet_browser.h"
#include "frame/error_report.h"
#include "frame/main_window.h"
#include "frame/sheet_settings.h"
#include "frame/trace_log.h"
#include "frame/window_geometry.h"
#include "interfaces/message_box.h"
#include "interfaces/office_converter.h"
#include "interfaces/paths.h"
#include "library/library_grid.h"
#include "library/library_hooks.h"
#include "library/library_state.h"
#include "library/song_store.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace brv {
namespace {

const QString kCaption = QStringLiteral("Cue Sheet Viewer");
const QString kCaptionPrefix = QStringLiteral("Cue Sheet Viewer: ");

QAction* shellMark(const char* name) {
  return mainWindowItem(QLatin1String(name));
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
  const std::vector<SongRecord>& songs = libraryState().gSongs;
  if (!ok || song < 0 || song >= static_cast<int>(songs.size())) return;
  if (name == songs[song].CueSheet) return;
  if (msgBox(QStringLiteral("Do you wish to assign ") + name +
                 QStringLiteral(" to the currently selected library item?"),
             MsgButtons::YesNo) != MsgResult::Yes)
    return;
  songStore().changeSong(song, [&name](SongRecord& record) {
    record.CueSheet = name;
    record.AutoSheet = 1;
  });
  grid::ReListSong();
}

FMainApplication::FMainApplication(bool onTop, QWidget* parent)
    : ViewerWindow(onTop, onTop ? QStringLiteral("FMainApplicationTop") : QStringLiteral("FMainApplicationChild"),
                   parent),
      oFramer(new SheetBrowser(this)),
      cmdEdit(new QPushButton(QStringLiteral("Edit"), this)),
      m_watcher(new QFileSystemWatcher(this)),
      m_settle(new QTimer(this)) {
  setWindowTitle(kCaption);
  // A document saved in LibreOffice's window is shown again once the save has settled, so
  // that the refresh needs nothing from the window system.
  m_settle->setSingleShot(true);
  m_settle->setInterval(kSettleMs);
  connect(m_settle, &QTimer::timeout, this, [this] { refreshIfSaved(); });
  connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FMainApplication::documentTouched);
  connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FMainApplication::documentTouched);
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

FMainApplication::Shown FMainApplication::showConverted(const QString& file) {
  const int serial = m_serial;
  const QPointer<FMainApplication> self(this);
  QString error;
  const QString pdf = officeConverter().convertToPdf(localPath(file), &error);
  // The conversion waits with the windows live: meanwhile another sheet may have taken this
  // viewer's place, or this viewer another document.
  if (!self || m_serial != serial) return Shown::Replaced;
  if (pdf.isEmpty() || !oFramer->Navigate2(pdf)) {
    if (error.isEmpty()) error = QStringLiteral("The PDF made from it cannot be read.");
    WriteTrace(QStringLiteral("Word viewer could not show ") + file + QStringLiteral(": ") + error);
    PrepareMsgBox();
    msgBox(QStringLiteral("Cue Sheet File ") + file + QStringLiteral(" could not be shown. ") + error,
           MsgButtons::Ok, MsgIcon::Exclamation);
    return Shown::Failed;
  }
  return Shown::Yes;
}

bool FMainApplication::JustOpen(const QString& file) {
  closeDocument();
  if (showConverted(file) != Shown::Yes) return true;
  m_file = file;
  const QFileInfo info(localPath(file));
  m_shownStamp = info.lastModified();
  m_shownSize = info.size();
  m_touchedStamp = m_shownStamp;
  m_touchedSize = m_shownSize;
  setWindowTitle(kCaptionPrefix + file);
  watch(file);
  return false;
}

bool FMainApplication::createNew() {
  closeDocument();
  QString error;
  if (!officeConverter().openInOffice(QString(), &error)) {
    PrepareMsgBox();
    msgBox(error, MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
  }
  setWindowTitle(kCaptionPrefix + QStringLiteral("Unsaved Document"));
  return true;
}

void FMainApplication::closeDocument() {
  ++m_serial;
  m_file.clear();
  m_shownStamp = QDateTime();
  m_shownSize = -1;
  m_settle->stop();
  const QStringList watched = m_watcher->files() + m_watcher->directories();
  if (!watched.isEmpty()) m_watcher->removePaths(watched);
  setWindowTitle(kCaptionPrefix + QStringLiteral("[None]"));
}

void FMainApplication::watch(const QString& file) {
  const QString path = localPath(file);
  // The folder too: LibreOffice saves by writing a new file and renaming it over the old one,
  // and a watch on the file goes with the old file.
  m_watcher->addPaths({path, QFileInfo(path).absolutePath()});
}

void FMainApplication::documentTouched() {
  if (m_file.isEmpty()) return;
  const QString path = localPath(m_file);
  const QFileInfo info(path);
  if (!m_watcher->files().contains(path) && info.exists()) m_watcher->addPath(path);
  // The folder tells of every file in it: a neighbour that keeps changing must not put the
  // document's refresh off for ever, so only a change of the document starts the wait again.
  const QDateTime stamp = info.exists() ? info.lastModified() : QDateTime();
  const qint64 size = info.exists() ? info.size() : -1;
  if (stamp == m_touchedStamp && size == m_touchedSize) return;
  m_touchedStamp = stamp;
  m_touchedSize = size;
  m_settle->start();  // each further change of the save starts the wait again
}

bool FMainApplication::refreshIfSaved() {
  if (m_file.isEmpty()) return false;
  if (m_refreshing) {
    m_refreshAgain = true;  // saved again while the last save was being converted
    return false;
  }
  const QFileInfo info(localPath(m_file));
  // Between the old file's removal and the new one's arrival there is nothing to show yet.
  if (!info.exists()) return false;
  const QDateTime stamp = info.lastModified();
  if (!stamp.isValid() || (stamp == m_shownStamp && info.size() == m_shownSize)) return false;
  m_shownStamp = stamp;  // asked once per save, whatever the answer
  m_shownSize = info.size();
  const QPointer<FMainApplication> self(this);
  m_refreshing = true;
  const Shown shown = showConverted(m_file);
  if (!self) return false;
  m_refreshing = false;
  if (m_refreshAgain) {
    m_refreshAgain = false;
    m_settle->start();
  }
  if (shown != Shown::Yes) return false;
  offerDocumentToSong(m_file);
  return true;
}

void FMainApplication::editDocument() {
  if (m_file.isEmpty()) return;
  QString error;
  if (!officeConverter().openInOffice(localPath(m_file), &error)) {
    PrepareMsgBox();
    msgBox(error, MsgButtons::Ok, MsgIcon::Exclamation);
  }
}

void FMainApplication::activated() { refreshIfSaved(); }

QAbstractScrollArea* FMainApplication::sheetView() const {
  return qobject_cast<QAbstractScrollArea*>(oFramer->currentWidget());
}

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
