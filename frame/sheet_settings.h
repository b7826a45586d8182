#pragma once

#include "frame/window_geometry.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace brv {

// How the windows use these files:
// - Start-up: ReadSheetData(gSheetFile, &sheet, place) where place calls applySheetGeometry on
//   the current web viewer and applyWordGeometry on the current Word viewer. When it returns
//   false: revertSheetSettings(&sheet), place the web viewer at left 0 and top gSheetTop, the
//   Word viewer from sheet.word(), and trace "Revert Sheet Settings to default" + CR LF.
// - A viewer's load places itself with applySheetGeometry (applyWordGeometry for the Word
//   viewer); its close stores geometryOf(itself) into the shared SheetSettings; putting it back
//   to the shipped geometry reads defaultSettingsPath("sheet.cfg") with ReadSheetData and
//   writes gSheetFile with WriteSheetData. The main window writes sheet.cfg at unload.
// - The playlist window's load: if gPLFile exists, ReadPLData then applyPlaylistWindowSettings
//   (window, its grid); its close request: WritePLData(gPLFile, playlistWindowSettingsOf(...)).

// sheet.cfg: eight 32-bit fixed records, twips: 1 height, 2 left, 3 top, 4 width of the cue-sheet
// viewers (rich-text, web, document), then 5 height, 6 width, 7 left, 8 top of the Word viewer.
// The eight values are the cue-sheet viewers' program-wide geometry: the viewers read them
// when they load and store their own geometry into them when they close.
struct SheetSettings {
  qint32 gSheetHeight = 0;
  qint32 gSheetLeft = 0;
  qint32 gSheetTop = 0;
  qint32 gSheetWidth = 0;
  qint32 gWordHeight = 0;
  qint32 gWordWidth = 0;
  qint32 gWordLeft = 0;
  qint32 gWordTop = 0;

  WindowGeometry sheet() const { return {gSheetLeft, gSheetTop, gSheetWidth, gSheetHeight}; }
  WindowGeometry word() const { return {gWordLeft, gWordTop, gWordWidth, gWordHeight}; }
  static SheetSettings builtIn();
  bool operator==(const SheetSettings&) const = default;
};

QByteArray encodeSheetData(const SheetSettings& s);
// The eight records as stored; throws BrvError for a short file or values out of range.
SheetSettings decodeSheetData(const QByteArray& bytes);
// The reader's corrections: a Word viewer of height or width 0 gets 10020 x 7710; a negative
// top becomes 0, and a left becomes 0 when the window would end left of the screen. A sum
// beyond 32 bits fails with Overflow.
void correctSheetSettings(SheetSettings* s);

// Writes sheet.cfg whole; true, or a BrvError for the caller.
bool WriteSheetData(const QString& path, const SheetSettings& s);

// Reads sheet.cfg into *s and corrects it, then calls placeViewers (the viewers' step: move
// and size the current web and Word viewers), each part under its context text. On any
// failure the context text is traced and the result is false; values set before it stay.
bool ReadSheetData(const QString& path, SheetSettings* s,
                   const std::function<void(const SheetSettings&)>& placeViewers = {});

// Start-up's values when sheet.cfg cannot be read: a 10020 x 7710 Word viewer at 0, 0, and the
// viewers' left and top 0 (their size stays).
void revertSheetSettings(SheetSettings* s);

// Moves and sizes a viewer from the values; size 0 or a place on no screen gives way to the
// built-in geometry.
void applySheetGeometry(QWidget* viewer, const SheetSettings& s);
void applyWordGeometry(QWidget* wordViewer, const SheetSettings& s);

// pl.cfg: "v.1.0" at byte 1 (not read back), then 32-bit height, left, top, width, the grid
// font's 16-bit bold and italic, 32-bit counted name and 32-bit size, and 32-bit gBreakMinutes.
struct PlaylistWindowSettings {
  WindowGeometry geometry;  // a negative left or top has become 0
  FontSettings gridFont;
  qint32 breakMinutes = 0;  // gBreakMinutes

  static PlaylistWindowSettings builtIn();
  bool operator==(const PlaylistWindowSettings&) const = default;
};

QByteArray encodePLData(const PlaylistWindowSettings& s);
PlaylistWindowSettings decodePLData(const QByteArray& bytes);

// Writes pl.cfg whole; true, or a BrvError for the caller.
bool WritePLData(const QString& path, const PlaylistWindowSettings& s);

// Reads pl.cfg into *s. True when the file itself was read; when it is missing or damaged,
// false, traced, and *s holds the shipped default's values, or the built-in ones.
bool ReadPLData(const QString& path, PlaylistWindowSettings* s);

// What the playlist window applies: its grid's font, then its position and size. The
// window takes breakMinutes into the playlist state (gBreakMinutes) itself.
void applyPlaylistWindowSettings(QWidget* window, QWidget* grid, const PlaylistWindowSettings& s);
// What WritePLData stores for the window: its grid's font, its geometry, and the break
// length gBreakMinutes the window passes.
PlaylistWindowSettings playlistWindowSettingsOf(const QWidget* window, const QWidget* grid,
                                                qint32 breakMinutes);

}  // namespace brv
