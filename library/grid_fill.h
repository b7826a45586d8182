#pragma once

#include "library/song_records.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <vector>

namespace brv {

// The library grid's columns: 0 holds the song's index into gSongs (hidden), 1 to 9 show the
// song under the headings "TITLE" to "COMMENTS".
enum GridColumn : int {
  kColIndex = 0,
  kColTitle = 1,
  kColLabel,
  kColArtist,
  kColType,
  kColLevel,
  kColTheme,
  kColBPM,
  kColLastUsed,
  kColComments,
  kGridColumnCount  // 10
};

// The sort kinds of gSortType.
enum GridSortKind : qint16 {
  kSortGenericAscending = 1,
  kSortGenericDescending = 2,
  kSortNumericAscending = 3,
  kSortNumericDescending = 4,
  kSortLastUsed = 9,  // the custom LAST USED order, direction in gSortDir
};

inline const QString kAllSongsFiltered = QStringLiteral("(ALL SONGS FILTERED)");
inline const QString kAllSongsFilteredMessage = QStringLiteral(
    "You have filtered out all songs.  Please select at least one song type to from the Filter "
    "Song List.");

// The five groups of the song-type filter, in the order of the filter boxes.
inline const QStringList kTypeFilterKeys = {QStringLiteral("SC"), QStringLiteral("HD"),
                                            QStringLiteral("RD"), QStringLiteral("CLOG"),
                                            QStringLiteral("OTHER")};

// "SC", "HD", "RD" and "CLOG" in any case; every other type, the empty one included, is OTHER.
bool IsKnownType(const QString& type);

// gTypeFilter as one fill reads it: a key the dictionary does not hold reads as off.
class TypeFilterView {
 public:
  explicit TypeFilterView(const QMap<QString, bool>& typeFilter);
  bool passes(const SongRecord& song) const;

 private:
  std::array<bool, 5> m_on{};
};

// The text of one cell of a song's row, as the grid shows it (column 0: the index).
QString gridCellText(const SongRecord& song, qint32 index, int column);
// "Last, First"; empty when both names are empty.
QString artistCellText(const SongRecord& song);
QString lastUsedCellText(double lastUsed);

// What a fill put into the grid.
enum class GridContent {
  Songs,         // one row per shown song
  AllFiltered,   // one placeholder row "(ALL SONGS FILTERED)", index -1
  EmptyLibrary,  // one blank row
};

struct GridFill {
  GridContent content = GridContent::EmptyLibrary;
  std::vector<qint32> rows;  // the song index of each data row, in library order
  qint32 shownCount = 0;     // gShownCount
  qint32 sheetCount = 0;     // gSheetCount: shown songs with a cue sheet
};

// The rows of a fill under the filter, in library order. A stored type "CLG" (any case) is
// repaired to "Clog" in the records themselves.
GridFill fillGridRows(std::vector<SongRecord>& songs, bool libraryEmpty,
                      const TypeFilterView& filter);

// Orders rows by one column with a sort kind. Kind 9 orders by LAST USED whatever the
// column: direction "a" (or anything but "d") most recent first and never-used last, "d"
// the reverse. Rows that compare equal keep their order. The generic kinds also give the
// column's texts case-folded in the new order (folded), which the type-ahead search uses.
void sortGridRows(std::vector<qint32>& rows, std::span<const SongRecord> songs, int column,
                  qint16 kind, const QString& sortDir, std::vector<QString>* folded = nullptr);

// The one-column sort state of the grid; a heading click on column col moves it on.
struct GridSortState {
  qint32 gSortCol = 1;
  qint16 gSortType = kSortGenericAscending;
  QString gSortDir;  // "a" or "d" for LAST USED, empty before its first sort
};
// The kind a heading click on col applies, the state updated; 0 for a column outside 1..9.
qint16 nextSortKind(GridSortState& state, int col);

// The "second column sort": runs of rows with equal text (case-blind) in sortCol, each run
// ordered by its text in clickedCol (case-blind, ties keep their order). Returns the song
// indexes in the new order as a comma-separated key list.
QString secondColumnSortKeys(const std::vector<qint32>& rows, std::span<const SongRecord> songs,
                             int sortCol, int clickedCol);

// The rows of a key list under the filter. A key that names no song of the library is
// passed over.
std::vector<qint32> SortGridByKeyList(const QString& keys, std::span<const SongRecord> songs,
                                      const TypeFilterView& filter);

// The type-ahead match: the data row (0-based, in display order) whose text in column begins
// with typed (case-blind). A text exactly as long as typed wins at once; otherwise the first
// such row, replaced by a later one whose text is smaller from the typed text's last
// character on. -1 when none matches.
// With folded (each row's text in column, case-folded, in display order) the songs are not
// read at all, which keeps a search over a full library within a few milliseconds.
int typeAheadRow(const std::vector<qint32>& rows, std::span<const SongRecord> songs, int column,
                 const QString& typed, const std::vector<QString>* folded = nullptr);
std::vector<QString> foldedColumn(const std::vector<qint32>& rows,
                                  std::span<const SongRecord> songs, int column);

// The typed text of the type-ahead search: keys within half a second of each other add up.
class TypeAheadText {
 public:
  // A key typed at a counter reading; the text to search for, or an empty text when the key
  // starts no search (it is not a letter, digit or space, or a space after a pause).
  QString key(QChar c, qint64 counter, qint64 frequency);
  void clear() { m_text.clear(); }
  const QString& text() const { return m_text; }

 private:
  QString m_text;
  qint64 m_lastKey = 0;
  bool m_anyKey = false;
};

}  // namespace brv
