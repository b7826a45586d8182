#pragma once

#include "online/ftp_session.h"

#include <QTreeWidget>

class QPushButton;

namespace brv {

// The cue-sheet list: report mode, one row per file, sorted by its window's rules. Dragging a
// row out offers its file name as plain text, which the library grid takes with SHIFT.
class CueSheetList final : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CueSheetList(QWidget* parent = nullptr);
  int sortKey = 0;  // 0 "Name", 1 "Date Downloaded"
  Qt::SortOrder order = Qt::AscendingOrder;
  bool sorted = false;

  // The drag data of the rows, as a drag out of the list carries it.
  QMimeData* dragData(const QList<QTreeWidgetItem*>& items) const { return mimeData(items); }

 signals:
  // A double-click anywhere in the list, on a row or on empty space.
  void listDoubleClicked();

 protected:
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The progress display while the folder is listed.
class LoadingBox final : public QWidget {
 public:
  explicit LoadingBox(QWidget* parent = nullptr);
  void setPercent(int percent);
  int percent() const { return m_percent; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_percent = 0;
};

// "BRV Cue Sheet Library": the cue sheets of the local cue-sheet folder with the time each
// was written; a double-click opens one, a drag gives it to a song.
class frmCueSheetLibrary final : public LoadedWindow {
  Q_OBJECT

 public:
  frmCueSheetLibrary();

  // Shows the window and lists the folder anew.
  void loadQfolder();
  // The library grid has taken the selected row's file: the row goes, the file stays.
  void removeSelectedRow();

  CueSheetList* ListView1 = nullptr;
  LoadingBox* pctLoad = nullptr;
  QPushButton* cmdDowload = nullptr;

  // The header icon of a column: "asc", "desc" or empty.
  QString headerIcon(int column) const;
  // The file name of every row, top to bottom.
  QStringList rowNames() const;

 private:
  void headerClicked(int column);
  void setHeaderIcon(int column, const QString& key);
  void applySort();
  void listDoubleClicked();
  void downloadClicked();

  QTreeWidgetItem* m_clicked = nullptr;  // the row last clicked
  int m_listing = 0;                     // a newer listing stops an older one
};

}  // namespace brv
