#include "cue_sheets/frm_sheet_web.h"

#include "cue_sheets/cue_sheet_neighbours.h"
#include "cue_sheets/cue_sheet_services.h"
#include "cue_sheets/cue_sheet_state.h"
#include "cue_sheets/generated_pages.h"
#include "cue_sheets/library_page_view.h"
#include "cue_sheets/sheet_browser.h"
#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/sheet_settings.h"
#include "frame/trace_log.h"
#include "interfaces/brv_error.h"
#include "interfaces/message_box.h"
#include "library/library_grid.h"
#include "library/library_state.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace brv {
namespace {

const QString kCaption = QStringLiteral("Cue Sheet Viewer");

QStringList libraryGridIndexes() {
  return grid::songIndexes();
}

// The playlist window's grid as it shows the entries: title, type and label.
QList<QStringList> playlistGridRows() {
  const CueSheetState& cs = cueSheetState();
  if (cs.playlistRows) return cs.playlistRows();
  const CueSheetNeighbours& n = cueSheetNeighbours();
  return n.playlistRows ? n.playlistRows() : QList<QStringList>();
}

QString playlistCaption() {
  const CueSheetState& cs = cueSheetState();
  if (cs.playlistCaption) return cs.playlistCaption();
  const CueSheetNeighbours& n = cueSheetNeighbours();
  return n.playlistCaption ? n.playlistCaption() : QString();
}

}  // namespace

frmSheetWeb::frmSheetWeb(bool onTop, QWidget* parent)
    : ViewerWindow(onTop, onTop ? QStringLiteral("frmSheetWebTop") : QStringLiteral("frmSheetWebChild"),
                   parent),
      brwSheet(new SheetBrowser(this)) {
  setWindowTitle(kCaption);
  brwSheet->move(5, 0);
  brwSheet->allowNavigation = [] { return cueSheetState().gAllowWebNav; };
  connect(brwSheet, &SheetBrowser::downloadComplete, this, &frmSheetWeb::downloadComplete);
  resize(600, 700);
}

frmSheetWeb::~frmSheetWeb() = default;

void frmSheetWeb::load() {
  brwSheet->Navigate2(frameState().gPatienceFile);
  m_layout = true;
  applySheetGeometry(frameWindow(), sheetSettings());
  m_layout = false;
  layoutControls();
}

void frmSheetWeb::resizeEvent(QResizeEvent* event) {
  ViewerWindow::resizeEvent(event);
  layoutControls();
}

void frmSheetWeb::closeEvent(QCloseEvent* event) {
  storeGeometry();
  event->accept();
}

void frmSheetWeb::layoutControls() {
  if (m_layout) return;
  m_layout = true;
  layoutBrowserWindow(this, brwSheet, cmdPrint);
  m_layout = false;
}

void frmSheetWeb::downloadComplete() {
  setWindowTitle(kCaption);
  if (brwSheet->isHtmlDocument()) {
    const QString title = brwSheet->title();
    if (!title.isEmpty()) setWindowTitle(title);
    try {
      if (title == kLibraryTitle) {
        brwSheet->showLibraryPage(
            libraryPageRows(libraryGridIndexes(), librarySongs(), libraryState().gLibraryEmpty));
        // The print dialog comes once the viewer shows the page's first screen behind it; the
        // rest of the page goes on laying out while the dialog is open.
        QTimer::singleShot(0, this, [this] {
          if (!brwSheet->isLibraryPageShown()) return;
          brwSheet->libraryPage()->finishFirstScreen();
          PrintSheet();
        });
      } else if (title == kPlaylistTitle) {
        const QString html = BuildPlaylistHTML(playlistGridRows(), libraryState().gLibraryEmpty);
        QString caption = playlistCaption();
        caption.remove(QStringLiteral("Playlist"));
        const QString newTitle = title + caption;
        brwSheet->setBodyHtml(html);
        brwSheet->setTitle(newTitle);
        setWindowTitle(newTitle);
        PrintSheet();
      } else if (title == kHotKeysTitle) {
        // The page asks to be printed once it has loaded; this browser runs no scripts, so
        // the viewer does it.
        PrintSheet();
      }
    } catch (const BrvError&) {
      // A table that cannot be built leaves the page as it is, unprinted.
    }
  }
  if (isTopKind()) txtFocusGhost->setFocus();
}

void frmSheetWeb::PrintSheet() { printBrowserSheet(brwSheet, this, false); }

QAbstractScrollArea* frmSheetWeb::sheetView() const {
  return qobject_cast<QAbstractScrollArea*>(brwSheet->currentWidget());
}

}  // namespace brv
