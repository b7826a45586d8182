#include "interfaces/rtf_reader_tables.h"

#include <QList>
#include <QTextCursor>
#include <QTextTable>

#include <algorithm>

namespace brv {
namespace {

constexpr int kTwipsPerPixel = 15;

}  // namespace

QTextTableFormat RtfTables::tableFormat(int columns) const {
  QTextTableFormat f;
  f.setBorder(1);
  f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  f.setBorderCollapse(true);
  f.setCellPadding(3);
  f.setCellSpacing(0);
  QList<QTextLength> widths;
  int left = m_rowLeft;
  for (int i = 0; i < columns; ++i) {
    if (i < static_cast<int>(m_cells.size())) {
      const int width = std::clamp(m_cells[static_cast<size_t>(i)].right - left, kTwipsPerPixel, 30000);
      left = m_cells[static_cast<size_t>(i)].right;
      widths.append(QTextLength(QTextLength::FixedLength, width / kTwipsPerPixel));
    } else {
      widths.append(QTextLength(QTextLength::VariableLength, 0));
    }
  }
  f.setColumnWidthConstraints(widths);
  return f;
}

bool RtfTables::enterCell(QTextCursor& cursor) {
  if (!m_table) {
    const int columns = std::max(1, static_cast<int>(m_cells.size()));
    if (!cursor.block().text().isEmpty()) cursor.insertBlock();
    m_table = cursor.insertTable(1, columns, tableFormat(columns));
    m_row = m_column = 0;
    m_rowOpen = true;
    m_inCell = false;
    m_verticalStart.assign(static_cast<size_t>(columns), -1);
    m_merges.clear();
  } else if (!m_rowOpen) {
    // Rows are added many at a time and the spare ones removed at the table's end: the
    // table works out its cells anew after every change of rows.
    ++m_row;
    if (m_row >= m_table->rows()) m_table->appendRows(std::clamp(m_table->rows(), 1, 1024));
    m_column = 0;
    m_rowOpen = true;
    m_inCell = false;
  }
  const int wanted = std::max(m_column + 1, static_cast<int>(m_cells.size()));
  if (wanted > m_table->columns() && wanted <= kMaxColumns) {
    m_table->appendColumns(wanted - m_table->columns());
    QTextTableFormat f = tableFormat(m_table->columns());
    f.setPageBreakPolicy(m_table->format().pageBreakPolicy());
    m_table->setFormat(f);
    m_verticalStart.resize(static_cast<size_t>(m_table->columns()), -1);
  }
  if (!m_inCell) {
    const int last = m_table->columns() - 1;
    const QTextTableCell cell = m_table->cellAt(m_row, std::min(m_column, last));
    if (m_column <= last) {
      cursor = cell.firstCursorPosition();
    } else {
      // The cells past the last column the table holds share that column, in their order.
      cursor = cell.lastCursorPosition();
      if (cursor.position() > cell.firstPosition()) cursor.insertText(QStringLiteral(" "));
    }
    m_inCell = true;
    return true;
  }
  return false;
}

// The merged cells and the spare rows, done once: each is a change of the table's cells.
void RtfTables::finish() {
  if (!m_table) return;
  const int used = m_row + 1;
  if (m_table->rows() > used) m_table->removeRows(used, m_table->rows() - used);
  for (const Merge& m : m_merges) {
    if (m.row + m.rows <= m_table->rows() && m.column + m.columns <= m_table->columns())
      m_table->mergeCells(m.row, m.column, m.rows, m.columns);
  }
  m_merges.clear();
}

void RtfTables::leave(QTextCursor& cursor) {
  finish();
  m_table = nullptr;
  m_inCell = false;
  cursor.movePosition(QTextCursor::End);
}

void RtfTables::breakPageBefore() {
  if (!m_table) return;
  QTextTableFormat f = m_table->format();
  f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  m_table->setFormat(f);
}

void RtfTables::nextCell() {
  ++m_column;
  m_inCell = false;
}

void RtfTables::endRow() {
  if (!m_table) return;
  mergeRowCells();
  m_rowOpen = false;
  m_inCell = false;
}

bool RtfTables::rowWord(const QByteArray& w, int param) {
  if (w == "trowd") {
    m_cells.clear();
    m_nextCell = CellDef{};
    m_rowLeft = 0;
  } else if (w == "trleft") {
    m_rowLeft = param;
  } else if (w == "cellx") {
    if (m_cells.size() < static_cast<size_t>(kMaxColumns)) {
      CellDef cell = m_nextCell;
      cell.right = param;
      m_cells.push_back(cell);
    }
    m_nextCell = CellDef{};
  } else if (w == "clmgf") {
    m_nextCell.mergeFirst = true;
  } else if (w == "clmrg") {
    m_nextCell.mergeNext = true;
  } else if (w == "clvmgf") {
    m_nextCell.vMergeFirst = true;
  } else if (w == "clvmrg") {
    m_nextCell.vMergeNext = true;
  } else {
    return false;
  }
  return true;
}

// Cells the row's definition merges with their neighbours become one cell.
void RtfTables::mergeRowCells() {
  const int columns = m_table->columns();
  const int defined = std::min(columns, static_cast<int>(m_cells.size()));
  for (int c = 0; c < defined; ++c) {
    const CellDef& cell = m_cells[static_cast<size_t>(c)];
    if (cell.mergeFirst) {
      int span = 1;
      while (c + span < defined && m_cells[static_cast<size_t>(c + span)].mergeNext) ++span;
      if (span > 1) m_merges.push_back({m_row, c, 1, span});
    }
    int& start = m_verticalStart[static_cast<size_t>(c)];
    if (cell.vMergeFirst || !cell.vMergeNext) {
      start = -1;
      if (cell.vMergeFirst) {
        start = static_cast<int>(m_merges.size());
        m_merges.push_back({m_row, c, 1, 1});
      }
    } else if (start >= 0) {
      m_merges[static_cast<size_t>(start)].rows = m_row - m_merges[static_cast<size_t>(start)].row + 1;
    }
  }
}

}  // namespace brv
