#pragma once

#include "library/song_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <vector>

namespace brv {

// The three pages the program prints its song library, playlist and hot-key list with. They
// live in the program folder, are written only when missing, and the web viewer tells them
// apart by their titles.
inline const QString kLibraryPage = QStringLiteral("songlibrary.htm");
inline const QString kPlaylistPage = QStringLiteral("playlist.htm");
inline const QString kHotKeysPage = QStringLiteral("hotkeys.htm");
inline const QString kLibraryTitle = QStringLiteral("Brevanto Song Library");
inline const QString kPlaylistTitle = QStringLiteral("Brevanto Playlist");
inline const QString kHotKeysTitle = QStringLiteral("Brevanto Hot Key List");

enum class GeneratedPage { None, Library, Playlist, HotKeys };

// Which page a file name is: the program folder's own page file names, compared whole and
// with case, as they are written.
GeneratedPage generatedPageOf(const QString& file);

// The page's lines, as written.
QStringList libraryPageLines();
QStringList playlistPageLines();
QStringList hotKeysPageLines();
QStringList generatedPageLines(GeneratedPage page);

// Writes the page file whole (CR LF lines, Windows-1252); throws BrvError when it cannot.
void writeGeneratedPage(GeneratedPage page, const QString& path);

// A library text as page text: a title or comment can never add markup of its own.
QString htmlText(const QString& text);

// One song of the library table: its cells in column order (the grid row number, title,
// part number, artist, type, level, occasion, BPM, comments), as the table shows them.
constexpr int kLibraryColumns = 9;
struct LibraryPageRow {
  std::array<QString, kLibraryColumns> cells;
};
// The library table's heading cells and the widths its markup gives them (0: none).
const std::array<QString, kLibraryColumns>& libraryPageHeadings();
const std::array<int, kLibraryColumns>& libraryPageColumnWidths();
inline constexpr int kLibraryTableWidth = 590;

// The library table's songs for the grid's rows in grid order: gridIndexes holds the hidden
// index column of every data row. A row whose index names no song throws BrvError (the
// placeholder row of a filtered-out library holds -1). None when the library is empty.
std::vector<LibraryPageRow> libraryPageRows(const QStringList& gridIndexes, std::span<const SongRecord> songs,
                                            bool libraryEmpty);

// The library table as page text, for the same rows.
QString BuildLibraryHTML(const QStringList& gridIndexes, std::span<const SongRecord> songs,
                         bool libraryEmpty);
// The playlist table from the playlist grid's rows (title, type, label as shown); empty when
// the library is empty.
QString BuildPlaylistHTML(const QList<QStringList>& playlistRows, bool libraryEmpty);

}  // namespace brv
