/*
 * Stores the library grid's settings in three file layouts and brings the older two up to the
 * newest. loadGridSettings reads the version text and picks a loader; an old file is decoded over
 * the caller's current settings, saved as a copy in its own layout and then rewritten as v.1.2.
 * Encoders and decoders go through the same fields in the same order, so a change on one side
 * needs its match on the other. A BrvError raised while decoding is turned by the loaders into a
 * trace line and a false result.
 */
#include "frame/grid_settings.h"

#include "frame/frame_state.h"
#include "frame/settings_files.h"
#include "frame/trace_log.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/byte_io.h"
#include "interfaces/file_store.h"

#include <QWidget>

namespace brv {
namespace {

const QByteArray kLeadBytes("\xE6\xE6", 2);
constexpr qint32 kDefaultFontSize = 10;

void writeHead(ByteWriter& out, const GridSettings& s, const QString& version) {
  // The two lead bytes and the five of the version fill positions 1 to 7, which is why readHead
  // starts at position 8.
  out.bytes(kLeadBytes).fixedText(version, 5).i16(s.left).i16(s.top).i16(s.sheetCheck).i32(s.gridWidth);
  for (qint32 w : s.columnWidths) out.i32(w);
  out.i32(s.width).i32(s.height);
}

void writeFont(ByteWriter& out, const FontSettings& f) {
  // The order size, name, italic, bold is part of the file layout and is repeated in readFont,
  // which takes a stored value other than 0 as true.
  out.i32(f.size).text16(f.name).i16(storedBool(f.italic)).i16(storedBool(f.bold));
}

void writeTail(ByteWriter& out, const GridSettings& s) {
  out.i16(storedBool(s.eqShown)).i16(s.sortCol).i16(s.sortType);
}

FontSettings readFont(ByteReader& in) {
  FontSettings f;
  f.size = in.i32();
  f.name = in.text16();
  f.italic = in.i16() != 0;
  f.bold = in.i16() != 0;
  return f;
}

// Reads the fields both binary versions share, up to the body font.
void readHead(ByteReader& in, GridSettings* s, bool eightWidths) {
  in.seekPosition(8);
  s->left = in.i16();
  s->top = in.i16();
  s->sheetCheck = in.i16();
  s->gridWidth = in.i32();
  for (int k = 1; k <= kGridColumns; ++k) {
    // The old layout has no width for this column. It gets the default and nothing is read, so the
    // widths and sizes after it stay aligned with the bytes.
    if (eightWidths && k == kLastUsedColumn) {
      s->columnWidths[k - 1] = kLastUsedDefaultWidth;
      continue;
    }
    s->columnWidths[k - 1] = in.i32();
  }
  s->width = in.i32();
  s->height = in.i32();
  s->bodyFont = readFont(in);
}

void checkWindow(const GridSettings& s) {
  checkSize(s.width);
  checkSize(s.height);
}

// A current-version file that ends exactly after its last field with the given column count.
bool endsExactly(const QByteArray& bytes, bool eightWidths) {
  try {
    ByteReader in(bytes);
    GridSettings s;
    readHead(in, &s, eightWidths);
    readFont(in);
    // Stands for the three 16-bit fields at the end: eqShown, sortCol and sortType.
    in.skip(6);
    return !in.wentPastEnd() && in.offset() == in.size();
  } catch (const BrvError&) {
    // Bytes that cannot be read as this layout simply count as no match.
    return false;
  }
}

template <class Encode>
bool saveWith(const QString& path, const GridSettings& s, Encode encode) {
  try {
    // Encoding happens inside the try as well, so a value that cannot be encoded gives false just
    // like a failed write. Nothing is traced here; that is left to the caller.
    writeSettingsFile(path, encode(s));
    return true;
  } catch (const BrvError&) {
    return false;
  }
}

template <class Decode>
bool loadOlder(const QString& path, GridSettings* s, Decode decode) {
  try {
    *s = decode(readSettingsFile(path), *s);
    return true;
  } catch (const BrvError& error) {
    // The default named in this trace is not loaded here; loadGridSettings does that when it sees
    // the false result.
    WriteTrace(settingsFailureTrace(path, error, QStringLiteral("using the shipped default")));
    return false;
  }
}

}  // namespace

GridSettings GridSettings::builtIn() {
  GridSettings s;
  s.left = 0;
  s.top = 0;
  s.height = 6000;
  s.width = 7500;
  s.gridWidth = 7200;
  const qint32 share = static_cast<qint32>(roundHalfEven(s.gridWidth / 9.0));
  for (int k = 0; k < kGridColumns - 1; ++k) s.columnWidths[k] = share;
  // The last column takes what remains, less 150. With a grid width of 7200 the share is 800, so
  // eight columns take 6400 and the last gets 650.
  s.columnWidths[kGridColumns - 1] = s.gridWidth - 8 * share - 150;
  s.bodyFont = {QString(), kDefaultFontSize, false, false};
  s.headingFont = {QString(), kDefaultFontSize, true, false};
  s.sortCol = 1;
  s.sortType = 1;
  return s;
}

QByteArray encodeGridData_1_2(const GridSettings& s) {
  ByteWriter out;
  writeHead(out, s, QStringLiteral("v.1.2"));
  writeFont(out, s.bodyFont);
  writeFont(out, s.headingFont);
  writeTail(out, s);
  return out.data();
}

QByteArray encodeGridData_1_1(const GridSettings& s) {
  ByteWriter out;
  writeHead(out, s, QStringLiteral("v.1.1"));
  writeFont(out, s.bodyFont);
  writeTail(out, s);
  return out.data();
}

QByteArray encodeGridData_1_0(const GridSettings& s) {
  RecordWriter out;
  // The 0 fills the fourth field, which decodeGridData_1_0 passes over by going from field 3 to
  // field 5.
  out.i16(s.left).i16(s.top).i16(s.sheetCheck).i16(0).i32(s.gridWidth);
  for (qint32 w : s.columnWidths) out.i32(w);
  out.i32(s.width).i32(s.height).i32(s.bodyFont.size).i16(storedBool(s.eqShown));
  return out.data();
}

GridSettings decodeGridData_1_2(const QByteArray& bytes, bool eightWidths) {
  ByteReader in(bytes);
  GridSettings s;
  readHead(in, &s, eightWidths);
  s.headingFont = readFont(in);
  s.eqShown = in.i16() != 0;
  s.sortCol = in.i16();
  s.sortType = in.i16();
  // Completeness is checked before the values are looked at, because fields read past the end mean
  // nothing.
  requireWholeLayout(in.wentPastEnd());
  checkWindow(s);
  // A body size of 24 is kept, but 25 falls back to 10, as 0 does. The heading size is replaced
  // only when it is 0.
  if (s.bodyFont.size == 0 || s.bodyFont.size > 24) s.bodyFont.size = kDefaultFontSize;
  if (s.headingFont.size == 0) s.headingFont.size = kDefaultFontSize;
  return s;
}

GridSettings decodeGridData_1_1(const QByteArray& bytes, const GridSettings& current) {
  ByteReader in(bytes);
  // Starting from the current settings keeps the heading font, which this layout does not hold.
  GridSettings s = current;
  readHead(in, &s, false);
  s.eqShown = in.i16() != 0;
  s.sortCol = in.i16();
  s.sortType = in.i16();
  requireWholeLayout(in.wentPastEnd());
  checkWindow(s);
  if (s.bodyFont.size == 0) s.bodyFont.size = kDefaultFontSize;
  return s;
}

GridSettings decodeGridData_1_0(const QByteArray& bytes, const GridSettings& current) {
  RecordReader in(bytes);
  // This layout holds neither the sort fields, the heading font nor the body font's name and
  // style, so those keep their current values.
  GridSettings s = current;
  s.left = in.i16(1);
  s.top = in.i16(2);
  s.sheetCheck = in.i16(3);
  s.gridWidth = in.i32(5);
  // The nine widths are fields 6 to 14, which puts the window's width at field 15.
  for (int k = 0; k < kGridColumns; ++k) s.columnWidths[k] = in.i32(6 + k);
  s.width = in.i32(15);
  s.height = in.i32(16);
  s.bodyFont.size = in.i32(17);
  s.eqShown = in.i16(18) != 0;
  requireWholeLayout(in.wentPastEnd());
  checkWindow(s);
  return s;
}

QString gridFileVersion(const QByteArray& bytes) {
  // Skips the two lead bytes. A file too short to hold a version gives a shorter or empty text,
  // which fails the "v." test below.
  const QString raw = fromAnsi(bytes.mid(2, 5));
  if (!raw.startsWith(QLatin1String("v."), Qt::CaseInsensitive)) return kVersionUnknown;
  return raw.trimmed();
}

bool SaveGridData_1_2(const QString& path, const GridSettings& s) { return saveWith(path, s, encodeGridData_1_2); }
bool SaveGridData_1_1(const QString& path, const GridSettings& s) { return saveWith(path, s, encodeGridData_1_1); }
bool SaveGridData_1_0(const QString& path, const GridSettings& s) { return saveWith(path, s, encodeGridData_1_0); }

bool LoadGridData_1_2(const QString& path, GridSettings* s) {
  const QString defaultPath = defaultSettingsPath(QStringLiteral("grid.cfg"));
  try {
    const QByteArray bytes = readSettingsFile(path);
    const QString lastUsed = frameState().path(QStringLiteral("\\lastused.kel"));
    bool eightWidths = false;
    // lastused.kel serves as a marker. While it is absent the file may still have the eight-column
    // layout; once it has been created here, later loads read nine widths without this test.
    if (!fileExists(lastUsed)) {
      // A file from before the "LAST USED" column holds eight widths. One that fits nine
      // exactly and not eight (our own shipped default, on a first run) keeps its nine.
      eightWidths = !(endsExactly(bytes, false) && !endsExactly(bytes, true));
      touchFile(lastUsed);
    }
    *s = decodeGridData_1_2(bytes, eightWidths);
    return true;
  } catch (const BrvError& error) {
    WriteTrace(QStringLiteral("Library Grid Data Read failed.  Attempting to load from default file |") +
               error.description + QLatin1Char('|'));
    // The default file is tried once: in the nested call path equals defaultPath, so it cannot
    // recurse again. The result stays false even if the default loads, so false does not mean that
    // the settings are unchanged.
    if (path != defaultPath) {
      LoadGridData_1_2(defaultPath, s);
    } else {
      WriteTrace(QStringLiteral("DEFAULT Library Grid Data Read failed. |") + error.description +
                 QLatin1Char('|'));
    }
    return false;
  }
}

bool LoadGridData_1_1(const QString& path, GridSettings* s) { return loadOlder(path, s, decodeGridData_1_1); }
bool LoadGridData_1_0(const QString& path, GridSettings* s) { return loadOlder(path, s, decodeGridData_1_0); }

bool loadGridSettings(const QString& path, GridSettings* s) {
  // A missing file is not traced and leaves the settings untouched.
  if (!fileExists(path)) return false;
  QString version;
  try {
    version = gridFileVersion(readSettingsFile(path));
  } catch (const BrvError&) {
    return LoadGridData_1_2(path, s);  // traces and falls back on the default
  }
  const bool isOld = version == QLatin1String("v.1.0") || version == QLatin1String("v.1.1");
  if (!isOld) return LoadGridData_1_2(path, s);
  const bool v10 = version == QLatin1String("v.1.0");
  const bool read = v10 ? LoadGridData_1_0(path, s) : LoadGridData_1_1(path, s);
  if (!read) {
    // The old loader left the settings alone, so the shipped default is read into them here. The
    // result is still false because the requested file was not used.
    LoadGridData_1_2(defaultSettingsPath(QStringLiteral("grid.cfg")), s);
    return false;
  }
  // The copy is encoded again from the decoded settings in the old layout, not copied byte for
  // byte.
  const QString copy = upgradeCopyName(path, v10 ? 0 : 1);
  const bool copied = v10 ? SaveGridData_1_0(copy, *s) : SaveGridData_1_1(copy, *s);
  // The short-circuit matters: if the copy could not be saved, the old file is not overwritten and
  // the next load can try the upgrade again. The settings are already loaded, so a failed write is
  // traced and the result is still true.
  if (!copied || !SaveGridData_1_2(path, *s)) {
    WriteTrace(QStringLiteral("Library Grid Data upgrade could not be written: ") + path);
  }
  return true;
}

void applyGridWindowGeometry(QWidget* window, const GridSettings& s) {
  applyGeometry(window, s.geometry(), GridSettings::builtIn().geometry(),
                QStringLiteral("the library grid window"));
}

}  // namespace brv
