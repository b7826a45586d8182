/*
 * Converts the geometry of the cue-sheet and Word viewers, and the playlist window's geometry,
 * grid font and break length, between structs, file bytes and widgets. Both decoders refuse a
 * short layout or an out-of-range place before they return, so callers never see half-decoded
 * values. The two readers fail differently: ReadSheetData returns false and leaves the fall-back
 * to its caller, who can use revertSheetSettings, while ReadPLData fills its output from the
 * shipped default or the built-in values. Unusable geometry that gets through decoding is replaced
 * only when it is applied to a widget.
 */
#include "frame/sheet_settings.h"

#include "frame/error_context.h"
#include "frame/settings_files.h"
#include "interfaces/byte_io.h"
#include "interfaces/twips.h"

#include <QWidget>

#include <limits>

namespace brv {
namespace {

constexpr qint32 kWordHeight = 10020;
constexpr qint32 kWordWidth = 7710;

// The addition is done in 64 bits so that it cannot wrap before the test. Left 2,147,483,000 plus
// width 9,600 is 2,147,492,600, above the 32-bit limit of 2,147,483,647, and raises Overflow.
qint64 checkedSum(qint64 a, qint64 b) {
  const qint64 sum = a + b;
  if (sum < std::numeric_limits<qint32>::min() || sum > std::numeric_limits<qint32>::max()) {
    raiseError(BrvError::Overflow);
  }
  return sum;
}

void checkGeometry(const WindowGeometry& g) {
  checkCoordinate(g.left);
  checkCoordinate(g.top);
  checkSize(g.width);
  checkSize(g.height);
}

}  // namespace

SheetSettings SheetSettings::builtIn() {
  // Viewers of about 640 x 680 pixels beside the library grid; the Word viewer as start-up
  // places it when sheet.cfg cannot be read, at the same place.
  SheetSettings s;
  s.gSheetHeight = 10200;
  s.gSheetLeft = 4500;
  s.gSheetTop = 600;
  s.gSheetWidth = 9600;
  s.gWordHeight = kWordHeight;
  s.gWordWidth = kWordWidth;
  s.gWordLeft = 4500;
  s.gWordTop = 600;
  return s;
}

// The order of the calls is the file format and must match the record numbers in decodeSheetData.
// The two halves differ: height, left, top, width for the cue-sheet viewers, but height, width,
// left, top for the Word viewer. The built-in values give 10200, 4500, 600, 9600, 10020, 7710,
// 4500, 600.
QByteArray encodeSheetData(const SheetSettings& s) {
  RecordWriter out;
  out.i32(s.gSheetHeight).i32(s.gSheetLeft).i32(s.gSheetTop).i32(s.gSheetWidth);
  out.i32(s.gWordHeight).i32(s.gWordWidth).i32(s.gWordLeft).i32(s.gWordTop);
  return out.data();
}

SheetSettings decodeSheetData(const QByteArray& bytes) {
  RecordReader in(bytes);
  SheetSettings s;
  s.gSheetHeight = in.i32(1);
  s.gSheetLeft = in.i32(2);
  s.gSheetTop = in.i32(3);
  s.gSheetWidth = in.i32(4);
  s.gWordHeight = in.i32(5);
  s.gWordWidth = in.i32(6);
  s.gWordLeft = in.i32(7);
  s.gWordTop = in.i32(8);
  // This has to reject a short file, because checkSize accepts 0 and would let a missing size
  // through.
  requireWholeLayout(in.wentPastEnd());
  checkGeometry(s.sheet());
  checkGeometry(s.word());
  return s;
}

void correctSheetSettings(SheetSettings* s) {
  // The Word viewer's size is filled in before its left is tested below, as the width enters that
  // sum. With width 0 and left -5000 the sum becomes 2710 and the left stays; without the new
  // width it would be -5000 and the left would be reset.
  if (s->gWordHeight == 0) s->gWordHeight = kWordHeight;
  if (s->gWordWidth == 0) s->gWordWidth = kWordWidth;
  if (s->gSheetTop < 0) s->gSheetTop = 0;
  // A window partly off the left edge keeps its place. Left -9000 with width 9600 ends at 600 and
  // stays; left -10000 ends at -400 and becomes 0.
  if (checkedSum(s->gSheetLeft, s->gSheetWidth) < 0) s->gSheetLeft = 0;
  if (s->gWordTop < 0) s->gWordTop = 0;
  if (checkedSum(s->gWordLeft, s->gWordWidth) < 0) s->gWordLeft = 0;
}

bool WriteSheetData(const QString& path, const SheetSettings& s) {
  writeSettingsFile(path, encodeSheetData(s));
  return true;
}

bool ReadSheetData(const QString& path, SheetSettings* s,
                   const std::function<void(const SheetSettings&)>& placeViewers) {
  StepRunner steps;
  SheetSettings read;
  steps.step(QStringLiteral("Could not access") + path + QStringLiteral("| GuiOperations_ReadSheetData|"), [&] {
    // Decoding goes into a local first, so a missing or damaged file raises its error before
    // anything in *s has changed.
    read = decodeSheetData(readSettingsFile(path));
    s->gWordHeight = read.gWordHeight;
    s->gWordWidth = read.gWordWidth;
    s->gWordLeft = read.gWordLeft;
    s->gWordTop = read.gWordTop;
  });
  // Built between the steps, when the cue-sheet values are still only in the local copy and the
  // Word values are already in *s.
  const QString values =
      QStringLiteral("height=") + QString::number(read.gSheetHeight) + QStringLiteral("left=") +
      QString::number(read.gSheetLeft) + QStringLiteral("top=") + QString::number(read.gSheetTop) +
      QStringLiteral("width=") + QString::number(read.gSheetWidth) + QStringLiteral("Wheight=") +
      QString::number(s->gWordHeight) + QStringLiteral("Wwidth=") + QString::number(s->gWordWidth) +
      QStringLiteral("WTop=") + QString::number(s->gWordTop) + QStringLiteral("WLeft=") +
      QString::number(s->gWordLeft);
  steps.step(QStringLiteral("Could not set sheet values from ") + path +
                 QStringLiteral("| GuiOperations_ReadSheetData| ") + values,
             [&] {
               s->gSheetHeight = read.gSheetHeight;
               s->gSheetLeft = read.gSheetLeft;
               s->gSheetTop = read.gSheetTop;
               s->gSheetWidth = read.gSheetWidth;
               // Correction comes before placeViewers so that the viewers are placed from the
               // corrected values. An Overflow raised here skips the placing, with the four values
               // above already stored.
               correctSheetSettings(s);
               if (placeViewers) placeViewers(*s);
             });
  if (!steps.failed()) return true;
  WriteTrace(steps.failure().context);
  return false;
}

// The places are not those of builtIn(), which puts both viewers at 4500, 600. A cue-sheet size
// still at 0 stays 0 here and is replaced by 9600 x 10200 in applySheetGeometry.
void revertSheetSettings(SheetSettings* s) {
  s->gWordHeight = kWordHeight;
  s->gWordWidth = kWordWidth;
  s->gSheetTop = 0;
  s->gSheetLeft = 0;
  s->gWordTop = 0;
  s->gWordLeft = 0;
}

void applySheetGeometry(QWidget* viewer, const SheetSettings& s) {
  applyGeometry(viewer, s.sheet(), SheetSettings::builtIn().sheet(), QStringLiteral("a cue-sheet viewer"));
}

void applyWordGeometry(QWidget* wordViewer, const SheetSettings& s) {
  applyGeometry(wordViewer, s.word(), SheetSettings::builtIn().word(), QStringLiteral("the Word viewer"));
}

PlaylistWindowSettings PlaylistWindowSettings::builtIn() {
  PlaylistWindowSettings s;
  // The braces take left, top, width, height, unlike the height-first order in the file.
  s.geometry = {600, 900, 9000, 7500};  // about 600 x 500 pixels
  s.gridFont = {QStringLiteral("DejaVu Sans"), 10, false, false};
  s.breakMinutes = 5;
  return s;
}

// Bytes 1 to 5 hold the version, 6 to 21 the geometry, 22 to 25 bold and italic. The name's length
// comes next, so the font size and break length have no fixed position and can only be reached by
// reading in order.
QByteArray encodePLData(const PlaylistWindowSettings& s) {
  ByteWriter out;
  out.fixedText(QStringLiteral("v.1.0"), 5)
      .i32(s.geometry.height)
      .i32(s.geometry.left)
      .i32(s.geometry.top)
      .i32(s.geometry.width)
      .i16(storedBool(s.gridFont.bold))
      .i16(storedBool(s.gridFont.italic))
      .text32(s.gridFont.name)
      .i32(s.gridFont.size)
      .i32(s.breakMinutes);
  return out.data();
}

PlaylistWindowSettings decodePLData(const QByteArray& bytes) {
  ByteReader in(bytes);
  // Positions count from 1, so 6 is the first byte after the five-character version.
  in.seekPosition(6);
  PlaylistWindowSettings s;
  s.geometry.height = in.i32();
  s.geometry.left = in.i32();
  s.geometry.top = in.i32();
  s.geometry.width = in.i32();
  s.gridFont.bold = in.i16() != 0;
  s.gridFont.italic = in.i16() != 0;
  s.gridFont.name = in.text32();
  s.gridFont.size = in.i32();
  s.breakMinutes = in.i32();
  requireWholeLayout(in.wentPastEnd());
  checkGeometry(s.geometry);
  // The range check comes first, so a left of -491,506 is refused as damage, while -300 is merely
  // pulled to 0, however much of the window would show.
  if (s.geometry.left < 0) s.geometry.left = 0;
  if (s.geometry.top < 0) s.geometry.top = 0;
  return s;
}

bool WritePLData(const QString& path, const PlaylistWindowSettings& s) {
  writeSettingsFile(path, encodePLData(s));
  return true;
}

bool ReadPLData(const QString& path, PlaylistWindowSettings* s) {
  const auto loaded = loadWithFallback(path, defaultSettingsPath(QStringLiteral("pl.cfg")), decodePLData,
                                       PlaylistWindowSettings::builtIn());
  *s = loaded.value;
  return loaded.fromFile();
}

void applyPlaylistWindowSettings(QWidget* window, QWidget* grid, const PlaylistWindowSettings& s) {
  if (grid) grid->setFont(fontFrom(s.gridFont, grid->font()));
  // A height far below the window's least is the bar of a minimised window, never a place
  // to open at: it gives way to the built-in geometry like a place on no screen.
  WindowGeometry geometry = s.geometry;
  // With a minimum height of 300 pixels the limit is 150: a stored 450 twips is 30 pixels, so the
  // height becomes 0 and applyGeometry takes the built-in place. Only the local copy changes.
  if (twipsToPixels(geometry.height) < window->minimumHeight() / 2) geometry.height = 0;
  applyGeometry(window, geometry, PlaylistWindowSettings::builtIn().geometry,
                QStringLiteral("the playlist window"));
}

PlaylistWindowSettings playlistWindowSettingsOf(const QWidget* window, const QWidget* grid,
                                                qint32 breakMinutes) {
  PlaylistWindowSettings s;
  s.geometry = geometryOf(window);
  // Without a grid the font settings keep their defaults and are saved that way.
  if (grid) s.gridFont = fontSettingsOf(grid->font());
  s.breakMinutes = breakMinutes;
  return s;
}

}  // namespace brv
