#pragma once

#include "frame/window_geometry.h"

#include <QByteArray>
#include <QString>

#include <array>

class QWidget;

namespace brv {

// How the library grid window uses this file: its start-up fills s from its own layout (or
// GridSettings::builtIn()), calls loadGridSettings(gGridFile, &s), then
// applyGridWindowGeometry and the rest listed there. Its close request writes
// SaveGridData_1_2(gGridFile, its current state) and shows "Couldn't write to Grid File!" on
// false.

constexpr int kGridColumns = 9;  // the grid headings, "TITLE" to "COMMENTS"
constexpr int kLastUsedColumn = 8;
constexpr qint32 kLastUsedDefaultWidth = 1400;

// grid.cfg: the library grid window's layout. Three versions:
//   v.1.2: E6 E6, "v.1.2", 16-bit left, top, chkSheet, 32-bit Grid width, nine 32-bit column
//          widths, 32-bit window width, height, body font (32-bit size, 16-bit counted name,
//          16-bit italic, bold), heading font (the same), 16-bit gEQShown, gSortCol, gSortType
//   v.1.1: the same without the heading font
//   v.1.0: fixed records 1 left, 2 top, 3 chkSheet, 4 reserved 0 (all 16-bit), 5 Grid width,
//          6-14 column widths, 15 width, 16 height, 17 body font size (32-bit), 18 gEQShown
// The values hold what is applied: the readers' font-size corrections are already made.
struct GridSettings {
  qint32 left = 0;  // twips; stored in 16 bits, so a window beyond 32767 cannot be written
  qint32 top = 0;
  qint16 sheetCheck = 0;  // chkSheet: 0 unchecked, 1 checked
  qint32 gridWidth = 0;
  std::array<qint32, kGridColumns> columnWidths{};  // columns 1 to 9, twips
  qint32 width = 0;
  qint32 height = 0;
  FontSettings bodyFont;
  FontSettings headingFont;
  // Program-wide values kept in this file: the player's equalizer panel (gEQShown, set
  // as soon as it is read) and the grid's sort (gSortCol, gSortType).
  bool eqShown = false;
  qint32 sortCol = 1;
  qint16 sortType = 1;

  WindowGeometry geometry() const { return {left, top, width, height}; }
  // The window's own layout when there is no grid.cfg: 6000 x 7500 twips, the columns share
  // the grid's width, sort by column 1 ascending.
  static GridSettings builtIn();
  bool operator==(const GridSettings&) const = default;
};

QByteArray encodeGridData_1_2(const GridSettings& s);
QByteArray encodeGridData_1_1(const GridSettings& s);
QByteArray encodeGridData_1_0(const GridSettings& s);

// Each decoder throws BrvError for a short file or a window size out of range. With
// eightWidths, column 8 ("LAST USED") is not in the file and gets 1400 twips. The older
// versions read over what the window has (current) the fields they hold.
GridSettings decodeGridData_1_2(const QByteArray& bytes, bool eightWidths);
GridSettings decodeGridData_1_1(const QByteArray& bytes, const GridSettings& current);
GridSettings decodeGridData_1_0(const QByteArray& bytes, const GridSettings& current);

// The version at bytes 3 to 7: "v.1.0" unless it begins with "v." (in either case), blanks
// trimmed.
QString gridFileVersion(const QByteArray& bytes);

// The writers replace the file whole; false on any failure (a left or top beyond 16 bits
// included), the file then left as it was.
bool SaveGridData_1_2(const QString& path, const GridSettings& s);
bool SaveGridData_1_1(const QString& path, const GridSettings& s);
bool SaveGridData_1_0(const QString& path, const GridSettings& s);

// Reads a "v.1.2" file into *s. Without "\lastused.kel" in the program folder the file holds
// eight column widths, and an empty "\lastused.kel" is created. On a failure it traces "Library
// Grid Data Read failed.  Attempting to load from default file |" + description + "|" and reads
// "\default\grid.cfg" instead (a failing default traces "DEFAULT Library Grid Data Read
// failed. |" + description + "|" and leaves *s as it was); false whenever path failed.
bool LoadGridData_1_2(const QString& path, GridSettings* s);
// Older versions read over *s; false when the file is missing or damaged, *s unchanged.
bool LoadGridData_1_1(const QString& path, GridSettings* s);
bool LoadGridData_1_0(const QString& path, GridSettings* s);

// What the library grid's start-up does with grid.cfg: nothing when it is missing (*s keeps
// the window's defaults); an old version is read, left as an upgrade copy (grid.1-0, grid.1-1)
// in its own layout and rewritten as "v.1.2"; a damaged old file falls back on the default
// file like a damaged current one. False when grid.cfg itself could not be read.
bool loadGridSettings(const QString& path, GridSettings* s);

// Applies the window's position and size (a size of 0, or a place on no screen, gives way to
// the built-in geometry). The grid window applies the rest itself: chkSheet, the column widths
// (twips, 15 to a pixel), Grid's width, bodyFont to the cells and headingFont to the heading
// row (fontFrom), eqShown to playerState().gEQShown, and sortCol / sortType to its sort.
void applyGridWindowGeometry(QWidget* window, const GridSettings& s);

}  // namespace brv
