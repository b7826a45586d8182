/*
 * Shows the cue-sheet folder as a list of file names and write dates that can be sorted, dragged
 * from and opened by double click. loadQfolder fills the list row by row and yields between rows,
 * so a newer call can overtake it; m_listing tells the runs apart. Header clicks set sortKey,
 * order and sorted on the list, and CueSheetItem reads sortKey back when two rows are compared.
 * The last clicked row is kept in m_clicked, which has to be cleared before its item is deleted.
 */
#include "online/frm_cue_sheet_library.h"

#include "frame/frame_state.h"
#include "interfaces/twips.h"
#include "online/cue_sheet_folder.h"
#include "online/online_downloads.h"
#include "online/online_state.h"

#include <QApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace brv {
namespace {

constexpr int kListTopTwips = 225;
// Holds the "asc" or "desc" key beside the header's icon, because the key cannot be read back from
// a QIcon.
constexpr int kHeaderKeyRole = Qt::UserRole + 1;

// Rows sort by name case-blind, as the list always has, or chronologically by date; a date
// text that is no date sorts as an empty text.
class CueSheetItem final : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // sortItems compares rows through this operator. The column comes from the list's sortKey, so
  // sortKey must be set before sorting. The cast relies on these items being created only in a
  // CueSheetList; an item in no tree compares by name.
  bool operator<(const QTreeWidgetItem& other) const override {
    const auto* list = static_cast<const CueSheetList*>(treeWidget());
    if (list && list->sortKey == 1)
      return sortableDateText(text(1)) < sortableDateText(other.text(1));
    return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
  }
};

}  // namespace

CueSheetList::CueSheetList(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("ListView1"));
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::CopyAction);
  setSortingEnabled(false);
  header()->setSortIndicatorShown(false);
  header()->setSectionsClickable(true);
}

QStringList CueSheetList::mimeTypes() const { return {QStringLiteral("text/plain")}; }

// The drag carries the bare file name without its folder. Selection is single, so the first item
// is the only one; a null result makes Qt start no drag, and otherwise the caller owns the
// returned data.
QMimeData* CueSheetList::mimeData(const QList<QTreeWidgetItem*>& items) const {
  if (items.isEmpty()) return nullptr;
  auto* drag = new QMimeData;
  drag->setText(items.first()->text(0));
  return drag;
}

// The signal carries no item. The receiver uses the row remembered from itemClicked, which the
// first click of the pair has already set.
void CueSheetList::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  emit listDoubleClicked();
}

LoadingBox::LoadingBox(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

void LoadingBox::setPercent(int percent) {
  // Keeps the blue fill inside the frame, which is drawn for 0 to 100.
  m_percent = qBound(0, percent, 100);
  update();
}

// The box is 120 units wide and 8 high: the text at (10, 1), the bar from x 10 to x 110.
void LoadingBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const double ux = width() / 120.0;
  const double uy = height() / 8.0;
  painter.setPen(Qt::black);
  painter.drawText(QPointF(10 * ux, 1 * uy + painter.fontMetrics().ascent()),
                   QStringLiteral("LOADING (this may take a few minutes)..."));
  // One percent is one unit of width, so 40 percent fills from x 10 to x 50 of the 120.
  painter.fillRect(QRectF(10 * ux, 4 * uy, m_percent * ux, 2 * uy), QColor(0, 0, 255));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(10 * ux, 4 * uy, 100 * ux, 2 * uy));
}

frmCueSheetLibrary::frmCueSheetLibrary() : LoadedWindow(nullptr) {
  setUpWindow(QStringLiteral("frmCueSheetLibrary"), QStringLiteral("BRV Cue Sheet Library"), 6990,
              5070);
  // Not above other windows: the sheet it opens and that sheet's print dialog come in front
  // of it, where a window kept on top would hide their buttons.
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  const int margin = twipsToPixels(120);
  const int buttonHeight = twipsToPixels(495);

  ListView1 = new CueSheetList(this);
  ListView1->setGeometry(margin, twipsToPixels(kListTopTwips), width() - 2 * margin,
                         height() - twipsToPixels(kListTopTwips) - buttonHeight - 2 * margin);
  ListView1->setIconSize(QSize(16, 16));

  pctLoad = new LoadingBox(this);
  pctLoad->setObjectName(QStringLiteral("pctLoad"));
  // The box is 600 twips high and starts 300 above the middle, which centres it vertically.
  pctLoad->setGeometry(margin, height() / 2 - twipsToPixels(300), width() - 2 * margin,
                       twipsToPixels(600));
  pctLoad->hide();

  cmdDowload = new QPushButton(QStringLiteral("Download Cue Sheets"), this);
  cmdDowload->setObjectName(QStringLiteral("cmdDowload"));
  // At least as wide as its caption needs in this system's font.
  cmdDowload->setGeometry(margin, height() - buttonHeight - margin,
                          std::max(twipsToPixels(1950), cmdDowload->sizeHint().width()), buttonHeight);

  connect(ListView1->header(), &QHeaderView::sectionClicked, this,
          &frmCueSheetLibrary::headerClicked);
  // Remembered here because the double-click signal does not say which row was meant.
  connect(ListView1, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { m_clicked = item; });
  connect(ListView1, &CueSheetList::listDoubleClicked, this,
          &frmCueSheetLibrary::listDoubleClicked);
  connect(cmdDowload, &QPushButton::clicked, this, &frmCueSheetLibrary::downloadClicked);
}

void frmCueSheetLibrary::loadQfolder() {
  Busy busy(*this);
  // Each run takes its own number. A later run raises m_listing, and the earlier one sees the
  // difference after its next yield.
  const int listing = ++m_listing;
  // Has to be asked after every yieldOnce, before the widgets are touched again: a stale run that
  // went on would add its rows to the newer run's list.
  const auto stale = [this, listing] { return listing != m_listing || unloading(); };
  const QRect home = ListView1->geometry();
  // The top comes from the constant and not from the current geometry, because a run that was
  // overtaken leaves the list parked below the window's lower edge.
  const QRect listArea(home.left(), twipsToPixels(kListTopTwips), home.width(), home.height());
  // Out of sight while it fills.
  ListView1->move(listArea.left(), height() + 1);
  show();
  raise();
  const QString folder = frameState().gCueSheetFolder;
  // clear deletes the items, so the pointer to one of them must go first.
  m_clicked = nullptr;
  ListView1->clear();
  pctLoad->setPercent(0);
  pctLoad->show();
  const QFileInfoList files = cueSheetFiles(folder);
  const qsizetype total = files.size();
  yieldOnce();
  if (stale()) return;
  m_clicked = nullptr;
  ListView1->clear();
  ListView1->setColumnCount(2);
  ListView1->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Date Downloaded")});
  setHeaderIcon(0, QString());
  setHeaderIcon(1, QString());
  const int nameWidth = static_cast<int>(0.6 * ListView1->width());
  ListView1->header()->resizeSection(0, nameWidth);
  ListView1->header()->resizeSection(1, ListView1->width() - nameWidth);
  yieldOnce();
  if (stale()) return;
  const QIcon rowIcon = style()->standardIcon(QStyle::SP_FileIcon);
  qsizetype i = 0;
  for (const QFileInfo& file : files) {
    ++i;
    // total cannot be 0 inside the loop. With 3 files the bar goes to 33, 66 and 100.
    pctLoad->setPercent(static_cast<int>(i * 100 / total));
    // The constructor appends the row to the list, which then owns it. Automatic sorting is off,
    // so rows stay in folder order until applySort.
    auto* row = new CueSheetItem(ListView1);
    row->setText(0, file.fileName());
    row->setIcon(0, rowIcon);
    row->setText(1, downloadDateText(file.lastModified()));
    yieldOnce();
    if (stale()) return;
  }
  // sorted outlives a refill, so a list the user has sorted comes back in the same order.
  if (ListView1->sorted) applySort();
  pctLoad->setPercent(0);
  pctLoad->hide();
  ListView1->setGeometry(listArea);
}

void frmCueSheetLibrary::removeSelectedRow() {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  if (selected.isEmpty()) return;
  // Must come before the delete, or a later double click would work with a pointer to a destroyed
  // item.
  if (selected.first() == m_clicked) m_clicked = nullptr;
  // Deleting a tree item also takes it out of its list.
  delete selected.first();
}

QString frmCueSheetLibrary::headerIcon(int column) const {
  return ListView1->headerItem()->data(column, kHeaderKeyRole).toString();
}

QStringList frmCueSheetLibrary::rowNames() const {
  QStringList names;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
    names.append(ListView1->topLevelItem(i)->text(0));
  return names;
}

void frmCueSheetLibrary::setHeaderIcon(int column, const QString& key) {
  QTreeWidgetItem* header = ListView1->headerItem();
  header->setData(column, kHeaderKeyRole, key);
  if (key.isEmpty())
    header->setIcon(column, QIcon());
  else
    header->setIcon(column,
                    style()->standardIcon(key == QLatin1String("asc") ? QStyle::SP_ArrowUp
                                                                      : QStyle::SP_ArrowDown));
}

// sortKey doubles as the column number: 0 for the name, 1 for the date.
void frmCueSheetLibrary::applySort() { ListView1->sortItems(ListView1->sortKey, ListView1->order); }

void frmCueSheetLibrary::headerClicked(int column) {
  CueSheetList& list = *ListView1;
  if (column == 0) {
    // A repeated click on the name turns the order over, while coming from the date starts at
    // ascending again.
    if (list.sortKey == 0) {
      list.order = list.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
      list.sortKey = 0;
      list.order = Qt::AscendingOrder;
    }
    setHeaderIcon(
        0, list.order == Qt::AscendingOrder ? QStringLiteral("asc") : QStringLiteral("desc"));
    setHeaderIcon(1, QString());
  } else if (column == 1) {
    // A click on the date always turns the order over, whatever was sorted before.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // From names in ascending order, the first click here puts the newest file on top and the next
    // one the oldest.
    list.order = list.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    setHeaderIcon(
        1, list.order == Qt::DescendingOrder ? QStringLiteral("desc") : QStringLiteral("asc"));
    setHeaderIcon(0, QString());
    // Must be set before applySort, since the row comparison reads it.
    list.sortKey = 1;
    list.setUpdatesEnabled(false);
    list.sorted = true;
    applySort();
    list.setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    return;
  } else {
    return;
  }
  list.sorted = true;
  applySort();
}

void frmCueSheetLibrary::listDoubleClicked() {
  // Without a clicked row, or with one no longer in the list, there is nothing to open.
  if (!m_clicked || ListView1->indexOfTopLevelItem(m_clicked) < 0) return;
  // The name is joined directly to the folder, so gCueSheetFolder has to end with its separator.
  const QString path = frameState().gCueSheetFolder + m_clicked->text(0);
  if (onlineState().showSheet) onlineState().showSheet(path);
}

void frmCueSheetLibrary::downloadClicked() {
  unload();
  showDownloadCueSheets();
}

}  // namespace brv
