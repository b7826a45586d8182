/*
 * Lays out, shows and prints the song library table without a browser, in steps short enough to
 * keep the window responsive. LibraryPageLayout first measures every row to settle the column
 * widths, then goes through the rows again to fix their tops and heights, and remembers its place
 * between calls. LibraryPageView drives it from a zero-interval timer, widening the scroll range
 * as rows become known, and paints the rows that touch the exposed area. Printing finishes the
 * layout first and then uses the same row positions, scaled to the printer. Measuring and painting
 * must use the same widths and wrapping, or texts would run out of their rows.
 */
#include "cue_sheets/library_page_view.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace brv {
namespace {

// The page's table: the page margin, then cells with one pixel of padding and no spacing.
constexpr int kMargin = 4;
constexpr int kPadding = 1;
// Time one timer step may spend on layout before the event loop gets its turn again.
constexpr int kSliceMs = 15;
const QColor kRuleColor(0xA0, 0xA0, 0xA0);

bool isFixed(int column) { return libraryPageColumnWidths()[static_cast<size_t>(column)] > 0; }

// A comment is typed in a box of several lines; a browser shows its line breaks and tabs in
// a cell as spaces between the words, and so does the table.
void spaceOutBreaks(QString& text) {
  // Replaces one character by one, so a CR LF pair becomes two blanks; wrap() drops the surplus
  // when it splits the text. No-break spaces count as spaces here too, so in song cells they
  // become places to break. The headings don't pass through here and keep theirs.
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text.at(i) != u' ' && text.at(i).isSpace()) text[i] = u' ';
}

}  // namespace

LibraryPageLayout::LibraryPageLayout(const QFont& font) : m_font(font), m_bold(font) {
  m_bold.setBold(true);
  const QFontMetricsF metrics(m_font);
  m_lineHeight = std::ceil(metrics.height());
  m_ascent = metrics.ascent();
  // -1 marks a character not measured yet; charAdvance fills the entry on first use.
  m_latin.fill(-1);
  m_latinBold.fill(-1);
}

// Starts the layout over from the width pass. The character widths already measured are kept, as
// they depend on the fonts alone.
void LibraryPageLayout::setRows(std::vector<LibraryPageRow> rows) {
  m_rows = std::move(rows);
  m_stage = Stage::Widths;
  m_next = 0;
  m_slices = 0;
  // The headings seed both widths, so a column starts out wide enough for its bold heading even
  // when its songs have short texts or none.
  for (int c = 0; c < kLibraryColumns; ++c) {
    m_natural[c] = advance(libraryPageHeadings()[c], true) + 2 * kPadding;
    m_minimum[c] = longestWord(libraryPageHeadings()[c], true) + 2 * kPadding;
  }
  m_rowTop.clear();
  m_rowHeight.clear();
  m_rowTop.reserve(m_rows.size());
  m_rowHeight.reserve(m_rows.size());
}

// Measures a character once per font and then answers from a table: an array for codes below 256,
// a hash for the rest. Large libraries repeat the same few characters, and measuring whole strings
// through the font would be far slower. Text width is thus a plain sum of single characters,
// without kerning.
qreal LibraryPageLayout::charAdvance(QChar c, bool bold) const {
  const char16_t u = c.unicode();
  if (u < 256) {
    auto& latin = bold ? m_latinBold : m_latin;
    if (latin[u] < 0) latin[u] = QFontMetricsF(bold ? m_bold : m_font).horizontalAdvance(c);
    return latin[u];
  }
  auto& other = bold ? m_otherBold : m_other;
  auto known = other.constFind(c);
  if (known == other.constEnd()) known = other.insert(c, QFontMetricsF(bold ? m_bold : m_font).horizontalAdvance(c));
  return *known;
}

qreal LibraryPageLayout::advance(const QString& text, bool bold) const {
  qreal width = 0;
  for (QChar c : text) width += charAdvance(c, bold);
  return width;
}

qreal LibraryPageLayout::longestWord(const QString& text, bool bold) const {
  qreal longest = 0, word = 0;
  for (QChar c : text) {
    // Only the plain blank ends a word, just as in wrap(). A heading such as "Part#" with its two
    // no-break spaces is measured as one word.
    word = c == u' ' ? 0 : word + charAdvance(c, bold);
    longest = std::max(longest, word);
  }
  return longest;
}

// Word by word, as a browser fills a cell; a word wider than the cell breaks where it must.
QStringList LibraryPageLayout::wrap(const QString& text, qreal width, bool bold) const {
  QStringList lines;
  QString line;
  auto addPiece = [&](const QString& piece) {
    if (advance(piece, bold) <= width) {
      lines << piece;
      return QString();
    }
    QString part;
    for (QChar c : piece) {
      // The test for an empty part lets a character wider than the cell stand on a line of its
      // own, so no empty lines arise. With 20-pixel letters and a width of 50, "abcde" gives the
      // lines "ab" and "cd", and "e" is returned to start the line that the next word may join.
      if (!part.isEmpty() && advance(part + c, bold) > width) {
        lines << part;
        part.clear();
      }
      part += c;
    }
    return part;
  };
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
    const QString joined = line.isEmpty() ? word : line + u' ' + word;
    if (advance(joined, bold) <= width) {
      line = joined;
      continue;
    }
    if (!line.isEmpty()) lines << line;
    line = advance(word, bold) <= width ? word : addPiece(word);
  }
  // An empty text still yields one empty line, so the result always has at least one entry.
  if (!line.isEmpty() || lines.isEmpty()) lines << line;
  return lines;
}

// The shortcut spares most short cells the cost of wrapping. paintCells makes the same test with
// the same width, so the lines counted here are the lines drawn there.
int LibraryPageLayout::linesOf(const QString& text, qreal width, bool bold) const {
  if (advance(text, bold) <= width) return 1;
  return static_cast<int>(wrap(text, width, bold).size());
}

// The tallest cell sets the height, with one line as the least even if all cells are empty. With a
// line height of 15 and a longest cell of three lines this gives 3 * 15 + 2 = 47. Needs the column
// widths from fixColumns.
int LibraryPageLayout::cellsHeight(const std::array<QString, kLibraryColumns>& cells, bool bold) const {
  int lines = 1;
  for (int c = 0; c < kLibraryColumns; ++c)
    lines = std::max(lines, linesOf(cells[c], m_columnWidth[c] - 2 * kPadding, bold));
  return static_cast<int>(lines * m_lineHeight) + 2 * kPadding;
}

// The table is as wide as its markup says: the columns with a width take it, and the others
// share the rest by their widest texts, as far as their longest words allow; where even
// those do not fit, words break inside their cells.
void LibraryPageLayout::fixColumns() {
  qreal fixedSum = 0, natural = 0, minimum = 0;
  for (int c = 0; c < kLibraryColumns; ++c) {
    if (isFixed(c)) {
      fixedSum += libraryPageColumnWidths()[c];
    } else {
      natural += m_natural[c];
      minimum += m_minimum[c];
    }
  }
  // 590 - 370 = 220 pixels for the columns without a width of their own.
  const qreal rest = kLibraryTableWidth - fixedSum;
  std::array<qreal, kLibraryColumns> widths{};
  for (int c = 0; c < kLibraryColumns; ++c) {
    if (isFixed(c)) {
      widths[c] = libraryPageColumnWidths()[c];
    } else if (natural <= rest) {
      // Room to spare is handed out in proportion to the natural widths: if these add up to 200, a
      // column of 50 gets 50 + 20 * 50 / 200 = 55.
      widths[c] = m_natural[c] + (rest - natural) * m_natural[c] / natural;
    } else if (minimum >= rest) {
      widths[c] = m_minimum[c] * rest / minimum;  // words break inside their cells
    } else {
      // Every column gets its longest word, and what remains goes to those that want more. With
      // minimums adding up to 100 and naturals to 300, a column of minimum 20 and natural 60 gets
      // 20 + 120 * 40 / 200 = 44. The divisor is positive, since natural exceeds rest and minimum
      // is below it.
      widths[c] = m_minimum[c] + (rest - minimum) * (m_natural[c] - m_minimum[c]) / (natural - minimum);
    }
  }
  // Rounds the column edges, not the widths, so neighbours meet exactly and rounding errors don't
  // add up. Two widths of 44.4 starting at 4 put the edges at 48 and 93, which makes columns of 44
  // and 45 pixels.
  qreal left = kMargin;
  for (int c = 0; c < kLibraryColumns; ++c) {
    m_columnLeft[c] = static_cast<int>(std::lround(left));
    left += widths[c];
    m_columnWidth[c] = static_cast<int>(std::lround(left)) - m_columnLeft[c];
  }
  // Has to come last, because the heading's wrapping depends on the column widths just set.
  m_headingHeight = cellsHeight(libraryPageHeadings(), true);
}

// Carries on where the last call stopped and returns true once all rows have their place. The
// limits are tested after a batch, so even a budget of 0 makes progress and a call may overrun its
// budget by one batch. At 256 rows a batch, the row limit ends a call after 32 batches.
bool LibraryPageLayout::layoutSome(int budgetMs) {
  if (m_stage == Stage::Widths || m_stage == Stage::Heights) ++m_slices;
  QElapsedTimer timer;
  timer.start();
  constexpr size_t kCheckEvery = 256;
  // However fast the machine, a large table takes several slices, with events between them.
  constexpr size_t kMostRows = 8192;
  size_t rows = 0;
  while (m_stage == Stage::Widths) {
    const size_t end = std::min(m_rows.size(), m_next + kCheckEvery);
    for (; m_next < end; ++m_next) {
      auto& cells = m_rows[m_next].cells;
      for (int c = 0; c < kLibraryColumns; ++c) {
        // Must precede the check for fixed columns: those texts are wrapped and painted too,
        // though their widths need no measuring.
        spaceOutBreaks(cells[c]);
        if (isFixed(c)) continue;
        const qreal natural = advance(cells[c], false) + 2 * kPadding;
        m_natural[c] = std::max(m_natural[c], natural);
        // A word is never wider than its text.
        if (natural > m_minimum[c]) m_minimum[c] = std::max(m_minimum[c], longestWord(cells[c], false) + 2 * kPadding);
      }
    }
    // Any later row could still widen a column, so widths are settled only after the last row, and
    // heights need a second pass from row 0. An empty table gets here at once and is laid out with
    // its heading alone.
    if (m_next == m_rows.size()) {
      fixColumns();
      m_stage = Stage::Heights;
      m_next = 0;
    }
    rows += kCheckEvery;
    if (timer.elapsed() >= budgetMs || rows >= kMostRows) return false;
  }
  while (m_stage == Stage::Heights) {
    const size_t end = std::min(m_rows.size(), m_next + kCheckEvery);
    // Picks up below the last row placed by an earlier batch, or below the heading for the first
    // one.
    int top = m_rowTop.empty() ? kMargin + m_headingHeight : m_rowTop.back() + m_rowHeight.back();
    for (; m_next < end; ++m_next) {
      // A row is a band of one line for the rule, then its cells. With a line height of 15, a song
      // of single-line cells takes 17 + 17 = 34 pixels.
      const int height = static_cast<int>(m_lineHeight) + 2 * kPadding + cellsHeight(m_rows[m_next].cells, false);
      m_rowTop.push_back(top);
      m_rowHeight.push_back(height);
      top += height;
    }
    if (m_next == m_rows.size()) m_stage = Stage::Done;
    rows += kCheckEvery;
    if (timer.elapsed() >= budgetMs || rows >= kMostRows) break;
  }
  return m_stage == Stage::Done;
}

int LibraryPageLayout::width() const {
  if (!hasColumns()) return 0;
  return m_columnLeft.back() + m_columnWidth.back() + kMargin;
}

// Covers the rows placed so far, so it grows from call to call until the layout is complete.
int LibraryPageLayout::height() const {
  if (!hasColumns()) return 0;
  const int bottom = m_rowTop.empty() ? kMargin + m_headingHeight : m_rowTop.back() + m_rowHeight.back();
  return bottom + kMargin;
}

int LibraryPageLayout::rowHeight(int row) const { return m_rowHeight[static_cast<size_t>(row)]; }

// Finds the last row starting at or above y. With tops at 21, 55 and 89, y = 60 gives row 1, and a
// y within the heading gives row 0. It also gives 0 when there are no rows, so the caller has to
// check for that first.
int LibraryPageLayout::rowAt(int y) const {
  const auto after = std::upper_bound(m_rowTop.begin(), m_rowTop.end(), y);
  return std::max(0, static_cast<int>(after - m_rowTop.begin()) - 1);
}

void LibraryPageLayout::paintCells(QPainter& painter, const std::array<QString, kLibraryColumns>& cells, int y,
                                   bool bold) const {
  painter.setFont(bold ? m_bold : m_font);
  for (int c = 0; c < kLibraryColumns; ++c) {
    if (cells[c].isEmpty()) continue;
    const qreal width = m_columnWidth[c] - 2 * kPadding;
    const qreal x = m_columnLeft[c] + kPadding;
    // drawText takes the baseline, not the top of the text, hence the ascent.
    qreal baseline = y + kPadding + m_ascent;
    if (advance(cells[c], bold) <= width) {
      painter.drawText(QPointF(x, baseline), cells[c]);
      continue;
    }
    for (const QString& line : wrap(cells[c], width, bold)) {
      painter.drawText(QPointF(x, baseline), line);
      baseline += m_lineHeight;
    }
  }
}

void LibraryPageLayout::paintHeading(QPainter& painter, int y) const {
  paintCells(painter, libraryPageHeadings(), y, true);
}

// Draws the rule through the middle of the row's upper band and the cells below it. The offset for
// the cells has to match the extra height layoutSome adds to each row. The pen is left black for
// whatever is drawn next.
void LibraryPageLayout::paintRow(QPainter& painter, int row, int y) const {
  const int ruleY = y + kPadding + static_cast<int>(m_lineHeight / 2);
  painter.setPen(kRuleColor);
  painter.drawLine(m_columnLeft.front() + kPadding, ruleY,
                   m_columnLeft.back() + m_columnWidth.back() - kPadding - 1, ruleY);
  painter.setPen(Qt::black);
  paintCells(painter, m_rows[static_cast<size_t>(row)].cells, y + static_cast<int>(m_lineHeight) + 2 * kPadding,
             false);
}

namespace {

// The page's cells: Arial or the sans-serif face standing in for it, in the page's text size.
QFont pageFont(const QFont& base) {
  QFont font = base;
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Sans-Serif")});
  font.setStyleHint(QFont::SansSerif);
  // In pixels, so that the same layout prints at any printer resolution.
  const qreal points = base.pointSizeF() > 0 ? base.pointSizeF() : 9;
  // Points become pixels at 96 to the inch, so 9 points give 12 pixels. A base font sized in
  // pixels reports no point size and falls back to those 9 points.
  font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
  return font;
}

}  // namespace

LibraryPageView::LibraryPageView(QWidget* parent)
    : QAbstractScrollArea(parent), m_layout(pageFont(font())) {
  setObjectName(QStringLiteral("libraryPage"));
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  QPalette page = viewport()->palette();
  page.setColor(QPalette::Base, Qt::white);
  viewport()->setPalette(page);
  // An interval of 0 fires each time the event loop has dealt with its pending events, so layout
  // runs in between input and painting.
  m_steps.setInterval(0);
  connect(&m_steps, &QTimer::timeout, this, &LibraryPageView::step);
}

LibraryPageView::~LibraryPageView() = default;

// Runs the first slice at once, so a small table may be complete, and laidOut emitted, before this
// returns. Anyone waiting for the signal has to be connected beforehand.
void LibraryPageView::setRows(std::vector<LibraryPageRow> rows) {
  m_layout.setRows(std::move(rows));
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  step();
}

// The timer has to stop along with the old layout, or a pending step would go on with the new,
// empty one. laidOut is not emitted here.
void LibraryPageView::clear() {
  m_steps.stop();
  m_layout = LibraryPageLayout(pageFont(font()));
  updateScrollBars();
  viewport()->update();
}

void LibraryPageView::step() {
  const bool done = m_layout.layoutSome(kSliceMs);
  if (done) {
    m_steps.stop();
  } else if (!m_steps.isActive()) {
    m_steps.start();
  }
  updateScrollBars();
  viewport()->update();
  // Comes last, so that receivers find the final scroll range.
  if (done) emit laidOut();
}

// Blocks until the placed rows fill the viewport or none are left, then lets step() carry on with
// the rest. If the layout is already complete, step() still emits laidOut once more.
void LibraryPageView::finishFirstScreen() {
  while (!m_layout.isComplete() && (!m_layout.hasColumns() || m_layout.height() < viewport()->height()))
    m_layout.layoutSome(1000);
  step();
}

// Blocks until every row is placed. Returns early on a complete layout, so laidOut is not repeated
// in that case.
void LibraryPageView::finishLayout() {
  if (m_layout.isComplete()) return;
  while (!m_layout.layoutSome(1000)) {
  }
  m_steps.stop();
  updateScrollBars();
  viewport()->update();
  emit laidOut();
}

void LibraryPageView::updateScrollBars() {
  const QSize area = viewport()->size();
  verticalScrollBar()->setRange(0, std::max(0, m_layout.height() - area.height()));
  verticalScrollBar()->setPageStep(area.height());
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setRange(0, std::max(0, m_layout.width() - area.width()));
  horizontalScrollBar()->setPageStep(area.width());
  horizontalScrollBar()->setSingleStep(20);
}

void LibraryPageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

void LibraryPageView::paintEvent(QPaintEvent* event) {
  if (!m_layout.hasColumns()) return;
  QPainter painter(viewport());
  const int dx = horizontalScrollBar()->value();
  const int dy = verticalScrollBar()->value();
  painter.translate(-dx, -dy);
  // The exposed area in table coordinates, to be compared with the row tops.
  const QRect shown = event->rect().translated(dx, dy);
  painter.setPen(Qt::black);
  if (shown.top() < kMargin + m_layout.headingHeight()) m_layout.paintHeading(painter, kMargin);
  const int rows = m_layout.laidOutRows();
  // Starts at the row under the upper edge and stops below the lower one, so the cost depends on
  // the visible rows and not on the size of the library.
  for (int r = rows ? m_layout.rowAt(shown.top()) : 0; r < rows; ++r) {
    const int top = m_layout.rowTop(r);
    if (top > shown.bottom()) break;
    m_layout.paintRow(painter, r, top);
  }
}

bool LibraryPageView::print(QPrinter* printer) {
  finishLayout();
  QPainter painter;
  if (!painter.begin(printer)) return false;
  // The page as it shows at 96 pixels to the inch, on pages as tall as the printer's.
  const qreal scale = printer->logicalDpiY() / 96.0;
  painter.scale(scale, scale);
  const int pageHeight = static_cast<int>(printer->pageRect(QPrinter::DevicePixel).height() / scale);
  const int rows = m_layout.laidOutRows();
  int offset = 0;  // the page's top in the table
  painter.setPen(Qt::black);
  m_layout.paintHeading(painter, kMargin);
  for (int r = 0; r < rows; ++r) {
    int top = m_layout.rowTop(r) - offset;
    // A row that would cross the page end moves to the next page. With a page height of 1056, a
    // 34-pixel row at 1041 would end at 1075, so offset becomes 1037 and the following row lands
    // at 38. The second condition keeps a row taller than a page from asking for new pages when it
    // already starts at the top. The heading is printed on the first page only.
    if (top + m_layout.rowHeight(r) > pageHeight && top > kMargin) {
      printer->newPage();
      offset = m_layout.rowTop(r) - kMargin;
      top = kMargin;
    }
    m_layout.paintRow(painter, r, top);
  }
  painter.end();
  return true;
}

}  // namespace brv
