/*
 * Checks how sheet.cfg and pl.cfg are read, corrected, written back and applied to widgets.
 * sheet.cfg holds eight 32-bit numbers, each in its own 128-byte record, while pl.cfg is one
 * packed run of bytes with a version text in front. The helpers sheetFile and plFile build the
 * bytes, the tests put them in a temporary program folder, and the results are compared as
 * settings, as file bytes, as widget geometry or as trace messages. The two readers fail
 * differently: after a failed ReadSheetData the caller has to call revertSheetSettings, while
 * ReadPLData fills in fallback values itself and still returns false.
 */
#include "frame/sheet_settings.h"
#include "interfaces/brv_error.h"
#include "interfaces/byte_io.h"
#include "playlists/playlist_state.h"

#include "frame_test_util.h"
#include "support/temp_program_folder.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace brv {
namespace {

const QString kSheet = QStringLiteral("config/sheet.cfg");
const QString kPL = QStringLiteral("config/pl.cfg");

// Takes any count of numbers, so a list of seven makes a file that lacks its last record.
QByteArray sheetFile(const QList<qint32>& records) {
  RecordWriter w;
  for (qint32 r : records) w.i32(r);
  return w.data();
}

TEST(SheetCfg, EightRecordsReadAndWriteBackTheSame) {
  test::TempProgramFolder folder;
  const QByteArray file = sheetFile({9000, 3000, 600, 8000, 11000, 8500, 4500, 750});
  folder.write(kSheet, file);
  SheetSettings s;
  QList<SheetSettings> placed;
  ASSERT_TRUE(ReadSheetData(folder.file(kSheet), &s, [&](const SheetSettings& v) { placed << v; }));
  // The file puts the height first and the width fourth, while WindowGeometry ends with width and
  // height, so 9000 moves from first to last.
  EXPECT_EQ(s.sheet(), (WindowGeometry{3000, 600, 8000, 9000}));
  EXPECT_EQ(s.gWordHeight, 11000);
  EXPECT_EQ(s.gWordWidth, 8500);
  EXPECT_EQ(s.gWordLeft, 4500);  // record 7
  EXPECT_EQ(s.gWordTop, 750);    // record 8
  ASSERT_EQ(placed.size(), 1);
  EXPECT_EQ(placed[0], s);
  ASSERT_TRUE(WriteSheetData(folder.file(kSheet), s));
  // Byte equality holds because these numbers need no correction: no place is negative and no word
  // size is 0.
  EXPECT_EQ(folder.read(kSheet), file);
  EXPECT_TRUE(test::traceMessages(folder).isEmpty());
}

TEST(SheetCfg, TheReaderCorrectsSizesAndPlacesLikeThis) {
  struct Case {
    const char* name;
    QList<qint32> records;  // height, left, top, width, Wheight, Wwidth, Wleft, Wtop
    QList<qint32> result;
  };
  // Order matters for the word viewer: a width of 0 first becomes 7710, and only then is the left
  // edge judged. So -9000 + 7710 is still off the screen and gives 0, while -7000 + 7710 leaves
  // 710 showing and stays. The sheet follows the same rule: -500 with width 400 is reset, with 600
  // it is kept. A negative top becomes 0.
  const Case cases[] = {
      {"word size 0", {100, 0, 0, 100, 0, 0, 10, 20}, {100, 0, 0, 100, 10020, 7710, 10, 20}},
      {"top above the screen", {100, 0, -100, 100, 1, 1, 0, -5}, {100, 0, 0, 100, 1, 1, 0, 0}},
      {"left wholly off", {100, -500, 0, 400, 1, 1, 0, 0}, {100, 0, 0, 400, 1, 1, 0, 0}},
      {"left partly off", {100, -500, 0, 600, 1, 1, 0, 0}, {100, -500, 0, 600, 1, 1, 0, 0}},
      {"word left with width 0", {100, 0, 0, 100, 1, 0, -9000, 0}, {100, 0, 0, 100, 1, 7710, 0, 0}},
      {"word left partly off", {100, 0, 0, 100, 1, 0, -7000, 0}, {100, 0, 0, 100, 1, 7710, -7000, 0}},
  };
  test::TempProgramFolder folder;
  for (const Case& c : cases) {
    folder.write(kSheet, sheetFile(c.records));
    SheetSettings s;
    ASSERT_TRUE(ReadSheetData(folder.file(kSheet), &s)) << c.name;
    EXPECT_EQ(encodeSheetData(s), sheetFile(c.result)) << c.name;
  }
}

TEST(SheetCfg, AFailureWhilePlacingTracesTheContextWithTheValuesRead) {
  test::TempProgramFolder folder;
  folder.write(kSheet, sheetFile({1, 2, 3, 4, 5, 6, 7, 8}));
  SheetSettings s;
  // An error raised by the placing callback does not reach the caller: ReadSheetData catches it,
  // traces the values read and returns false.
  const bool read = ReadSheetData(folder.file(kSheet), &s, [](const SheetSettings&) {
    raiseError(BrvError::InvalidCall);  // a viewer that refuses its geometry
  });
  EXPECT_FALSE(read);
  EXPECT_EQ(test::traceMessages(folder),
            QStringList{QStringLiteral("Could not set sheet values from ") + folder.file(kSheet) +
                        QStringLiteral("| GuiOperations_ReadSheetData| "
                                       "height=1left=2top=3width=4Wheight=5Wwidth=6WTop=8WLeft=7")});
  EXPECT_EQ(s.gWordLeft, 7);  // what was set before the failure stays
}

TEST(SheetCfg, AMissingShortOrWildFileIsTracedAndStartUpRevertsTheWordViewer) {
  struct Case {
    const char* name;
    bool write;
    QByteArray bytes;
  };
  // The cut at 7 * 128 + 2 leaves two of the four bytes of the last number. A negative height is
  // refused as damage, whereas a word size of 0 is corrected in the test above.
  const Case cases[] = {
      {"missing", false, {}},
      {"empty", true, {}},
      {"seven records", true, sheetFile({1, 2, 3, 4, 5, 6, 7})},
      {"cut inside record 8", true, sheetFile({1, 2, 3, 4, 5, 6, 7, 8}).left(7 * 128 + 2)},
      {"left beyond any screen", true, sheetFile({1, 2000000000, 3, 4, 5, 6, 7, 8})},
      {"negative height", true, sheetFile({-1, 2, 3, 4, 5, 6, 7, 8})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps the trace down to one message and makes sure the missing
    // file really is missing.
    test::TempProgramFolder folder;
    if (c.write) folder.write(kSheet, c.bytes);
    SheetSettings s;
    // Set beforehand to show that neither the failed read nor the revert touches the sheet's size;
    // only the word viewer returns to its built-in 7710 by 10020.
    s.gSheetHeight = 5000;
    s.gSheetWidth = 6000;
    bool placed = false;
    EXPECT_FALSE(ReadSheetData(folder.file(kSheet), &s, [&](const SheetSettings&) { placed = true; }));
    EXPECT_FALSE(placed);
    EXPECT_EQ(test::traceMessages(folder),
              QStringList{QStringLiteral("Could not access") + folder.file(kSheet) +
                          QStringLiteral("| GuiOperations_ReadSheetData|")});
    revertSheetSettings(&s);
    EXPECT_EQ(s.word(), (WindowGeometry{0, 0, 7710, 10020}));
    EXPECT_EQ(s.sheet(), (WindowGeometry{0, 0, 6000, 5000}));
  }
}

TEST(SheetCfg, ViewersNeverGetASizeOfZero) {
  test::TempProgramFolder folder;
  QWidget viewer, word;
  SheetSettings s;  // all 0, as an empty file left the cue-sheet viewers
  // The correction has to run before the geometry is applied. The word viewer then gets 7710 / 15
  // = 514 by 10020 / 15 = 668 pixels.
  correctSheetSettings(&s);
  applySheetGeometry(&viewer, s);
  applyWordGeometry(&word, s);
  EXPECT_EQ(QRect(viewer.pos(), viewer.size()), pixelRect(SheetSettings::builtIn().sheet()));
  EXPECT_EQ(QRect(word.pos(), word.size()), QRect(0, 0, 514, 668));
}

struct PLFixture {
  qint32 height = 7500, left = 600, top = 900, width = 9000;
  // Truth values are stored as 16-bit numbers, with -1 for true. Writing 1 instead would break the
  // byte-exact comparison below.
  qint16 bold = -1, italic = 0;
  QString font = QStringLiteral("Verdana");
  qint32 size = 11, breakMinutes = 12;
  QString version = QStringLiteral("v.1.0");
};

// The fixed part takes 5 + 16 + 4 = 25 bytes, then come a 32-bit name length and the name itself.
// Size and break length follow directly, so their offsets shift with the name; with "Verdana" the
// file has 25 + 4 + 7 + 8 = 44 bytes.
QByteArray plFile(const PLFixture& f) {
  return ByteWriter().fixedText(f.version, 5).i32(f.height).i32(f.left).i32(f.top).i32(f.width).i16(f.bold)
      .i16(f.italic).text32(f.font).i32(f.size).i32(f.breakMinutes).data();
}

TEST(PLCfg, ReadsEveryFieldAndWritesBackByteExact) {
  test::TempProgramFolder folder;
  const PLFixture f;
  folder.write(kPL, plFile(f));
  PlaylistWindowSettings s;
  ASSERT_TRUE(ReadPLData(folder.file(kPL), &s));
  EXPECT_EQ(s.geometry, (WindowGeometry{600, 900, 9000, 7500}));
  EXPECT_EQ(s.gridFont, (FontSettings{QStringLiteral("Verdana"), 11, true, false}));
  EXPECT_EQ(s.breakMinutes, 12);
  ASSERT_TRUE(WritePLData(folder.file(kPL), s));
  EXPECT_EQ(folder.read(kPL), plFile(f));

  PLFixture otherVersion;
  otherVersion.version = QStringLiteral("x.9.9");  // the version text is not looked at
  folder.write(kPL, plFile(otherVersion));
  ASSERT_TRUE(ReadPLData(folder.file(kPL), &s));
  EXPECT_EQ(s.breakMinutes, 12);
}

TEST(PLCfg, AnEmptyFontNamePutsTheSizeAtByte30AndNegativePlacesBecomeZero) {
  test::TempProgramFolder folder;
  PLFixture f;
  f.font.clear();
  f.left = -200;
  f.top = -1;
  const QByteArray file = plFile(f);
  // With no name the size follows at offset 29, just behind the length field. The comments count
  // bytes from 1, mid() from 0.
  EXPECT_EQ(file.mid(29, 4), QByteArray::fromHex("0b000000"));  // bytes 30-33
  EXPECT_EQ(file.mid(33, 4), QByteArray::fromHex("0c000000"));  // bytes 34-37
  folder.write(kPL, file);
  PlaylistWindowSettings s;
  ASSERT_TRUE(ReadPLData(folder.file(kPL), &s));
  // Negative places are set to 0 even when part of the window would show: -200 with a width of
  // 9000 does not stay, unlike a sheet that is only partly off the screen.
  EXPECT_EQ(s.geometry.left, 0);
  EXPECT_EQ(s.geometry.top, 0);
  EXPECT_EQ(s.gridFont.size, 11);
  EXPECT_EQ(s.breakMinutes, 12);
}

TEST(PLCfg, ADamagedFileFallsBackOnTheDefaultThenBuiltInValues) {
  test::TempProgramFolder folder;
  PLFixture longName;
  QByteArray bad = plFile(longName);
  // Offset 25 is the low byte of the name length, so 7 becomes 64 and the name would end at 29 +
  // 64 = 93, far past the end.
  bad[25] = '\x40';  // a name length of 64 in a file of 44 bytes
  folder.write(kPL, bad);
  PLFixture shipped;
  shipped.breakMinutes = 7;
  folder.write(QStringLiteral("default/pl.cfg"), plFile(shipped));
  PlaylistWindowSettings s;
  EXPECT_FALSE(ReadPLData(folder.file(kPL), &s));
  EXPECT_EQ(s.breakMinutes, 7);
  // Now the default holds only a version text and fails as well, which leaves the built-in values.
  folder.write(QStringLiteral("default/pl.cfg"), QByteArray("v.1.0", 5));
  EXPECT_FALSE(ReadPLData(folder.file(kPL), &s));
  EXPECT_EQ(s, PlaylistWindowSettings::builtIn());
  // The first read traces one failure, the second read two, for the file and for the default.
  EXPECT_EQ(test::traceMessages(folder).size(), 3);
}

TEST(PLCfg, TheWindowTakesFontGeometryAndBreakLengthAndGivesThemBack) {
  test::TempProgramFolder folder;
  resetPlaylistState();
  QWidget window;
  QWidget* grid = new QWidget(&window);
  PlaylistWindowSettings s;
  s.geometry = {300, 450, 9000, 6000};
  s.gridFont = {QStringLiteral("DejaVu Sans"), 12, true, true};
  s.breakMinutes = 9;
  applyPlaylistWindowSettings(&window, grid, s);
  EXPECT_EQ(QRect(window.pos(), window.size()), QRect(20, 30, 600, 400));
  // The font goes to the grid inside the window, so it is the grid that is asked for it.
  EXPECT_EQ(grid->font().pointSize(), 12);
  EXPECT_TRUE(grid->font().bold());
  // The break length is handed in by the caller, as no widget holds it; geometry and font are read
  // from the widgets.
  const PlaylistWindowSettings back = playlistWindowSettingsOf(&window, grid, 9);
  EXPECT_EQ(back.geometry, s.geometry);
  EXPECT_EQ(back.gridFont.size, 12);
  EXPECT_TRUE(back.gridFont.italic);
  EXPECT_EQ(back.breakMinutes, 9);
}

}  // namespace
}  // namespace brv
