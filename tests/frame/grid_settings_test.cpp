/*
 * Checks how the library grid's settings file is read, upgraded and written in its three layouts,
 * v.1.0 to v.1.2. The builders turn one set of field values into the bytes of a layout; a test
 * puts them into a temporary program folder, loads them, and compares the settings or the file
 * saved again with the same values. Two files beside grid.cfg steer the outcome: lastused.kel,
 * whose presence bears on the count of column widths in v.1.2, and default/grid.cfg, which stands
 * in for a damaged file. Both have to be in place before the load under test.
 */
#include "frame/grid_settings.h"
#include "interfaces/byte_io.h"

#include "frame_test_util.h"
#include "support/temp_program_folder.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace brv {
namespace {

const QString kGrid = QStringLiteral("config/grid.cfg");
const QByteArray kLead("\xE6\xE6", 2);

struct Fixture {
  qint16 left = 150, top = 300, chk = 1;
  qint32 gridWidth = 9000;
  // The nine widths all differ, so a width read into the wrong column fails the comparison.
  QList<qint32> widths = {2000, 1100, 1200, 500, 800, 900, 400, 1300, 1500};
  qint32 width = 9300, height = 7000;
  qint32 bodySize = 8;
  QString bodyName = QStringLiteral("Arial");
  // Truth values are 16-bit numbers, -1 for true and 0 for false. The body font is bold and the
  // heading font italic, so swapped flags would show up.
  qint16 bodyItalic = 0, bodyBold = -1;
  qint32 headSize = 11;
  QString headName = QStringLiteral("Tahoma");
  qint16 headItalic = -1, headBold = 0;
  qint16 eq = -1, sortCol = 3, sortType = 2;
};

// grid.cfg built field by field from its layout.
QByteArray grid12(const Fixture& f, bool withLastUsedWidth = true) {
  ByteWriter w;
  w.bytes(kLead).fixedText(QStringLiteral("v.1.2"), 5).i16(f.left).i16(f.top).i16(f.chk).i32(f.gridWidth);
  for (int k = 0; k < 9; ++k) {
    // Leaving out the eighth width makes the file four bytes shorter and moves up all that
    // follows. Nothing in the bytes says which count was used.
    if (k == 7 && !withLastUsedWidth) continue;
    w.i32(f.widths[k]);
  }
  // With nine widths the fields before the body font name take 7 + 6 + 4 + 36 + 12 = 65 bytes, so
  // the length of the name lies at offset 65. Tests further down cut and patch the file by this
  // offset.
  w.i32(f.width).i32(f.height).i32(f.bodySize).text16(f.bodyName).i16(f.bodyItalic).i16(f.bodyBold);
  w.i32(f.headSize).text16(f.headName).i16(f.headItalic).i16(f.headBold);
  w.i16(f.eq).i16(f.sortCol).i16(f.sortType);
  return w.data();
}

// This layout has nine widths in any case and no heading font: the equalizer flag and the sort
// fields follow the body font directly.
QByteArray grid11(const Fixture& f) {
  ByteWriter w;
  w.bytes(kLead).fixedText(QStringLiteral("v.1.1"), 5).i16(f.left).i16(f.top).i16(f.chk).i32(f.gridWidth);
  for (qint32 width : f.widths) w.i32(width);
  w.i32(f.width).i32(f.height).i32(f.bodySize).text16(f.bodyName).i16(f.bodyItalic).i16(f.bodyBold);
  w.i16(f.eq).i16(f.sortCol).i16(f.sortType);
  return w.data();
}

// One record for each field, 18 in all, with no version mark, font names, font styles or sort
// fields. An upgrade has to take those from the settings passed in.
QByteArray grid10(const Fixture& f, qint16 reserved = 0) {
  RecordWriter w;
  w.i16(f.left).i16(f.top).i16(f.chk).i16(reserved).i32(f.gridWidth);
  for (qint32 width : f.widths) w.i32(width);
  w.i32(f.width).i32(f.height).i32(f.bodySize).i16(f.eq);
  return w.data();
}

// Compares just the fields that all three layouts hold, so it serves each version. Font names and
// styles, the heading font and the sort fields are checked by the tests themselves.
void expectFixture(const GridSettings& s, const Fixture& f) {
  EXPECT_EQ(s.left, f.left);
  EXPECT_EQ(s.top, f.top);
  EXPECT_EQ(s.sheetCheck, f.chk);
  EXPECT_EQ(s.gridWidth, f.gridWidth);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(s.columnWidths[k], f.widths[k]) << "column " << k + 1;
  EXPECT_EQ(s.width, f.width);
  EXPECT_EQ(s.height, f.height);
  EXPECT_EQ(s.bodyFont.size, f.bodySize);
  EXPECT_EQ(s.eqShown, f.eq != 0);
}

class GridCfg : public ::testing::Test {
 protected:
  // The empty file is enough, as its presence and not its content selects nine widths. Call this
  // before loading; a load without it creates the file.
  void withLastUsed() { folder.write(QStringLiteral("lastused.kel"), QByteArray()); }
  QString path() const { return folder.file(kGrid); }
  test::TempProgramFolder folder;
};

TEST_F(GridCfg, CurrentVersionReadsEveryFieldAndWritesBackByteExact) {
  withLastUsed();
  const Fixture f;
  folder.write(kGrid, grid12(f));
  GridSettings s;
  ASSERT_TRUE(LoadGridData_1_2(path(), &s));
  expectFixture(s, f);
  EXPECT_EQ(s.bodyFont, (FontSettings{QStringLiteral("Arial"), 8, true, false}));
  // The initializer order is name, size, bold, italic, while the file stores italic before bold.
  EXPECT_EQ(s.headingFont, (FontSettings{QStringLiteral("Tahoma"), 11, false, true}));
  EXPECT_EQ(s.sortCol, 3);
  EXPECT_EQ(s.sortType, 2);
  ASSERT_TRUE(SaveGridData_1_2(path(), s));
  EXPECT_EQ(folder.read(kGrid), grid12(f));
  EXPECT_TRUE(test::traceMessages(folder).isEmpty());
}

TEST_F(GridCfg, WithoutTheLastUsedFileEightWidthsAreReadAndLastUsedGets1400) {
  Fixture f;
  folder.write(kGrid, grid12(f, false));
  ASSERT_FALSE(folder.exists(QStringLiteral("lastused.kel")));
  GridSettings s;
  ASSERT_TRUE(LoadGridData_1_2(path(), &s));
  // The file was written without this width, so the loader has to supply it. The fixture is
  // changed after the write to describe the expected result.
  f.widths[7] = 1400;
  expectFixture(s, f);
  EXPECT_EQ(s.columnWidths[8], 1500);  // the eighth stored width goes to column 9
  EXPECT_EQ(s.headingFont.name, QStringLiteral("Tahoma"));
  EXPECT_EQ(s.sortType, 2);
  EXPECT_TRUE(folder.exists(QStringLiteral("lastused.kel")));
  EXPECT_TRUE(folder.read(QStringLiteral("lastused.kel")).isEmpty());
  ASSERT_TRUE(SaveGridData_1_2(path(), s));
  EXPECT_EQ(folder.read(kGrid), grid12(f));  // nine widths from now on
  // With the file now present nine widths are read.
  ASSERT_TRUE(LoadGridData_1_2(path(), &s));
  expectFixture(s, f);
}

// Read with eight widths, this file would give 1500 (column 9) as window width, 9300 as height and
// 7000 as body font size. The loader has to end up with the nine-width reading although
// lastused.kel is absent.
TEST_F(GridCfg, WithoutTheLastUsedFileANineWidthFileThatFitsOnlyNineKeepsThem) {
  const Fixture f;
  folder.write(kGrid, grid12(f));
  GridSettings s;
  ASSERT_TRUE(LoadGridData_1_2(path(), &s));
  expectFixture(s, f);
  EXPECT_TRUE(folder.exists(QStringLiteral("lastused.kel")));
}

TEST_F(GridCfg, FontSizesAreCorrectedAsEachVersionDoes) {
  withLastUsed();
  struct Case {
    const char* version;
    qint32 body, heading;
    qint32 bodyApplied, headingApplied;
  };
  // In v.1.2 a body size of 30 or 0 becomes 10, while a heading of 30 stays and 0 becomes 10. In
  // v.1.1 a body size of 30 stays and 0 becomes 10; the heading is not in the file.
  const Case cases[] = {
      {"v.1.2", 30, 30, 10, 30}, {"v.1.2", 0, 0, 10, 10}, {"v.1.2", 24, 24, 24, 24},
      {"v.1.1", 30, 0, 30, 0},   {"v.1.1", 0, 0, 10, 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.bodySize = c.body;
    f.headSize = c.heading;
    const bool v12 = QString::fromLatin1(c.version) == QLatin1String("v.1.2");
    folder.write(kGrid, v12 ? grid12(f) : grid11(f));
    GridSettings s;
    // Preset to 0 so that the v.1.1 cases show the heading size left as the caller had it.
    s.headingFont.size = 0;
    ASSERT_TRUE(v12 ? LoadGridData_1_2(path(), &s) : LoadGridData_1_1(path(), &s));
    EXPECT_EQ(s.bodyFont.size, c.bodyApplied) << c.version << " " << c.body;
    EXPECT_EQ(s.headingFont.size, c.headingApplied) << c.version << " " << c.heading;
  }
}

TEST_F(GridCfg, AnEmptyFontNameIsAZeroLengthAndTheNextFieldFollows) {
  withLastUsed();
  Fixture f;
  f.bodyName.clear();
  GridSettings s;
  folder.write(kGrid, grid12(f));
  ASSERT_TRUE(LoadGridData_1_2(path(), &s));
  const QByteArray bytes = encodeGridData_1_2(s);
  EXPECT_EQ(bytes, grid12(f));
  EXPECT_EQ(bytes.mid(65, 2), QByteArray::fromHex("0000"));  // bytes 66-67: the length
  EXPECT_EQ(bytes.mid(67, 4), QByteArray::fromHex("0000ffff"));  // italic, bold follow at once
}

TEST_F(GridCfg, ADamagedFileTakesTheDefaultAndADamagedDefaultEndsWithTwoTraceLines) {
  withLastUsed();
  Fixture shipped;
  shipped.left = 0;
  shipped.width = 8000;
  folder.write(QStringLiteral("default/grid.cfg"), grid12(shipped));
  folder.write(kGrid, grid12(Fixture()).left(70));  // cut inside the body font name
  GridSettings s;
  // The result is false even though the default was loaded: it tells that the file itself was
  // unusable, not that the settings are unset.
  EXPECT_FALSE(LoadGridData_1_2(path(), &s));
  expectFixture(s, shipped);
  const QString failed = QStringLiteral("Library Grid Data Read failed.  Attempting to load from default file |");
  EXPECT_EQ(test::traceMessages(folder), QStringList{failed + QStringLiteral("Input past end of file|")});

  // Now the default holds no more than its seven-byte header, so its first field already fails.
  // The grid.cfg cut above is still in place.
  folder.write(QStringLiteral("default/grid.cfg"), QByteArray("\xE6\xE6v.1.2", 7));
  GridSettings before = GridSettings::builtIn();
  s = before;
  EXPECT_FALSE(LoadGridData_1_2(path(), &s));
  EXPECT_EQ(s, before);
  const QStringList trace = test::traceMessages(folder);
  // One line is left from the first load; the second adds three, the last of them for the default.
  ASSERT_EQ(trace.size(), 4);
  EXPECT_EQ(trace[1], failed + QStringLiteral("Input past end of file|"));
  EXPECT_EQ(trace[2], failed + QStringLiteral("Input past end of file|"));
  EXPECT_EQ(trace[3], QStringLiteral("DEFAULT Library Grid Data Read failed. |Input past end of file|"));
}

TEST_F(GridCfg, AWindowSizeOutOfRangeOrABadNameLengthIsDamage) {
  withLastUsed();
  Fixture wide;
  wide.width = 2000000000;
  Fixture negativeName;
  QByteArray bad = grid12(negativeName);
  bad[65] = '\xff';  // body font name length -1
  bad[66] = '\xff';
  for (const QByteArray& bytes : {grid12(wide), bad}) {
    folder.write(kGrid, bytes);
    GridSettings s;
    EXPECT_FALSE(LoadGridData_1_2(path(), &s));
  }
}

TEST_F(GridCfg, AVersionOneFileIsUpgradedLeavingACopyInItsOwnLayout) {
  withLastUsed();
  const Fixture f;
  // The copy compared below has 0 in the reserved record, not 99: it is encoded anew from the
  // settings rather than copied byte by byte.
  folder.write(kGrid, grid10(f, 99));  // the reserved record is ignored
  GridSettings s = GridSettings::builtIn();
  s.headingFont = {QStringLiteral("Tahoma"), 11, false, true};
  // Size 0 must be replaced by the 8 in the file, whereas name and style are kept, since v.1.0 has
  // no place for them.
  s.bodyFont = {QStringLiteral("Arial"), 0, true, false};
  s.sortCol = 3;
  s.sortType = 2;
  ASSERT_TRUE(loadGridSettings(path(), &s));
  expectFixture(s, f);
  EXPECT_EQ(folder.read(QStringLiteral("config/grid.1-0")), grid10(f));
  EXPECT_EQ(folder.read(QStringLiteral("config/grid.1-0")).size(), 18 * 128);
  EXPECT_EQ(folder.read(kGrid), grid12(f));  // heading font and sort as the grid had them
}

TEST_F(GridCfg, AVersionOnePointOneFileIsUpgradedLeavingACopy) {
  withLastUsed();
  Fixture f;
  folder.write(kGrid, grid11(f));
  GridSettings s;
  s.headingFont = {QStringLiteral("Tahoma"), 11, false, true};
  ASSERT_TRUE(loadGridSettings(path(), &s));
  expectFixture(s, f);
  EXPECT_EQ(folder.read(QStringLiteral("config/grid.1-1")), grid11(f));
  EXPECT_EQ(folder.read(kGrid), grid12(f));
}

TEST_F(GridCfg, TheStartUpReadsTheCurrentVersionWithoutRewritingAndLeavesAMissingFile) {
  withLastUsed();
  GridSettings s = GridSettings::builtIn();
  EXPECT_FALSE(loadGridSettings(path(), &s));
  EXPECT_EQ(s, GridSettings::builtIn());
  EXPECT_FALSE(folder.exists(kGrid));

  QByteArray stored = grid12(Fixture());
  stored.append("tail");  // never read, and no rewrite takes it away
  folder.write(kGrid, stored);
  ASSERT_TRUE(loadGridSettings(path(), &s));
  EXPECT_EQ(folder.read(kGrid), stored);
}

TEST_F(GridCfg, ADamagedOldFileFallsBackOnTheDefault) {
  withLastUsed();
  const Fixture shipped;
  folder.write(QStringLiteral("default/grid.cfg"), grid12(shipped));
  // Ten of the 18 records remain, which ends the file after the fifth column width.
  folder.write(kGrid, grid10(Fixture()).left(128 * 10));
  GridSettings s;
  EXPECT_FALSE(loadGridSettings(path(), &s));
  expectFixture(s, shipped);
  // No copy in the old layout may be left when the old file could not be read whole.
  EXPECT_FALSE(folder.exists(QStringLiteral("config/grid.1-0")));
}

TEST_F(GridCfg, AWindowBeyond16BitsCannotBeWrittenAndTheFileStays) {
  withLastUsed();
  folder.write(kGrid, grid12(Fixture()));
  GridSettings s;
  ASSERT_TRUE(LoadGridData_1_2(path(), &s));
  // The position is stored in 16 bits, at most 32767. Each of the three writers has to refuse
  // before it touches the file, as they all get the same path.
  s.left = 40000;
  EXPECT_FALSE(SaveGridData_1_2(path(), s));
  EXPECT_FALSE(SaveGridData_1_1(path(), s));
  EXPECT_FALSE(SaveGridData_1_0(path(), s));
  EXPECT_EQ(folder.read(kGrid), grid12(Fixture()));
}

TEST_F(GridCfg, VersionProbeAtBytesThreeToSeven) {
  struct Case {
    QByteArray bytes;
    QString version;
  };
  // The case of the letter is kept and a trailing space dropped. Data without the lead bytes, or
  // with nothing after them, counts as v.1.0.
  const Case cases[] = {
      {kLead + "v.1.1", QStringLiteral("v.1.1")},
      {kLead + "V.1.2", QStringLiteral("V.1.2")},
      {kLead + "v.12 ", QStringLiteral("v.12")},
      {grid10(Fixture()), QStringLiteral("v.1.0")},
      {QByteArray("\xE6\xE6", 2), QStringLiteral("v.1.0")},
  };
  for (const Case& c : cases) EXPECT_EQ(gridFileVersion(c.bytes), c.version);
}

TEST_F(GridCfg, TheWindowGeometryIsAppliedWithTheSaneCheck) {
  QWidget window;
  GridSettings s = GridSettings::builtIn();
  s.left = 150;
  s.top = 300;
  s.width = 7500;
  s.height = 6000;
  applyGridWindowGeometry(&window, s);
  // Settings count 15 units to a pixel: 150 / 15 = 10, 300 / 15 = 20, 7500 / 15 = 500 and 6000 /
  // 15 = 400.
  EXPECT_EQ(QRect(window.pos(), window.size()), QRect(10, 20, 500, 400));
  s.width = 0;
  applyGridWindowGeometry(&window, s);
  EXPECT_EQ(window.size(), QSize(500, 400));  // the built-in 7500 x 6000
}

}  // namespace
}  // namespace brv
