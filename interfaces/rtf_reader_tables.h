#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QTextFrameFormat>

#include <array>
#include <memory>
#include <vector>

class QTextCursor;
class QTextTable;
class QTextTableFormat;

namespace brv {

// The tables of an RTF sheet as text tables: a run of rows becomes one table whose columns
// are the cell edges of all its rows (\cellx, twips), so a cell as wide as two of another
// row's spans both; merged cells merged, each cell's borders and shading as its row
// definition gives them, and a table inside a cell (\itap 2 and deeper) a table in that cell.
class RtfTables {
 public:
  // The colours are the sheet's colour table, read as the rows refer to them.
  explicit RtfTables(const QList<QColor>* colours);
  ~RtfTables();
  RtfTables(const RtfTables&) = delete;
  RtfTables& operator=(const RtfTables&) = delete;

  // True while the paragraphs go into a table.
  bool active() const { return !m_levels.empty(); }

  // The row-definition words (\trowd, \trleft, \cellx, the merge marks, borders, shading) of
  // the table at the depth (1 the outermost); false for other words.
  bool rowWord(const QByteArray& word, bool hasParam, int param, int depth);

  // Moves the cursor into the current cell of the table at the depth, starting the table
  // (inside the current cell of the one around it), its next row or more columns as needed,
  // and ending the tables deeper inside. True when the cursor came to a new cell.
  bool enterCell(QTextCursor& cursor, int depth);
  // The table that was just started begins a new page.
  void breakPageBefore();
  // \cell or \nestcell: the next text goes into the next cell of the table at the depth.
  void nextCell(QTextCursor& cursor, int depth);
  // \row or \nestrow: the row is complete; the next text at the depth starts a row.
  void endRow(QTextCursor& cursor, int depth);
  // The text after the tables: the cursor goes past the outermost one.
  void leave(QTextCursor& cursor);
  // Ends every table still open; the document's text stays where it is.
  void finish();

  static constexpr int kMaxDepth = 8;

 private:
  struct Level;
  struct Border {
    int width = -1;  // twips; -1 not given, 0 none
    int colour = 0;
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_Solid;
  };
  enum Side { Top, Left, Bottom, Right, Inside, InsideVertical, kSides };
  struct CellDef {
    int right = 0;  // twips from the page's left edge
    bool mergeFirst = false, mergeNext = false, vMergeFirst = false, vMergeNext = false;
    std::array<Border, 4> borders;  // top, left, bottom, right
    int background = 0, pattern = 0, shading = 0;  // colours, shading in 1/100 %
    Qt::Alignment vertical = Qt::AlignTop;
    std::array<int, 4> padding = {-1, -1, -1, -1};  // \clpad: top, left, bottom, right
  };
  struct RowDef {
    std::vector<CellDef> cells;
    int left = 0;
    bool ordered = true;  // each cell ends right of the one before: the edges place the cells
    int gap = -1;  // \trgaph: half the space between cells, twips
    std::array<int, 4> padding = {-1, -1, -1, -1};  // \trpadd: top, left, bottom, right
    Qt::Alignment alignment = Qt::AlignLeft;
    std::array<Border, kSides> borders;
  };

  void closeDeeper(QTextCursor& cursor, int depth);
  void endLevel(Level& level, const RowDef& def);
  static QTextTableFormat tableFormat(const Level& level);
  QColor colour(int index) const;

  const QList<QColor>* m_colours;
  std::vector<std::unique_ptr<Level>> m_levels;
  // The row being defined at each depth, kept after \row for a next row without one.
  std::array<RowDef, kMaxDepth> m_defs;
  std::array<CellDef, kMaxDepth> m_nextCell;
  Border* m_border = nullptr;  // the border that \brdr words describe, in m_defs or m_nextCell
};

}  // namespace brv
