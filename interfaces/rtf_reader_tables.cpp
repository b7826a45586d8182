#include "interfaces/rtf_reader_tables.h"

#include <QTextCursor>
#include <QTextTable>

#include <algorithm>

namespace brv {
namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr int kMaxColumns = 64;
constexpr int kMaxTwips = 31680;  // 22 inches, wider than any paper
// Edges of different rows this close are one edge: writers round the same width differently.
constexpr int kSameEdge = 30;

int twips(int value) { return std::clamp(value, -kMaxTwips, kMaxTwips); }

}  // namespace

struct RtfTables::Level {
  struct Row {
    int row;
    RowDef def;
  };
  QTextTable* table = nullptr;
  std::vector<int> edges;  // the columns' edges, twips; one more than the columns
  bool synthetic = false;  // the edges were made up for cells no row had defined yet
  int row = 0;
  int cell = 0;    // the cell of the row the text goes to, as the row definition counts them
  int column = 0;  // the table column it is in
  bool rowOpen = false, inCell = false, pageBreak = false;
  std::vector<Row> rows;

  int columns() const { return static_cast<int>(edges.size()) - 1; }

  // The index of the edge at x, made when the table has none there (a new column).
  int edge(int x) {
    int nearest = 0;
    for (int i = 1; i < static_cast<int>(edges.size()); ++i) {
      if (std::abs(edges[static_cast<size_t>(i)] - x) < std::abs(edges[static_cast<size_t>(nearest)] - x)) nearest = i;
    }
    if (std::abs(edges[static_cast<size_t>(nearest)] - x) <= kSameEdge || columns() >= kMaxColumns) return nearest;
    const auto at = std::upper_bound(edges.begin(), edges.end(), x);
    const int index = static_cast<int>(at - edges.begin());
    edges.insert(at, x);
    // The column the edge splits keeps its text on the left; its rows' cells span both at the end.
    if (index == 0) table->insertColumns(0, 1);
    else if (index >= columns()) table->appendColumns(1);
    else table->insertColumns(index, 1);
    return index;
  }
};

RtfTables::RtfTables(const QList<QColor>* colours) : m_colours(colours) {}

RtfTables::~RtfTables() = default;

QColor RtfTables::colour(int index) const {
  if (!m_colours || index <= 0 || index >= m_colours->size()) return QColor();
  return m_colours->at(index);
}

QTextTableFormat RtfTables::tableFormat(const Level& level) {
  QTextTableFormat f;
  // The cells draw their own borders, where the sheet gives them.
  f.setBorder(0);
  f.setBorderCollapse(true);
  f.setCellPadding(0);
  f.setCellSpacing(0);
  QList<QTextLength> widths;
  for (int i = 0; i < level.columns(); ++i) {
    const int width = std::max(1, level.edges[static_cast<size_t>(i) + 1] - level.edges[static_cast<size_t>(i)]);
    widths.append(QTextLength(QTextLength::FixedLength, width / kTwipsPerPixel));
  }
  f.setColumnWidthConstraints(widths);
  // Word's rows start a cell's gap left of the text's edge (\trleft-108), so that the cells'
  // text lines up with the text around the table; an inch into the margin at most.
  if (!level.edges.empty() && level.edges.front() != 0)
    f.setLeftMargin(std::max(level.edges.front(), -1440) / kTwipsPerPixel);
  if (!level.rows.empty()) f.setAlignment(level.rows.front().def.alignment);
  if (level.pageBreak) f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  return f;
}

bool RtfTables::enterCell(QTextCursor& cursor, int depth) {
  depth = std::clamp(depth, 1, kMaxDepth);
  closeDeeper(cursor, depth);
  bool moved = false;
  for (int d = 1; d <= depth; ++d) {
    const RowDef& def = m_defs[static_cast<size_t>(d - 1)];
    if (static_cast<int>(m_levels.size()) < d) {
      auto level = std::make_unique<Level>();
      level->edges.push_back(twips(def.left));
      if (def.ordered) {
        for (const CellDef& cell : def.cells) level->edges.push_back(twips(cell.right));
      }
      if (level->edges.size() < 2) {
        level->edges.push_back(level->edges.back() + 1440);
        level->synthetic = true;
      }
      if (!cursor.block().text().isEmpty()) cursor.insertBlock();
      level->table = cursor.insertTable(1, level->columns());
      level->rowOpen = true;
      m_levels.push_back(std::move(level));
    }
    Level& level = *m_levels[static_cast<size_t>(d - 1)];
    if (!level.rowOpen) {
      // Rows are added many at a time and the spare ones removed at the table's end: the
      // table works out its cells anew after every change of rows.
      ++level.row;
      if (level.row >= level.table->rows()) level.table->appendRows(std::clamp(level.table->rows(), 1, 1024));
      level.cell = 0;
      level.rowOpen = true;
      level.inCell = false;
    }
    if (level.inCell) continue;
    const int count = static_cast<int>(def.cells.size());
    int column;
    if (level.cell < count && def.ordered) {
      const int left = level.cell == 0 ? twips(def.left) : twips(def.cells[static_cast<size_t>(level.cell) - 1].right);
      level.edge(twips(def.cells[static_cast<size_t>(level.cell)].right));
      column = std::min(level.edge(left), level.columns() - 1);
    } else {
      // A cell no definition gave: the next column, one more when the table has none.
      column = level.cell == 0 ? 0 : level.column + 1;
      if (column >= level.columns() && level.columns() < kMaxColumns) {
        level.edges.push_back(level.edges.back() + 1440);
        level.table->appendColumns(1);
      }
      column = std::min(column, level.columns() - 1);
    }
    const bool shared = level.cell > 0 && column == level.column;
    level.column = column;
    const QTextTableCell cell = level.table->cellAt(level.row, column);
    cursor = cell.lastCursorPosition();
    // The cells past the last column the table holds share that column, in their order.
    if (shared && cursor.position() > cell.firstPosition()) cursor.insertText(QStringLiteral(" "));
    level.inCell = true;
    moved = true;
  }
  return moved;
}

void RtfTables::closeDeeper(QTextCursor& cursor, int depth) {
  if (static_cast<int>(m_levels.size()) <= depth) return;
  while (static_cast<int>(m_levels.size()) > depth) {
    endLevel(*m_levels.back(), m_defs[m_levels.size() - 1]);
    m_levels.pop_back();
  }
  // The text after a table inside a cell goes on in that cell, below the table.
  Level& outer = *m_levels.back();
  cursor = outer.table->cellAt(outer.row, outer.column).lastCursorPosition();
}

void RtfTables::breakPageBefore() {
  if (!m_levels.empty()) m_levels.front()->pageBreak = true;
}

void RtfTables::nextCell(QTextCursor& cursor, int depth) {
  depth = std::clamp(depth, 1, kMaxDepth);
  closeDeeper(cursor, depth);
  if (static_cast<int>(m_levels.size()) < depth) return;
  Level& level = *m_levels[static_cast<size_t>(depth - 1)];
  ++level.cell;
  level.inCell = false;
}

void RtfTables::endRow(QTextCursor& cursor, int depth) {
  depth = std::clamp(depth, 1, kMaxDepth);
  closeDeeper(cursor, depth);
  if (static_cast<int>(m_levels.size()) < depth) return;
  Level& level = *m_levels[static_cast<size_t>(depth - 1)];
  if (!level.rowOpen) return;
  const RowDef& def = m_defs[static_cast<size_t>(depth - 1)];
  // A table inside a cell says its columns only at its first row's end.
  if (level.synthetic && level.row == 0 && def.ordered && static_cast<int>(def.cells.size()) == level.columns()) {
    level.edges.assign(1, twips(def.left));
    for (const CellDef& cell : def.cells) level.edges.push_back(twips(cell.right));
    level.synthetic = false;
  }
  level.rows.push_back({level.row, def});
  level.rowOpen = false;
  level.inCell = false;
}

void RtfTables::leave(QTextCursor& cursor) {
  finish();
  cursor.movePosition(QTextCursor::End);
}

void RtfTables::finish() {
  while (!m_levels.empty()) {
    endLevel(*m_levels.back(), m_defs[m_levels.size() - 1]);
    m_levels.pop_back();
  }
}

// The table's last steps, done once as each is a change of the table's cells: spare rows
// removed, widths, merged cells and the cells' borders and shading.
void RtfTables::endLevel(Level& level, const RowDef& def) {
  if (level.rowOpen) level.rows.push_back({level.row, def});
  QTextTable* table = level.table;
  const int used = level.row + 1;
  if (table->rows() > used) table->removeRows(used, table->rows() - used);
  table->setFormat(tableFormat(level));

  struct Placed {
    int row, column, rows, columns;
    const CellDef* def;
    const RowDef* rowDef;
    bool first, last;
  };
  std::vector<Placed> placed;
  std::vector<int> openVertical(static_cast<size_t>(level.columns()), -1);  // per column: the merge a cell below joins
  for (const Level::Row& r : level.rows) {
    if (r.row >= table->rows()) continue;
    const std::vector<CellDef>& cells = r.def.cells;
    std::vector<bool> continued(static_cast<size_t>(level.columns()), false);
    int left = twips(r.def.left);
    for (size_t c = 0; c < cells.size(); ++c) {
      const CellDef& cell = cells[c];
      const int from = left;
      size_t last = c;
      // \clmgf and the \clmrg cells after it are one cell.
      if (cell.mergeFirst) {
        while (last + 1 < cells.size() && cells[last + 1].mergeNext) ++last;
      }
      const int to = std::max(from + 1, twips(cells[last].right));
      left = to;
      const auto at = [&](int x) {
        int nearest = 0;
        for (int i = 1; i < static_cast<int>(level.edges.size()); ++i) {
          if (std::abs(level.edges[static_cast<size_t>(i)] - x) < std::abs(level.edges[static_cast<size_t>(nearest)] - x))
            nearest = i;
        }
        return nearest;
      };
      // A row whose cells go back and forth has its cells in the order written.
      const int column = std::min(r.def.ordered ? at(from) : static_cast<int>(c), level.columns() - 1);
      const int span = r.def.ordered ? std::max(1, at(to) - column) : 1;
      const bool firstCell = c == 0;
      const bool lastCell = last + 1 == cells.size();
      c = last;
      if (cell.vMergeNext && !cell.vMergeFirst) {
        const int open = openVertical[static_cast<size_t>(column)];
        if (open >= 0) {
          placed[static_cast<size_t>(open)].rows = r.row - placed[static_cast<size_t>(open)].row + 1;
          continued[static_cast<size_t>(column)] = true;
          continue;
        }
      }
      placed.push_back({r.row, column, 1, span, &cell, &r.def, firstCell, lastCell});
      if (cell.vMergeFirst) {
        openVertical[static_cast<size_t>(column)] = static_cast<int>(placed.size()) - 1;
        continued[static_cast<size_t>(column)] = true;
      }
    }
    for (size_t c = 0; c < continued.size(); ++c) {
      if (!continued[c]) openVertical[c] = -1;
    }
  }

  std::vector<char> covered(static_cast<size_t>(table->rows() * table->columns()), 0);
  for (const Placed& p : placed) {
    const int rows = std::min(p.rows, table->rows() - p.row);
    const int columns = std::min(p.columns, table->columns() - p.column);
    if (rows <= 0 || columns <= 0) continue;
    bool free = true;
    for (int r = p.row; r < p.row + rows && free; ++r) {
      for (int c = p.column; c < p.column + columns; ++c) free = free && !covered[static_cast<size_t>(r * table->columns() + c)];
    }
    if (!free) continue;
    for (int r = p.row; r < p.row + rows; ++r) {
      for (int c = p.column; c < p.column + columns; ++c) covered[static_cast<size_t>(r * table->columns() + c)] = 1;
    }
    if (rows > 1 || columns > 1) table->mergeCells(p.row, p.column, rows, columns);

    QTextTableCellFormat f;
    const auto side = [&](int own, Side outer, Side inner, bool edge) {
      const Border& b = p.def->borders[static_cast<size_t>(own)];
      if (b.width >= 0) return b;
      const Border& o = p.rowDef->borders[static_cast<size_t>(edge ? outer : inner)];
      return o.width >= 0 ? o : p.rowDef->borders[static_cast<size_t>(outer)];
    };
    const Border top = side(0, Top, Inside, p.row == 0);
    const Border leftSide = side(1, Left, InsideVertical, p.first);
    const Border bottom = side(2, Bottom, Inside, p.row + rows >= table->rows());
    const Border rightSide = side(3, Right, InsideVertical, p.last);
    const auto width = [](const Border& b) { return b.width > 0 ? std::max(1.0, b.width / kTwipsPerPixel) : 0.0; };
    const auto brush = [&](const Border& b) {
      const QColor c = colour(b.colour);
      return QBrush(c.isValid() ? c : QColor(Qt::black));
    };
    // In the order of the format's border properties: top, bottom, left, right.
    const std::array<Border, 4> sides = {top, bottom, leftSide, rightSide};
    for (int i = 0; i < 4; ++i) {
      const Border& b = sides[static_cast<size_t>(i)];
      f.setProperty(QTextFormat::TableCellTopBorder + i, width(b));
      f.setProperty(QTextFormat::TableCellTopBorderStyle + i, static_cast<int>(b.style));
      f.setProperty(QTextFormat::TableCellTopBorderBrush + i, brush(b));
    }
    // Word's default gap of 108 twips on each side of a cell's text.
    const int gap = p.rowDef->gap >= 0 ? std::min(p.rowDef->gap, 2000) : 108;
    const auto padding = [&](int i, int fallback) {
      const int own = p.def->padding[static_cast<size_t>(i)];
      const int value = own >= 0 ? own : p.rowDef->padding[static_cast<size_t>(i)];
      return std::clamp(value >= 0 ? value : fallback, 0, 2000) / kTwipsPerPixel;
    };
    f.setTopPadding(padding(0, 0));
    f.setLeftPadding(padding(1, gap));
    f.setBottomPadding(padding(2, 0));
    f.setRightPadding(padding(3, gap));
    // Shading: the pattern colour over the background in the given share.
    if (p.def->background > 0 || p.def->shading > 0) {
      QColor ground = colour(p.def->background);
      if (!ground.isValid()) ground = Qt::white;
      QColor mixed = ground;
      if (p.def->shading > 0) {
        QColor ink = colour(p.def->pattern);
        if (!ink.isValid()) ink = Qt::black;
        const double share = std::clamp(p.def->shading, 0, 10000) / 10000.0;
        mixed = QColor::fromRgbF(static_cast<float>(ground.redF() * (1 - share) + ink.redF() * share),
                                 static_cast<float>(ground.greenF() * (1 - share) + ink.greenF() * share),
                                 static_cast<float>(ground.blueF() * (1 - share) + ink.blueF() * share));
      }
      f.setBackground(mixed);
    }
    if (p.def->vertical != Qt::AlignTop)
      f.setVerticalAlignment(p.def->vertical == Qt::AlignVCenter ? QTextCharFormat::AlignMiddle
                                                                  : QTextCharFormat::AlignBottom);
    table->cellAt(p.row, p.column).setFormat(f);
  }
}

bool RtfTables::rowWord(const QByteArray& w, bool hasParam, int param, int depth) {
  const size_t d = static_cast<size_t>(std::clamp(depth, 1, kMaxDepth) - 1);
  RowDef& def = m_defs[d];
  CellDef& next = m_nextCell[d];
  if (w == "trowd") {
    def = RowDef{};
    next = CellDef{};
    m_border = nullptr;
  } else if (w == "trleft") {
    def.left = twips(param);
  } else if (w == "trgaph") {
    def.gap = std::max(0, param);
  } else if (w == "trpaddt" || w == "trpaddl" || w == "trpaddb" || w == "trpaddr") {
    const char which = w.back();
    def.padding[which == 't' ? 0 : which == 'l' ? 1 : which == 'b' ? 2 : 3] = std::max(0, param);
  } else if (w == "clpadt" || w == "clpadl" || w == "clpadb" || w == "clpadr") {
    const char which = w.back();
    next.padding[which == 't' ? 0 : which == 'l' ? 1 : which == 'b' ? 2 : 3] = std::max(0, param);
  } else if (w == "trqc") {
    def.alignment = Qt::AlignHCenter;
  } else if (w == "trqr") {
    def.alignment = Qt::AlignRight;
  } else if (w == "trql") {
    def.alignment = Qt::AlignLeft;
  } else if (w == "cellx") {
    if (def.cells.size() < static_cast<size_t>(kMaxColumns)) {
      CellDef cell = next;
      cell.right = twips(param);
      if (cell.right <= (def.cells.empty() ? def.left : def.cells.back().right)) def.ordered = false;
      def.cells.push_back(cell);
    }
    next = CellDef{};
    m_border = nullptr;
  } else if (w == "clmgf") {
    next.mergeFirst = true;
  } else if (w == "clmrg") {
    next.mergeNext = true;
  } else if (w == "clvmgf") {
    next.vMergeFirst = true;
  } else if (w == "clvmrg") {
    next.vMergeNext = true;
  } else if (w == "clcbpat" && hasParam) {
    next.background = std::max(0, param);
  } else if (w == "clcfpat" && hasParam) {
    next.pattern = std::max(0, param);
  } else if (w == "clshdng" && hasParam) {
    next.shading = std::clamp(param, 0, 10000);
  } else if (w == "clvertalc") {
    next.vertical = Qt::AlignVCenter;
  } else if (w == "clvertalb") {
    next.vertical = Qt::AlignBottom;
  } else if (w == "clvertalt") {
    next.vertical = Qt::AlignTop;
  } else if (w.startsWith("clbrdr") && w.size() == 7) {
    const char which = w.back();
    const int side = which == 't' ? 0 : which == 'l' ? 1 : which == 'b' ? 2 : which == 'r' ? 3 : -1;
    m_border = side >= 0 ? &next.borders[static_cast<size_t>(side)] : nullptr;
    if (m_border) *m_border = Border{0};
  } else if (w.startsWith("trbrdr") && w.size() == 7) {
    const char which = w.back();
    const int side = which == 't' ? Top : which == 'l' ? Left : which == 'b' ? Bottom : which == 'r' ? Right
                     : which == 'h' ? Inside : which == 'v' ? InsideVertical : -1;
    m_border = side >= 0 ? &def.borders[static_cast<size_t>(side)] : nullptr;
    if (m_border) *m_border = Border{0};
  } else if (w.startsWith("brdr")) {
    if (!m_border) return true;  // a paragraph's or a page's border: not drawn
    if (w == "brdrw") {
      m_border->width = std::clamp(param, 1, 255);
    } else if (w == "brdrcf") {
      m_border->colour = std::max(0, param);
    } else if (w == "brdrnone" || w == "brdrnil" || w == "brdrtbl") {
      m_border->width = 0;
      m_border = nullptr;
    } else if (w != "brdrsp") {
      // A line of some kind: its width comes with \brdrw, a hairline until then.
      if (m_border->width <= 0) m_border->width = 15;
      if (w == "brdrdb") m_border->style = QTextFrameFormat::BorderStyle_Double;
      else if (w == "brdrdot") m_border->style = QTextFrameFormat::BorderStyle_Dotted;
      else if (w == "brdrdash" || w == "brdrdashsm") m_border->style = QTextFrameFormat::BorderStyle_Dashed;
      else if (w == "brdrdashd") m_border->style = QTextFrameFormat::BorderStyle_DotDash;
      else if (w == "brdrdashdd") m_border->style = QTextFrameFormat::BorderStyle_DotDotDash;
      else if (w == "brdrinset") m_border->style = QTextFrameFormat::BorderStyle_Inset;
      else if (w == "brdroutset") m_border->style = QTextFrameFormat::BorderStyle_Outset;
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace brv
