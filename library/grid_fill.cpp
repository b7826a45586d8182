/*
 * Builds the song grid's rows as indexes into the song array, then orders, describes and searches
 * them without moving the songs. A fill filters the songs by type, a click picks a sort kind, and
 * the sort rewrites the row list through the same cell texts the grid shows. A second-column sort
 * instead passes through a comma-separated key list that is read back into rows. Type-ahead
 * collects typed characters and looks for them in the rows, preferably in case-folded texts kept
 * from the last generic sort. Row entries without a song behind them read as empty cells.
 */
#include "library/grid_fill.h"

#include "interfaces/date_text.h"

#include <algorithm>
#include <cmath>

namespace brv {
namespace {

// 0 to 3 the known types, 4 OTHER.
int typeGroup(const QString& type) {
  // Texts of other lengths go to OTHER without a comparison, so a key in kTypeFilterKeys shorter
  // than two or longer than four characters would never match here.
  if (type.size() < 2 || type.size() > 4) return 4;
  for (int i = 0; i < 4; ++i)
    if (type.compare(kTypeFilterKeys[i], Qt::CaseInsensitive) == 0) return i;
  return 4;
}

// Could the text be a number? Most cells are words, and a full conversion is slow.
bool mayBeNumber(const QString& text) {
  for (QChar c : text) {
    if (c == u' ') continue;
    return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
  }
  return false;
}

// Sort key of the generic kinds: empty texts first, then numbers by value, then texts
// case-blind.
struct GenericKey {
  // 0 is an empty text, 1 a finite number, 2 any other text; number counts only for rank 1.
  int rank = 0;
  double number = 0;
  // Filled for numbers too, although they compare by value, because sortGridRows hands these texts
  // on for type-ahead.
  QString folded;
};

GenericKey genericKey(const QString& text) {
  GenericKey key;
  if (text.isEmpty()) return key;
  bool ok = false;
  const double value = mayBeNumber(text) ? text.toDouble(&ok) : 0.0;
  // Infinities and NaN rank as text: a NaN among the numbers would compare equal to all of them
  // and break the strict ordering stable_sort requires.
  key.rank = ok && std::isfinite(value) ? 1 : 2;
  key.number = key.rank == 1 ? value : 0.0;
  key.folded = text.toCaseFolded();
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
  // Takes an optional sign, digits and one decimal point, and stops at the first character that
  // does not fit: "-12.5.7 x" is cut to "-12.5", and "1e3" reads as 1. A sign alone fails the
  // conversion and gives 0.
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

// Orders rows by their keys, stable; returns where each new row came from.
template <typename Key, typename Less>
std::vector<size_t> sortByKeys(std::vector<qint32>& rows, std::vector<Key>& keys, bool descending,
                               Less less) {
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Descending swaps the arguments instead of reversing the result, so rows with equal keys keep
  // their previous order in both directions.
  if (descending)
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return less(keys[b], keys[a]); });
  else
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return less(keys[a], keys[b]); });
  std::vector<qint32> sorted;
  sorted.reserve(rows.size());
  for (size_t i : order) sorted.push_back(rows[i]);
  // Only rows is reordered; keys stays in the old order, and a caller that still needs it must go
  // through the returned order.
  rows = std::move(sorted);
  return order;
}

// The null result covers the placeholder row -1 as well as indexes past the end, so callers must
// test it before use.
const SongRecord* songAt(std::span<const SongRecord> songs, qint32 index) {
  if (index < 0 || static_cast<size_t>(index) >= songs.size()) return nullptr;
  return &songs[static_cast<size_t>(index)];
}

}  // namespace

bool IsKnownType(const QString& type) { return typeGroup(type) < 4; }

TypeFilterView::TypeFilterView(const QMap<QString, bool>& typeFilter) {
  // The positions match the results of typeGroup, with OTHER at 4; a type missing from the map
  // counts as switched off.
  for (int i = 0; i < 5; ++i) m_on[static_cast<size_t>(i)] = typeFilter.value(kTypeFilterKeys[i], false);
}

bool TypeFilterView::passes(const SongRecord& song) const {
  return m_on[static_cast<size_t>(typeGroup(song.SongType))];
}

QString artistCellText(const SongRecord& song) {
  const QString text = song.ArtistLast + QStringLiteral(", ") + song.ArtistFirst;
  // With both names empty the joined text is ", ", which trims to a lone comma and is shown as
  // nothing. A first name alone still gives ", Ann".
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
    // This rewrites the caller's song, not just its cell, and has to come before the filter, which
    // reads SongType.
    if (song.SongType.size() == 3 &&
        song.SongType.compare(QLatin1String("CLG"), Qt::CaseInsensitive) == 0)
      song.SongType = QStringLiteral("Clog");
    if (!filter.passes(song)) continue;
    fill.rows.push_back(static_cast<qint32>(i));
    if (!song.CueSheet.isEmpty()) ++fill.sheetCount;
  }
  // Counted before the placeholder goes in, so a fully filtered library reports 0 shown songs
  // although rows then holds one entry.
  fill.shownCount = static_cast<qint32>(fill.rows.size());
  if (fill.rows.empty()) {
    fill.content = GridContent::AllFiltered;
    // No song has index -1, so songAt returns null for this row and its cells read as empty.
    fill.rows = {-1};
    fill.sheetCount = 0;
  } else {
    fill.content = GridContent::Songs;
  }
  return fill;
}

void sortGridRows(std::vector<qint32>& rows, std::span<const SongRecord> songs, int column,
                  qint16 kind, const QString& sortDir, std::vector<QString>* folded) {
  // Cleared for every kind but refilled only by the generic ones; after another sort its size no
  // longer matches the rows, and typeAheadRow then reads the songs instead.
  if (folded) folded->clear();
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
      const std::vector<size_t> order =
          sortByKeys(rows, keys, kind == kSortGenericDescending, genericLess);
      if (folded) {
        folded->reserve(order.size());
        // Walks the new order so that entry i belongs to row i; the keys can be moved from because
        // the sort is done with them.
        for (size_t i : order) folded->push_back(std::move(keys[i].folded));
      }
      return;
    }
    case kSortNumericAscending:
    case kSortNumericDescending: {
      std::vector<double> keys;
      keys.reserve(rows.size());
      for (qint32 index : rows) {
        const SongRecord* song = songAt(songs, index);
        // BPM cells show the stored number, or nothing for 0.
        if (column == kColBPM)
          keys.push_back(song && song->BPM >= 1 ? song->BPM : 0.0);
        else
          keys.push_back(numericValue(text(index)));
      }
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
        // The whole part is the day: 45000.25 and 45000.75 both become 45000 and keep their order.
        // Minus infinity puts unused songs below any date.
        keys.push_back(used == 0 ? -INFINITY : std::floor(used));
      }
      // "d" turns the order round completely: the earliest day comes first, and rows without a
      // date move to the top.
      const bool reversed = sortDir.compare(QStringLiteral("d"), Qt::CaseInsensitive) == 0;
      sortByKeys(rows, keys, reversed, [](double a, double b) { return a > b; });
      return;
    }
    default:
      return;
  }
}

qint16 nextSortKind(GridSortState& state, int col) {
  // Columns outside 1 to 9 leave the sort state untouched.
  if (col < 1 || col > 9) return 0;
  if (col == kColLastUsed) {
    // The direction flips on every click, even when another column was sorted in between; anything
    // but "a" becomes "a", which puts the latest day first.
    state.gSortDir = state.gSortDir == QStringLiteral("a") ? QStringLiteral("d")
                                                           : QStringLiteral("a");
    state.gSortType = kSortLastUsed;
    state.gSortCol = kColLastUsed;
    return kSortLastUsed;
  }
  const qint16 ascending = col == kColBPM ? kSortNumericAscending : kSortGenericAscending;
  const qint16 descending = col == kColBPM ? kSortNumericDescending : kSortGenericDescending;
  qint16 kind = ascending;
  // A newly clicked column starts ascending; a repeated click changes ascending to descending, and
  // any other stored kind back to ascending.
  if (col != state.gSortCol)
    state.gSortCol = col;
  else if (state.gSortType == ascending)
    kind = descending;
  state.gSortType = kind;
  return kind;
}

// Keeps the order of sortCol and sorts by clickedCol only inside runs of neighbouring rows with
// equal sortCol text, so rows must already be sorted by sortCol. Rows 4, 2, 7 with "Hard", "hard",
// "Easy" and clicked texts "b", "a", "c" give "2,4,7".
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
    // Compares as text even for number columns, so "120" comes before "90"; ties keep their row
    // order.
    std::stable_sort(run.begin(), run.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : run) keys.append(QString::number(entry.second));
    start = end;
  }
  return keys.join(u',');
}

// Reads the list in its given order and drops entries that are no number, have no song or are
// filtered out. An empty list gives no rows, without the -1 placeholder of fillGridRows.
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

namespace {

// The text of a cell without a copy when the column shows a field as stored.
const QString& cellRef(const SongRecord& song, qint32 index, int column, QString& made) {
  switch (column) {
    case kColTitle: return song.Title;
    case kColLabel: return song.PartNo;
    case kColType: return song.SongType;
    case kColLevel: return song.Level;
    case kColTheme: return song.Occasion;
    case kColComments: return song.Comments;
    default:
      // The returned reference then points into the caller's made, so it holds only until the next
      // call with the same string.
      made = gridCellText(song, index, column);
      return made;
  }
}

}  // namespace

std::vector<QString> foldedColumn(const std::vector<qint32>& rows,
                                  std::span<const SongRecord> songs, int column) {
  // Sized up front so that a row without a song keeps an empty text and later entries stay aligned
  // with their rows.
  std::vector<QString> folded(rows.size());
  QString made;
  for (size_t row = 0; row < rows.size(); ++row)
    if (const SongRecord* song = songAt(songs, rows[row]))
      folded[row] = cellRef(*song, rows[row], column, made).toCaseFolded();
  return folded;
}

// An exact match wins at once; otherwise the row whose text has the smallest character at the
// first difference wins. For "wa" among "water", "walk" and "wag", the result moves from row 0 to
// 1 to 2.
int typeAheadRow(const std::vector<qint32>& rows, std::span<const SongRecord> songs, int column,
                 const QString& typed, const std::vector<QString>* folded) {
  if (typed.isEmpty()) return -1;
  // Only the size is checked, so the caller must pass texts of this same column in the present row
  // order.
  if (folded && folded->size() != rows.size()) folded = nullptr;
  const QString typedFolded = typed.toCaseFolded();
  const qsizetype from = typed.size() - 1;
  QString made;
  int found = -1;
  const QString* foundText = nullptr;
  QString foundCopy;
  for (size_t row = 0; row < rows.size(); ++row) {
    const QString* text = nullptr;
    if (folded) {
      text = &(*folded)[row];
    } else {
      const SongRecord* song = songAt(songs, rows[row]);
      if (!song) continue;
      made = cellRef(*song, rows[row], column, made).toCaseFolded();
      text = &made;
    }
    if (text->isEmpty() || !text->startsWith(typedFolded)) continue;
    if (text->size() == typedFolded.size()) return static_cast<int>(row);
    bool smaller = found < 0;
    if (!smaller) {
      // Only the shared length is compared: "abc" and "abcd" tie, and the earlier row stays.
      const qsizetype shorter = std::min(text->size(), foundText->size());
      for (qsizetype i = from; i < shorter; ++i) {
        if ((*text)[i] == (*foundText)[i]) continue;
        smaller = (*text)[i] < (*foundText)[i];
        break;
      }
    }
    if (smaller) {
      found = static_cast<int>(row);
      if (folded) {
        foundText = text;
      } else {
        // made is overwritten for the next row, so the best text needs its own copy; cached texts
        // stay put and a pointer is enough.
        foundCopy = *text;
        foundText = &foundCopy;
      }
    }
  }
  return found;
}

// Returns the text to search for, or an empty one when the key should start no search. Characters
// other than ASCII letters, digits and the space drop what was typed.
QString TypeAheadText::key(QChar c, qint64 counter, qint64 frequency) {
  const bool letterOrDigit = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                             (c >= u'0' && c <= u'9');
  if (!letterOrDigit && c != u' ') {
    m_text.clear();
    return QString();
  }
  // With frequency 1000 and the last key at 5000, a key at 5400 extends the text and one at 5500
  // starts anew. A frequency of 0 or less makes each key start anew.
  const bool quick = m_anyKey && frequency > 0 &&
                     static_cast<double>(counter - m_lastKey) / static_cast<double>(frequency) < 0.5;
  if (quick) {
    m_text += c;
  } else {
    // A space after a pause is ignored and leaves the old text and key time as they were.
    if (c == u' ') return QString();
    m_text = QString(c);
  }
  m_lastKey = counter;
  m_anyKey = true;
  return m_text;
}

}  // namespace brv
