#pragma once

#include "cue_sheets/generated_pages.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QTimer>

#include <vector>

class QPainter;
class QPrinter;

namespace brv {

// Lays the library table out the way the page shows it: a heading row, a rule before every
// song, each cell's text wrapped in its column. Texts are measured from per-character
// advances, so that 32,767 songs lay out in a small fraction of a second; the work is done
// in slices, so that the program stays responsive while it runs.
class LibraryPageLayout {
 public:
  explicit LibraryPageLayout(const QFont& font);

  void setRows(std::vector<LibraryPageRow> rows);
  // Lays out more of the table, for about budgetMs; true once all of it is laid out.
  bool layoutSome(int budgetMs);
  bool isComplete() const { return m_stage == Stage::Done; }
  bool hasColumns() const { return m_stage == Stage::Heights || m_stage == Stage::Done; }
  int laidOutRows() const { return static_cast<int>(m_rowTop.size()); }
  // How many times layoutSome has run since setRows.
  int slices() const { return m_slices; }

  const std::vector<LibraryPageRow>& rows() const { return m_rows; }
  // Geometry in the page's pixels, from the page's top left corner.
  int width() const;
  int height() const;  // of what is laid out so far
  int headingHeight() const { return m_headingHeight; }
  int rowTop(int row) const { return m_rowTop[static_cast<size_t>(row)]; }
  int rowHeight(int row) const;  // the rule and the song's cells
  // The first row that reaches below y.
  int rowAt(int y) const;

  // Paints the heading row at its place, or a song's rule and cells with the song's top at y.
  void paintHeading(QPainter& painter, int y) const;
  void paintRow(QPainter& painter, int row, int y) const;

 private:
  enum class Stage { Empty, Widths, Heights, Done };
  struct Measure;

  qreal charAdvance(QChar c, bool bold) const;
  qreal advance(const QString& text, bool bold) const;
  qreal longestWord(const QString& text, bool bold) const;
  QStringList wrap(const QString& text, qreal width, bool bold) const;
  int linesOf(const QString& text, qreal width, bool bold) const;
  int cellsHeight(const std::array<QString, kLibraryColumns>& cells, bool bold) const;
  void fixColumns();
  void paintCells(QPainter& painter, const std::array<QString, kLibraryColumns>& cells, int y, bool bold) const;

  QFont m_font;
  QFont m_bold;
  qreal m_lineHeight = 14;
  qreal m_ascent = 11;
  mutable std::array<qreal, 256> m_latin{};
  mutable std::array<qreal, 256> m_latinBold{};
  mutable QHash<QChar, qreal> m_other;
  mutable QHash<QChar, qreal> m_otherBold;

  std::vector<LibraryPageRow> m_rows;
  Stage m_stage = Stage::Empty;
  size_t m_next = 0;
  int m_slices = 0;
  std::array<qreal, kLibraryColumns> m_natural{};
  std::array<qreal, kLibraryColumns> m_minimum{};
  std::array<int, kLibraryColumns> m_columnLeft{};
  std::array<int, kLibraryColumns> m_columnWidth{};
  int m_headingHeight = 0;
  std::vector<int> m_rowTop;
  std::vector<int> m_rowHeight;
};

// The web viewer's view of the printed library page. It shows the first screen as soon as
// the top of the table is laid out and goes on with the rest between events.
class LibraryPageView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit LibraryPageView(QWidget* parent = nullptr);
  ~LibraryPageView() override;

  void setRows(std::vector<LibraryPageRow> rows);
  void clear();
  bool isLaidOut() const { return m_layout.isComplete(); }
  // Lays out at once as much as the first screen needs, or what is left of the page.
  void finishFirstScreen();
  void finishLayout();
  const LibraryPageLayout& pageLayout() const { return m_layout; }

  // Prints the whole table, page after page; false when the printer cannot be started.
  bool print(QPrinter* printer);

 signals:
  void laidOut();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void step();
  void updateScrollBars();

  LibraryPageLayout m_layout;
  QTimer m_steps;
};

}  // namespace brv
