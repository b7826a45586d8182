#include "library_window/song_grid_view.h"

#include "library_window/song_grid_model.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionHeader>

namespace brv {
namespace {

// The heading row. A heading too wide for its column is cut short inside its brackets, so
// the active column stays marked however narrow it is.
class GridHeader final : public QHeaderView {
 public:
  explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    QStyleOptionHeader probe(*option);
    probe.rect = QRect(0, 0, sectionSize(logicalIndex), height());
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &probe, this).width();
    option->text = fitActiveHeading(option->text, option->fontMetrics, room);
  }
};

}  // namespace

SongGridView::SongGridView(QWidget* parent) : QTableView(parent) {
  setObjectName(QStringLiteral("Grid"));
  setHorizontalHeader(new GridHeader(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The window draws its own row highlight; Qt's selection would be a second one.
  setSelectionMode(QAbstractItemView::NoSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setWordWrap(false);
  setTabKeyNavigation(false);
  setDragEnabled(false);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
}

void SongGridView::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  // Rows as high as the body font needs, so that a page shows as many songs as it can.
  if (event->type() == QEvent::FontChange)
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void SongGridView::keyPressEvent(QKeyEvent* event) {
  if (onKey && onKey(event)) return;
  QTableView::keyPressEvent(event);
}

void SongGridView::mousePressEvent(QMouseEvent* event) {
  m_pressAt = event->position().toPoint();
  const QModelIndex pressed = indexAt(m_pressAt);
  m_pressRow = event->button() == Qt::LeftButton && pressed.isValid() ? pressed.row() : -1;
  m_clicked = event->button() == Qt::LeftButton ? QPersistentModelIndex(pressed) : QPersistentModelIndex();
  QTableView::mousePressEvent(event);
  if (afterPress) afterPress(event, pressed);
}

void SongGridView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || m_pressRow < 0 || !dragText ||
      (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
    return;
  const QString text = dragText(m_pressRow);
  m_pressRow = -1;
  if (text.isEmpty()) return;
  auto* mime = new QMimeData;
  mime->setData(kGridSongMimeType, text.toLatin1());
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->exec(Qt::CopyAction);
}

void SongGridView::dragEnterEvent(QDragEnterEvent* event) {
  if (onDrop) event->acceptProposedAction();
  else QTableView::dragEnterEvent(event);
}

void SongGridView::dragMoveEvent(QDragMoveEvent* event) {
  if (onDrop) event->acceptProposedAction();
  else QTableView::dragMoveEvent(event);
}

void SongGridView::dropEvent(QDropEvent* event) {
  if (!onDrop || !event->mimeData()) {
    QTableView::dropEvent(event);
    return;
  }
  // The effect asked for is left as it came.
  event->acceptProposedAction();
  onDrop(*event->mimeData(), event->modifiers());
}

void SongGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second click comes where the first one went down, but the view may have scrolled the
  // first one's row into sight in between: the double-click is the first click's row's.
  if (event->button() == Qt::LeftButton && m_clicked.isValid()) {
    if (onDoubleClick) onDoubleClick();
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
}

}  // namespace brv
