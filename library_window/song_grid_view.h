#pragma once

#include "library/library_grid.h"

#include <QString>
#include <QTableView>

#include <functional>

class QMimeData;

namespace brv {

// The grid control of the library window. Qt's own type-ahead search and wheel scrolling are
// replaced by the window's; Left and Right move the active column. Its heading row cuts a
// bracketed (active) heading too wide for its column inside the brackets.
class SongGridView : public QTableView {
  Q_OBJECT

 public:
  explicit SongGridView(QWidget* parent = nullptr);

  void keyboardSearch(const QString&) override {}

  std::function<bool(QKeyEvent*)> onKey;          // true: the key was handled
  // After the view moved its current cell, with the cell that was under the pointer when the
  // button went down: the view may have scrolled that row whole since, and the row under the
  // pointer now is another.
  std::function<void(QMouseEvent*, const QModelIndex& pressed)> afterPress;
  // A left double-click, on the row its first click went down on.
  std::function<void()> onDoubleClick;
  // The song index text of the song row (0-based) a drag starts on; empty when it holds no
  // song.
  std::function<QString(int songRow)> dragText;
  // Something dropped on the grid, with the modifier keys held at the drop.
  std::function<void(const QMimeData& dropped, Qt::KeyboardModifiers keys)> onDrop;

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QPoint m_pressAt;
  int m_pressRow = -1;
  QPersistentModelIndex m_clicked;  // the cell the last left press went down on
};

}  // namespace brv
