#include "library_window/song_grid_services.h"

#include "frame/startup_state.h"
#include "interfaces/message_box.h"
#include "library/library_hooks.h"
#include "library_window/frm_shell.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableWidget>

namespace brv {
namespace {

// Stands in for the library grid window: a child window titled as the grid with its column
// headings and no rows, so that the main window looks and closes as it will. It also answers
// the library store in the grid's place.
class PlaceholderGrid final : public SongGridServices, public LibraryView {
 public:
  void load(QMdiArea* area) override {
    setLibraryView(this);
    if (m_window) return;
    m_table = new QTableWidget;
    m_table->setObjectName(QStringLiteral("Grid"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_window = area->addSubWindow(m_table);
    m_window->setObjectName(QStringLiteral("frmSongGrid"));
    m_window->setWindowTitle(QStringLiteral("Song Library"));
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->hide();
  }

  void InitGrid() override {
    if (!m_table) return;
    const QStringList& names = startupState().gFieldNames;
    m_table->setColumnCount(int(names.size()) + 1);
    m_table->setHorizontalHeaderLabels(QStringList{QString()} + names);
    m_table->setColumnHidden(0, true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setRowCount(0);
  }

  void show() override {
    if (!m_window) return;
    m_window->showMaximized();
  }

  QString currentIndexText() const override {
    if (!m_table || m_table->currentRow() < 0) return {};
    const QTableWidgetItem* item = m_table->item(m_table->currentRow(), 0);
    return item ? item->text() : QString();
  }

  void ClickAddtoPlayList() override {}
  void refillAfterClearingDates() override {}

  QFont bodyFont() const override { return m_table ? m_table->font() : m_body; }
  void setBodyFont(const QFont& font) override {
    m_body = font;
    if (m_table) m_table->setFont(font);
  }
  QFont headerFont() const override {
    return m_table ? m_table->horizontalHeader()->font() : m_header;
  }
  void setHeaderFont(const QFont& font) override {
    m_header = font;
    if (m_table) m_table->horizontalHeader()->setFont(font);
  }

  // What the library store asks of the grid window.
  void RefreshGrid() override {}
  int currentRow() const override { return m_table ? m_table->currentRow() + 1 : 0; }
  QString songIndexText(int) const override { return currentIndexText(); }
  void beginRemoval(int) override {}
  void endRemoval(int) override {}
  void setLibraryItemsEnabled(bool enabled) override {
    if (frmShell* shell = shellWindow()) shell->setDataControlsEnabled(enabled);
  }
  void setSongCountLabels(const QString&, const QString&) override {}
  int shownCount() const override { return 0; }
  void unloadMainWindow() override {
    if (frmShell* shell = shellWindow()) shell->close();
  }

  void ShowSongEditor(qint16) override { msgBox(kSongEditorNotAvailable); }
  void showSongLocation() override { msgBox(kSongEditorNotAvailable); }

 private:
  QPointer<QMdiSubWindow> m_window;
  QPointer<QTableWidget> m_table;
  QFont m_body;
  QFont m_header;
};

SongGridServices* gInstalled = nullptr;

}  // namespace

SongGridServices& songGridServices() {
  static PlaceholderGrid placeholder;
  return gInstalled ? *gInstalled : placeholder;
}

void setSongGridServices(SongGridServices* services) { gInstalled = services; }

}  // namespace brv
