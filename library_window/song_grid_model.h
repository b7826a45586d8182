#pragma once

#include "library/grid_fill.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <vector>

class QFontMetrics;

namespace brv {

// A heading as it is drawn in room pixels: a bracketed (active) heading too wide for its
// column is cut short inside its brackets, so that the brackets always show; any other
// heading comes back unchanged for the view to cut as usual.
QString fitActiveHeading(const QString& heading, const QFontMetrics& fm, int room);

// The library grid's rows over gSongs: one row per shown song, holding only the song's
// index, so that a full library costs one integer a row. Cell texts are made when the view
// asks for them. Column 0 is the song index as text ("-1" on the placeholder row); the row
// highlight and the bracketed active heading are drawn here, so that moving either touches
// one row or one heading whatever the library's size.
class SongGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit SongGridModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The nine headings, "TITLE" to "COMMENTS".
  void setHeadings(const QStringList& headings);
  QString heading(int column) const;
  // The active column's heading shows in brackets; 0 for none.
  void setActiveColumn(int column);
  int activeColumn() const { return m_activeColumn; }

  // New rows: a fill, a sort or a key list.
  // With the case-folded texts of a column in row order, the type-ahead needs no pass of
  // its own over that column.
  void setContent(GridContent content, std::vector<qint32> rows, int foldedColumn = 0,
                  std::vector<QString> folded = {});
  GridContent content() const { return m_content; }
  const std::vector<qint32>& rows() const { return m_rows; }
  bool showsSongs() const { return m_content == GridContent::Songs; }

  // The song of a row (0-based), -1 for the placeholder row, the blank row or no row.
  qint32 songIndex(int row) const;
  // The text of column 0 of a row: the index, "-1" on the placeholder row, empty otherwise.
  QString indexText(int row) const;
  // The row (0-based) that shows a song, -1 when none does.
  int rowOfSong(qint32 song) const;

  // The highlighted row (0-based), -1 for none.
  void setHighlightRow(int row);
  int highlightRow() const { return m_highlight; }

  // A song's record changed (a date, a BPM): its row is drawn again.
  void songChanged(qint32 song);
  // A text a cell shows in place of its song's field until the rows change, such as a BPM
  // the player measured but does not store.
  void setCellText(int row, int column, const QString& text);

  // A column's texts, case-folded, for the type-ahead search; kept until the rows change.
  const std::vector<QString>& foldedTexts(int column);

 private:
  void emitRowChanged(int row);

  QStringList m_headings;
  int m_activeColumn = 0;
  GridContent m_content = GridContent::EmptyLibrary;
  std::vector<qint32> m_rows;
  std::vector<qint32> m_rowOfSong;
  int m_highlight = -1;
  QHash<qint64, QString> m_cellTexts;  // row * columns + column -> text
  int m_foldedColumn = 0;
  std::vector<QString> m_folded;
};

}  // namespace brv
