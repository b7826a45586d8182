#include "library/grid_fill.h"

#include "interfaces/date_text.h"

#include <algorithm>
#include <cmath>

namespace brv {
namespace {

// 0 to 3 the known types, 4 OTHER.
int typeGroup(const QString& type) {
  if (type.size() > 4) return 4;
  const QString upper = type.toUpper();
  for (int i = 0; i < 4; ++i)
    if (upper == kTypeFilterKeys[i]) return i;
  return 4;
}

// Sort key of the generic kinds: empty texts first, then numbers by value, then texts
// case-blind.
struct GenericKey {
  int rank = 0;
  double number = 0;
  QString folded;
};

GenericKey genericKey(const QString& text) {
  GenericKey key;
  if (text.isEmpty()) return key;
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (ok && std::isfinite(value)) {
    key.rank = 1;
    key.number = value;
  } else {
    key.rank = 2;
    key.folded = text.toCaseFolded();
  }
  return key;
}

bool genericLess(const GenericKey& a, const GenericKey& b) {
  if (a.rank != b.rank) return a.rank < b.rank;
  if (a.rank == 1) return a.number < b.number;
  return a.folded < b.folded;
}

// The numeric value of a cell as the numeric kinds read it: its leading number, 0 when it
// has none.
double numericValue(const QString& text) {
  qsizetype end = 0;
  const QString trimmed = text.trimmed();
  if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+')) ++end;
  bool point = false;
  while (end < trimmed.size() &&
         (trimmed[end].isDigit() || (trimmed[end] == u'.' && !point))) {
    if (trimmed[end] == u'.') point = true;
    ++end;
  }
  bool ok = false;
  const double value = trimmed.left(end).toDouble(&ok);
  return ok ? value : 0.0;
}

template <typename Key, typename Less>
void sortByKeys(std::vector<qint32>& rows, std::vector<Key>& keys, bool descending,
                Less less) {
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (descending)
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return less(keys[b], keys[a]); });
  else
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return less(keys[a], keys[b]); });
  std::vector<qint32> sorted;
  sorted.reserve(rows.size());
  for (size_t i : order) sorted.push_back(rows[i]);
  rows = std::move(sorted);
}

const SongRecord* songAt(std::span<const SongRecord> songs, qint32 index) {
  if (index < 0 || static_cast<size_t>(index) >= songs.size()) return nullptr;
  return &songs[static_cast<size_t>(index)];
}

}  // namespace

bool IsKnownType(const QString& type) { return typeGroup(type) < 4; }

TypeFilterView::TypeFilterView(const QMap<QString, bool>& typeFilter) {
  for (int i = 0; i < 5; ++i) m_on[static_cast<size_t>(i)] = typeFilter.value(kTypeFilterKeys[i], false);
}

bool TypeFilterView::passes(const SongRecord& song) const {
  return m_on[static_cast<size_t>(typeGroup(song.SongType))];
}

QString artistCellText(const SongRecord& song) {
  const QString text = song.ArtistLast + QStringLiteral(", ") + song.ArtistFirst;
  return text.trimmed() == QStringLiteral(",") ? QString() : text;
}

QString lastUsedCellText(double lastUsed) {
  if (lastUsed == 0) return QString();
  return formatShortDate(lastUsedToDateTime(lastUsed).date());
}

QString gridCellText(const SongRecord& song, qint32 index, int column) {
  switch (column) {
    case kColIndex: return QString::number(index);
    case kColTitle: return song.Title;
    case kColLabel: return song.PartNo;
    case kColArtist: return artistCellText(song);
    case kColType: return song.SongType;
    case kColLevel: return song.Level;
    case kColTheme: return song.Occasion;
    case kColBPM: return song.BPM >= 1 ? QString::number(song.BPM) : QString();
    case kColLastUsed: return lastUsedCellText(song.LastUsed);
    case kColComments: return song.Comments;
    default: return QString();
  }
}

GridFill fillGridRows(std::vector<SongRecord>& songs, bool libraryEmpty,
                      const TypeFilterView& filter) {
  GridFill fill;
  if (libraryEmpty) return fill;
  fill.rows.reserve(songs.size());
  for (size_t i = 0; i < songs.size(); ++i) {
    SongRecord& song = songs[i];
    if (song.SongType.size() == 3 && song.SongType.toUpper() == QStringLiteral("CLG"))
      song.SongType = QStringLiteral("Clog");
    if (!filter.passes(song)) continue;
    fill.rows.push_back(static_cast<qint32>(i));
    if (!song.CueSheet.isEmpty()) ++fill.sheetCount;
  }
  fill.shownCount = static_cast<qint32>(fill.rows.size());
  if (fill.rows.empty()) {
    fill.content = GridContent::AllFiltered;
    fill.rows = {-1};
    fill.sheetCount = 0;
  } else {
    fill.content = GridContent::Songs;
  }
  return fill;
}

void sortGridRows(std::vector<qint32>& rows, std::span<const SongRecord> songs, int column,
                  qint16 kind, const QString& sortDir) {
  auto text = [&](qint32 index) {
    const SongRecord* song = songAt(songs, index);
    return song ? gridCellText(*song, index, column) : QString();
  };
  switch (kind) {
    case kSortGenericAscending:
    case kSortGenericDescending: {
      std::vector<GenericKey> keys;
      keys.reserve(rows.size());
      for (qint32 index : rows) keys.push_back(genericKey(text(index)));
      sortByKeys(rows, keys, kind == kSortGenericDescending, genericLess);
      return;
    }
    case kSortNumericAscending:
    case kSortNumericDescending: {
      std::vector<double> keys;
      keys.reserve(rows.size());
      for (qint32 index : rows) keys.push_back(numericValue(text(index)));
      sortByKeys(rows, keys, kind == kSortNumericDescending,
                 [](double a, double b) { return a < b; });
      return;
    }
    case kSortLastUsed: {
      // The cells show the day only, so two uses on one day compare equal. A later day
      // comes first; rows without a date come last.
      std::vector<double> keys;
      keys.reserve(rows.size());
      for (qint32 index : rows) {
        const SongRecord* song = songAt(songs, index);
        const double used = song ? song->LastUsed : 0;
        keys.push_back(used == 0 ? -INFINITY : std::floor(used));
      }
      const bool reversed = sortDir.compare(QStringLiteral("d"), Qt::CaseInsensitive) == 0;
      sortByKeys(rows, keys, reversed, [](double a, double b) { return a > b; });
      return;
    }
    default:
      return;
  }
}

qint16 nextSortKind(GridSortState& state, int col) {
  if (col < 1 || col > 9) return 0;
  if (col == kColLastUsed) {
    state.gSortDir = state.gSortDir == QStringLiteral("a") ? QStringLiteral("d")
                                                           : QStringLiteral("a");
    state.gSortType = kSortLastUsed;
    state.gSortCol = kColLastUsed;
    return kSortLastUsed;
  }
  const qint16 ascending = col == kColBPM ? kSortNumericAscending : kSortGenericAscending;
  const qint16 descending = col == kColBPM ? kSortNumericDescending : kSortGenericDescending;
  qint16 kind = ascending;
  if (col != state.gSortCol)
    state.gSortCol = col;
  else if (state.gSortType == ascending)
    kind = descending;
  state.gSortType = kind;
  return kind;
}

QString secondColumnSortKeys(const std::vector<qint32>& rows, std::span<const SongRecord> songs,
                             int sortCol, int clickedCol) {
  auto text = [&](qint32 index, int column) {
    const SongRecord* song = songAt(songs, index);
    return song ? gridCellText(*song, index, column) : QString();
  };
  QStringList keys;
  keys.reserve(static_cast<qsizetype>(rows.size()));
  size_t start = 0;
  while (start < rows.size()) {
    const QString runText = text(rows[start], sortCol);
    size_t end = start + 1;
    while (end < rows.size() &&
           text(rows[end], sortCol).compare(runText, Qt::CaseInsensitive) == 0)
      ++end;
    std::vector<std::pair<QString, qint32>> run;
    for (size_t i = start; i < end; ++i)
      run.emplace_back(text(rows[i], clickedCol).toCaseFolded(), rows[i]);
    std::stable_sort(run.begin(), run.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : run) keys.append(QString::number(entry.second));
    start = end;
  }
  return keys.join(u',');
}

std::vector<qint32> SortGridByKeyList(const QString& keys, std::span<const SongRecord> songs,
                                      const TypeFilterView& filter) {
  std::vector<qint32> rows;
  const QStringList parts = keys.split(u',');
  rows.reserve(static_cast<size_t>(parts.size()));
  for (const QString& part : parts) {
    bool ok = false;
    const qint32 index = part.toInt(&ok);
    const SongRecord* song = ok ? songAt(songs, index) : nullptr;
    if (song && filter.passes(*song)) rows.push_back(index);
  }
  return rows;
}

int typeAheadRow(const std::vector<qint32>& rows, std::span<const SongRecord> songs, int column,
                 const QString& typed) {
  if (typed.isEmpty()) return -1;
  const qsizetype from = typed.size() - 1;
  int found = -1;
  QString foundText;
  for (size_t row = 0; row < rows.size(); ++row) {
    const SongRecord* song = songAt(songs, rows[row]);
    if (!song) continue;
    const QString text = gridCellText(*song, rows[row], column);
    if (text.isEmpty() || !text.startsWith(typed, Qt::CaseInsensitive)) continue;
    if (text.size() == typed.size()) return static_cast<int>(row);
    if (found < 0) {
      found = static_cast<int>(row);
      foundText = text;
      continue;
    }
    const qsizetype shorter = std::min(text.size(), foundText.size());
    for (qsizetype i = from; i < shorter; ++i) {
      const QChar a = text[i].toCaseFolded();
      const QChar b = foundText[i].toCaseFolded();
      if (a == b) continue;
      if (a < b) {
        found = static_cast<int>(row);
        foundText = text;
      }
      break;
    }
  }
  return found;
}

QString TypeAheadText::key(QChar c, qint64 counter, qint64 frequency) {
  const bool letterOrDigit = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                             (c >= u'0' && c <= u'9');
  if (!letterOrDigit && c != u' ') {
    m_text.clear();
    return QString();
  }
  const bool quick = m_anyKey && frequency > 0 &&
                     static_cast<double>(counter - m_lastKey) / static_cast<double>(frequency) < 0.5;
  if (quick) {
    m_text += c;
  } else {
    if (c == u' ') return QString();
    m_text = QString(c);
  }
  m_lastKey = counter;
  m_anyKey = true;
  return m_text;
}

}  // namespace brv
