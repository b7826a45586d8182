/*
 * Feeds the library grid from a list of song numbers. Cell texts are read from the library
 * whenever the view asks, so a changed record needs a signal rather than a copy. setContent
 * replaces the rows and, with them, all that depends on row numbers: the highlight, the texts laid
 * over cells, the folded texts of one column and the table from song to row. After a record
 * changes, songChanged must run to bring the overlaid and folded texts back in line.
 */
#include "library_window/song_grid_model.h"

#include "library/library_state.h"

#include <QBrush>
#include <QColor>
#include <QFontMetrics>

#include <algorithm>

namespace brv {
namespace {

// The highlighted row: white on dark blue.
const QColor kHighlightText(255, 255, 255);
const QColor kHighlightBack(25, 25, 113);

}  // namespace

QString fitActiveHeading(const QString& heading, const QFontMetrics& fm, int room) {
  if (heading.size() < 2 || !heading.startsWith(u'[') || !heading.endsWith(u']')) return heading;
  if (fm.horizontalAdvance(heading) <= room) return heading;
  const QString inner = heading.mid(1, heading.size() - 2);
  // The brackets' width is set aside first, so a long heading is shortened inside them and still
  // shows both. With less room than the brackets need, the inner room is 0, not negative.
  const int innerRoom = std::max(0, room - fm.horizontalAdvance(QStringLiteral("[]")));
  return u'[' + fm.elidedText(inner, Qt::ElideRight, innerRoom) + u']';
}

SongGridModel::SongGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int SongGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // An empty library and a filter that hides everything each show a single placeholder row.
  return m_content == GridContent::Songs ? static_cast<int>(m_rows.size()) : 1;
}

int SongGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kGridColumnCount;
}

QVariant SongGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row();
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole: {
      if (m_content == GridContent::EmptyLibrary) return QString();
      if (m_content == GridContent::AllFiltered) {
        if (column == kColIndex) return QStringLiteral("-1");
        return column == kColTitle ? kAllSongsFiltered : QString();
      }
      if (!m_cellTexts.isEmpty()) {
        // Texts from setCellText win over the record. Row and column form one key: row 3, column 2
        // is 3 * kGridColumnCount + 2, computed in 64 bits.
        const auto shown = m_cellTexts.constFind(qint64(row) * kGridColumnCount + column);
        if (shown != m_cellTexts.constEnd()) return *shown;
      }
      const qint32 song = songIndex(row);
      const SongRecord* record = librarySong(song);
      return record ? gridCellText(*record, song, column) : QString();
    }
    case Qt::ForegroundRole:
      // The index column is left out of the highlight.
      if (row == m_highlight && column != kColIndex) return QBrush(kHighlightText);
      return {};
    case Qt::BackgroundRole:
      if (row == m_highlight && column != kColIndex) return QBrush(kHighlightBack);
      return {};
    default:
      return {};
  }
}

QVariant SongGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    const QString text = heading(section);
    // The brackets mark the active column and are added only on display; fitActiveHeading looks
    // for them. Column 0 is never marked.
    return section == m_activeColumn && section > 0 ? QStringLiteral("[") + text + u']' : text;
  }
  if (role == Qt::TextAlignmentRole) {
    const bool comments =
        heading(section).compare(QStringLiteral("COMMENTS"), Qt::CaseInsensitive) == 0;
    return QVariant::fromValue(Qt::Alignment((comments ? Qt::AlignLeft : Qt::AlignHCenter) |
                                             Qt::AlignTop));
  }
  return {};
}

void SongGridModel::setHeadings(const QStringList& headings) {
  m_headings = headings;
  emit headerDataChanged(Qt::Horizontal, 0, kGridColumnCount - 1);
}

QString SongGridModel::heading(int column) const {
  // Headings are stored from column 1 on, so column 1 reads entry 0; column 0 has none.
  if (column < 1 || column > m_headings.size()) return QString();
  return m_headings[column - 1];
}

void SongGridModel::setActiveColumn(int column) {
  const int old = m_activeColumn;
  m_activeColumn = column;
  // The old column must be redrawn too, or it would keep its brackets.
  if (old > 0) emit headerDataChanged(Qt::Horizontal, old, old);
  if (column > 0) emit headerDataChanged(Qt::Horizontal, column, column);
}

void SongGridModel::setContent(GridContent content, std::vector<qint32> rows, int foldedColumn,
                               std::vector<QString> folded) {
  beginResetModel();
  m_content = content;
  m_rows = content == GridContent::Songs ? std::move(rows) : std::vector<qint32>{};
  // The highlight and the overlaid texts are held by row number and would land on other songs
  // after the change.
  m_highlight = -1;
  m_cellTexts.clear();
  m_foldedColumn = 0;
  m_folded.clear();
  // Folded texts are accepted only with exactly one per row. Otherwise the cache stays empty and
  // foldedTexts builds it when asked.
  if (foldedColumn > 0 && folded.size() == m_rows.size()) {
    m_foldedColumn = foldedColumn;
    m_folded = std::move(folded);
  }
  m_rowOfSong.clear();
  qint32 highest = -1;
  for (qint32 song : m_rows) highest = std::max(highest, song);
  // Rows {5, 2} give a table of six entries: song 5 at row 0, song 2 at row 1 and -1 elsewhere.
  // Without rows highest stays -1 and the table is empty. If a song stood in two rows, the later
  // one would win.
  m_rowOfSong.assign(static_cast<size_t>(highest + 1), -1);
  for (size_t row = 0; row < m_rows.size(); ++row)
    if (m_rows[row] >= 0) m_rowOfSong[static_cast<size_t>(m_rows[row])] = static_cast<qint32>(row);
  endResetModel();
}

qint32 SongGridModel::songIndex(int row) const {
  if (m_content != GridContent::Songs || row < 0 || row >= static_cast<int>(m_rows.size()))
    return -1;
  return m_rows[static_cast<size_t>(row)];
}

QString SongGridModel::indexText(int row) const {
  if (m_content == GridContent::AllFiltered) return row == 0 ? QStringLiteral("-1") : QString();
  const qint32 song = songIndex(row);
  return song >= 0 ? QString::number(song) : QString();
}

int SongGridModel::rowOfSong(qint32 song) const {
  // A song number above the highest one shown lies beyond the table, so it is tested before the
  // lookup.
  if (song < 0 || static_cast<size_t>(song) >= m_rowOfSong.size()) return -1;
  return m_rowOfSong[static_cast<size_t>(song)];
}

void SongGridModel::setHighlightRow(int row) {
  if (row == m_highlight) return;
  const int old = m_highlight;
  m_highlight = row;
  // Both rows need redrawing. A row of -1 clears the highlight, and emitRowChanged skips it.
  emitRowChanged(old);
  emitRowChanged(row);
}

// The text stays until songChanged runs for that song or setContent replaces the rows; the record
// is not touched.
void SongGridModel::setCellText(int row, int column, const QString& text) {
  if (m_content != GridContent::Songs || row < 0 || row >= rowCount() || column < kColTitle ||
      column >= kGridColumnCount)
    return;
  m_cellTexts.insert(qint64(row) * kGridColumnCount + column, text);
  emit dataChanged(index(row, column), index(row, column));
}

void SongGridModel::songChanged(qint32 song) {
  const int row = rowOfSong(song);
  for (int column = kColTitle; column < kGridColumnCount; ++column)
    m_cellTexts.remove(qint64(row) * kGridColumnCount + column);
  if (m_foldedColumn > 0 && row >= 0) {
    // Only this row's folded text is renewed, which spares folding the whole column again.
    if (const SongRecord* record = librarySong(song))
      m_folded[static_cast<size_t>(row)] = gridCellText(*record, song, m_foldedColumn).toCaseFolded();
  }
  emitRowChanged(row);
}

// Holds one column at a time: asking for another column, or calling setContent, overwrites what
// the returned reference shows. The column must be above 0, because 0 marks an empty cache.
const std::vector<QString>& SongGridModel::foldedTexts(int column) {
  if (column != m_foldedColumn) {
    m_folded = foldedColumn(m_rows, librarySongs(), column);
    m_foldedColumn = column;
  }
  return m_folded;
}

void SongGridModel::emitRowChanged(int row) {
  if (row < 0 || row >= rowCount()) return;
  emit dataChanged(index(row, 0), index(row, kGridColumnCount - 1));
}

}  // namespace brv
