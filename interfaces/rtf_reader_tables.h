#pragma once

#include <QByteArray>

#include <vector>

class QTextCursor;
class QTextTable;
class QTextTableFormat;

namespace brv {

// The tables of an RTF sheet as text tables: a run of rows becomes one table with the
// columns' widths of its row definitions (\cellx, twips), merged cells merged.
class RtfTables {
 public:
  // True while the paragraphs go into a table.
  bool active() const { return m_table != nullptr; }

  // The row-definition words (\trowd, \trleft, \cellx, the merge marks); false for others.
  bool rowWord(const QByteArray& word, int param);

  // Moves the cursor into the current cell, starting the table, its next row or more
  // columns as needed. True when the cursor came to a new cell.
  bool enterCell(QTextCursor& cursor);
  // The table that was just started begins a new page.
  void breakPageBefore();
  // \cell: the next text goes into the next cell.
  void nextCell();
  // \row: the row is complete; the next text starts a row.
  void endRow();
  // The text after the table: the cursor goes to the end of the document, past the table.
  void leave(QTextCursor& cursor);
  // The table's last steps: spare rows removed, merged cells merged.
  void finish();

 private:
  struct CellDef {
    int right = 0;  // twips from the row's left edge
    bool mergeFirst = false, mergeNext = false, vMergeFirst = false, vMergeNext = false;
  };
  struct Merge {
    int row, column, rows, columns;
  };
  static constexpr int kMaxColumns = 64;

  QTextTableFormat tableFormat(int columns) const;
  void mergeRowCells();

  QTextTable* m_table = nullptr;
  std::vector<CellDef> m_cells;
  CellDef m_nextCell;
  int m_rowLeft = 0;
  int m_row = 0, m_column = 0;
  bool m_rowOpen = false, m_inCell = false;
  std::vector<Merge> m_merges;
  std::vector<int> m_verticalStart;  // per column: the merge a cell below may join, or -1
};

}  // namespace brv
