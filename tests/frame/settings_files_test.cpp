/*
 * Checks the shared steps by which settings files become window places and fonts: finding the
 * layout version, loading with fallbacks, range checks, placing windows and converting fonts.
 * Tests that touch files or expect trace messages set up a TempProgramFolder first, then read the
 * messages back through it and compare them word for word. Stored geometry counts 15 units to the
 * pixel, so 300 becomes 20, and a WindowGeometry lists left, top, width, height. The widget and
 * screen tests need a running Qt application, since they ask the primary screen for its area and
 * work out their expectations from it.
 */
#include "frame/settings_files.h"
#include "frame/window_geometry.h"
#include "interfaces/byte_io.h"

#include "frame_test_util.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(CheckRandomSaveVer, TakesRecordOneAsTheVersionOnlyWhenItReadsAsVDotText) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString version;
  };
  // A text record begins with a 16-bit length, low byte first. A height of 9000 claims more text
  // than a record holds; 100 would fit, but what follows is not "v." text; 0xFFFF reads as -1. The
  // bytes 05 00 76 2e promise five characters and bring two. Each of these has to end as v.1.0 and
  // not as an error.
  const Case cases[] = {
      {"current", RecordWriter().text(QStringLiteral("v.1.1")).i32(9000).data(), QStringLiteral("v.1.1")},
      {"another v.", RecordWriter().text(QStringLiteral("v.1.7")).data(), QStringLiteral("v.1.7")},
      {"not v.", RecordWriter().text(QStringLiteral("V.1.1")).data(), QStringLiteral("v.1.0")},
      // Old files begin with the 32-bit height, whose low half reads as a text length.
      {"height beyond a record", RecordWriter().i32(9000).i32(15).data(), QStringLiteral("v.1.0")},
      {"height within a record", RecordWriter().i32(100).i32(15).data(), QStringLiteral("v.1.0")},
      {"negative low half", RecordWriter().i32(0xFFFF).data(), QStringLiteral("v.1.0")},
      {"length past the end", QByteArray::fromHex("0500762e"), QStringLiteral("v.1.0")},
      {"empty", QByteArray(), QStringLiteral("v.1.0")},
  };
  test::TempProgramFolder folder;
  for (const Case& c : cases) {
    folder.write(QStringLiteral("config/shell.cfg"), c.bytes);
    EXPECT_EQ(CheckRandomSaveVer(folder.file(QStringLiteral("config/shell.cfg"))), c.version) << c.name;
  }
  EXPECT_EQ(CheckRandomSaveVer(folder.file(QStringLiteral("config/missing.cfg"))), QStringLiteral("v.1.0"));
  // Asking for the version must not leave an empty file behind, which a later load would find and
  // take for a damaged one.
  EXPECT_FALSE(folder.exists(QStringLiteral("config/missing.cfg")));
  // A folder under the file's name is a real access failure, so it is thrown and not passed off as
  // the oldest version.
  QDir(folder.path()).mkpath(QStringLiteral("config/dir.cfg"));
  EXPECT_THROW(CheckRandomSaveVer(folder.file(QStringLiteral("config/dir.cfg"))), BrvError);
}

// Unlike the record check above, this one swallows the access failure: it traces it and returns an
// empty string, which callers can tell apart from v.1.0.
TEST(CheckBinarySaveVer, ReadsFiveBytesAtTheStartAndTracesAFailure) {
  test::TempProgramFolder folder;
  const QString path = folder.file(QStringLiteral("config/player.cfg"));
  folder.write(QStringLiteral("config/player.cfg"), QByteArray("v.1.3\x01\x02", 7));
  EXPECT_EQ(CheckBinarySaveVer(path), QStringLiteral("v.1.3"));
  // The length is passed because the bytes contain zeros, at which a plain C string would end. The
  // first four are 10000 as a little-endian 32-bit number, so the file begins with a number and no
  // version text.
  folder.write(QStringLiteral("config/player.cfg"), QByteArray("\x10\x27\0\0\x20", 5));
  EXPECT_EQ(CheckBinarySaveVer(path), QStringLiteral("v.1.0"));
  // Three bytes are fewer than the five a version takes; the short read counts as v.1.0 and not as
  // a failure.
  folder.write(QStringLiteral("config/player.cfg"), QByteArray("v.1", 3));
  EXPECT_EQ(CheckBinarySaveVer(path), QStringLiteral("v.1.0"));
  const QString dir = folder.file(QStringLiteral("config/dir.cfg"));
  QDir().mkpath(dir);
  EXPECT_EQ(CheckBinarySaveVer(dir), QString());
  const QStringList trace = test::traceMessages(folder);
  // Four checks give five messages: the failing one on the folder adds its error after the opening
  // line, which is why the error is looked for at index 4.
  ASSERT_EQ(trace.size(), 5);
  EXPECT_EQ(trace[0], QStringLiteral("Checking Bin Save"));
  EXPECT_EQ(trace[4], QStringLiteral("Error Checking Player file version | GuiOperations_CheckBinarySaveVer|"
                                     "Path/File access error: not an ordinary file but a folder: ") + dir);
}

// The cut is by count and not by extension: "settings" has no dot, so it loses "ings" and becomes
// "sett.1-1". The number after the dash is the minor version being upgraded from.
TEST(UpgradeCopyName, CutsFourCharactersAndAddsTheOldMinorNumber) {
  EXPECT_EQ(upgradeCopyName(QStringLiteral("/p/config/player.cfg"), 2), QStringLiteral("/p/config/player.1-2"));
  EXPECT_EQ(upgradeCopyName(QStringLiteral("/p/config/grid.cfg"), 0), QStringLiteral("/p/config/grid.1-0"));
  EXPECT_EQ(upgradeCopyName(QStringLiteral("/p/config/settings"), 1), QStringLiteral("/p/config/sett.1-1"));
}

TEST(LoadWithFallback, TakesTheFileThenTheShippedDefaultThenBuiltInValuesAndTracesEachFailure) {
  test::TempProgramFolder folder;
  const QString live = folder.file(QStringLiteral("config/x.cfg"));
  const QString shipped = folder.file(QStringLiteral("default/x.cfg"));
  // The reader only notes that it ran out of bytes, so the value may be used only after
  // requireWholeLayout has turned that note into an exception. That exception is what sends
  // loadWithFallback on to its next source.
  auto decode = [](const QByteArray& bytes) {
    ByteReader in(bytes);
    const qint32 v = in.i32();
    requireWholeLayout(in.wentPastEnd());
    return v;
  };
  folder.write(QStringLiteral("config/x.cfg"), ByteWriter().i32(7).data());
  folder.write(QStringLiteral("default/x.cfg"), ByteWriter().i32(8).data());
  auto loaded = loadWithFallback(live, shipped, decode, 9);
  EXPECT_EQ(loaded.value, 7);
  EXPECT_EQ(loaded.source, SettingsSource::File);

  // Two bytes cannot fill the 32-bit value, so the live file fails in decode although it opens
  // without trouble.
  folder.write(QStringLiteral("config/x.cfg"), QByteArray("\x01\x02", 2));
  loaded = loadWithFallback(live, shipped, decode, 9);
  EXPECT_EQ(loaded.value, 8);
  EXPECT_EQ(loaded.source, SettingsSource::ShippedDefault);

  // The damaged live file is still in place, so now both sources fail, one in decoding and one in
  // opening.
  QFile::remove(shipped);
  loaded = loadWithFallback(live, shipped, decode, 9);
  EXPECT_EQ(loaded.value, 9);
  EXPECT_EQ(loaded.source, SettingsSource::BuiltIn);

  // The good load traces nothing, the second load gives one message and the third gives two, one
  // for each source that failed.
  EXPECT_EQ(test::traceMessages(folder),
            (QStringList{
                QStringLiteral("Settings file ") + live +
                    QStringLiteral(" unreadable: Input past end of file(62), using the shipped default"),
                QStringLiteral("Settings file ") + live +
                    QStringLiteral(" unreadable: Input past end of file(62), using the shipped default"),
                QStringLiteral("Settings file ") + shipped + QStringLiteral(" unreadable: File not found: ") +
                    shipped + QStringLiteral("(53), using built-in settings"),
            }));
}

// The limit is 32767 pixels at 15 units each, 491505, and it still passes. The lowest 32-bit
// number is tried because its absolute value does not fit in 32 bits. A size of 0 is within range
// here; isSaneGeometry is what turns it down.
TEST(SettingsRanges, CoordinatesAndSizesBeyondAnyScreenAreDamage) {
  EXPECT_NO_THROW(checkCoordinate(-491505));
  EXPECT_NO_THROW(checkCoordinate(491505));
  EXPECT_THROW(checkCoordinate(491506), BrvError);
  EXPECT_THROW(checkCoordinate(-2147483647 - 1), BrvError);
  EXPECT_NO_THROW(checkSize(0));
  EXPECT_THROW(checkSize(-1), BrvError);
  EXPECT_THROW(checkSize(491506), BrvError);
}

TEST(SaneGeometry, NeedsASizeAndAUsablePartOnOneArea) {
  const QList<QRect> screens = {QRect(0, 0, 1366, 768), QRect(1366, 0, 1920, 1080)};
  struct Case {
    QRect rect;
    bool sane;
  };
  // The first window reaches down to 840 on a screen 768 high and still passes, so overhang alone
  // is no fault. At x = -780 a width of 800 ends 20 pixels into the screen, which is too little;
  // at -770 it ends 30 pixels in, which is enough. Across the seam, the 24 pixels on the right
  // screen suffice by themselves.
  const Case cases[] = {
      {QRect(40, 40, 1200, 800), true},
      {QRect(2000, 100, 800, 600), true},     // on the second screen
      {QRect(40, 40, 0, 800), false},         // no width
      {QRect(40, 40, 800, -5), false},        // negative height
      {QRect(-5000, 40, 800, 600), false},    // left of every screen
      {QRect(40, 3000, 800, 600), false},     // below every screen
      {QRect(-780, 10, 800, 600), false},     // 20 pixels showing
      {QRect(-770, 10, 800, 600), true},      // 30 pixels showing
      {QRect(1350, 10, 10, 10), true},        // a small window wholly shown
      {QRect(1360, 10, 30, 30), true},        // across the seam: 6 + 24 pixels
      {QRect(3280, 10, 30, 30), false},       // 6 pixels on the right screen only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isSaneGeometry(c.rect, screens), c.sane) << c.rect.x() << "," << c.rect.y() << " " << c.rect.width();
  }
  EXPECT_TRUE(isSaneGeometry(QRect(99999, 0, 10, 10), {}));  // nothing to check against
}

// The return value tells whether the stored geometry was used as it stands; both the built-in
// replacement and a moved window give false, and each leaves a trace message.
TEST(ApplyGeometry, AnEmptyGeometryGivesWayToTheBuiltInOneAndAPlaceOffScreenComesBackOn) {
  test::TempProgramFolder folder;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget window;
  const WindowGeometry builtIn{150, 300, 6000, 4500};  // 10,20 400x300 px
  EXPECT_TRUE(applyGeometry(&window, {300, 450, 7500, 6000}, builtIn, QStringLiteral("a window")));
  EXPECT_EQ(QRect(window.pos(), window.size()), QRect(20, 30, 500, 400));
  EXPECT_EQ(geometryOf(&window), (WindowGeometry{300, 450, 7500, 6000}));

  // Without a size the stored place is dropped as well: the window lands at the built-in 10,20 and
  // not at 20,30.
  EXPECT_FALSE(applyGeometry(&window, {300, 450, 0, 0}, builtIn, QStringLiteral("a window")));
  EXPECT_EQ(QRect(window.pos(), window.size()), QRect(10, 20, 400, 300));
  // A place on a screen that is gone keeps its size at the nearest edge of the screen there is.
  const qint32 farAway = (screen.right() + 1000) * 15;
  EXPECT_FALSE(applyGeometry(&window, {farAway, 150, 7500, 6000}, builtIn, QStringLiteral("a window")));
  // QRect::right() is the last column inside the area, hence the + 1 before the width of 500 is
  // taken off. The height on the screen, 150 / 15 = 10, is kept because only the horizontal place
  // was wrong.
  EXPECT_EQ(QRect(window.pos(), window.size()), QRect(screen.right() + 1 - 500, screen.top() + 10, 500, 400));
  EXPECT_FALSE(applyGeometry(&window, {-90000, -90000, 7500, 6000}, builtIn, QStringLiteral("a window")));
  EXPECT_EQ(QRect(window.pos(), window.size()), QRect(screen.topLeft(), QSize(500, 400)));
  // Messages give pixels and not stored units: -90000 appears as -6000. Their endings tell the two
  // remedies apart.
  EXPECT_EQ(test::traceMessages(folder),
            (QStringList{QStringLiteral("Stored geometry of a window is off screen or empty (20,30 0x0 px); "
                                        "using the built-in geometry"),
                         QStringLiteral("Stored geometry of a window is off screen or empty (") +
                             QString::number(screen.right() + 1000) +
                             QStringLiteral(",10 500x400 px); brought back onto the screen"),
                         QStringLiteral("Stored geometry of a window is off screen or empty (-6000,-6000 500x400 px); "
                                        "brought back onto the screen")}));

  // A built-in geometry that misses the screen too is fitted into it.
  const WindowGeometry offScreen{farAway, 0, (screen.width() + 500) * 15, 6000};
  // The built-in width is 500 pixels more than the screen has, so it is cut to the screen's width,
  // while the height of 6000 / 15 = 400 stays.
  applyGeometry(&window, {0, 0, 0, 0}, offScreen, QStringLiteral("a window"));
  EXPECT_EQ(QRect(window.pos(), window.size()), QRect(screen.topLeft(), QSize(screen.width(), 400)));
}

TEST(ApplyGeometry, AChildWindowIsCheckedAgainstItsParentsArea) {
  test::TempProgramFolder folder;
  QWidget workspace;
  workspace.resize(600, 400);
  // The parent has to be visible, because its area only counts for the check once it is shown.
  workspace.show();
  auto* child = new QWidget(&workspace);
  EXPECT_TRUE(applyGeometry(child, {1500, 1500, 3000, 3000}, {0, 0, 1500, 1500}, QStringLiteral("child")));
  EXPECT_EQ(child->pos(), QPoint(100, 100));
  EXPECT_FALSE(applyGeometry(child, {9000, 9000, 3000, 3000}, {0, 0, 1500, 1500}, QStringLiteral("child")));
  // 9000 / 15 = 600 lies just past the parent's right edge and below its bottom. The child keeps
  // its 200x200 and moves back to 600 - 200 = 400 and 400 - 200 = 200.
  EXPECT_EQ(QRect(child->pos(), child->size()), QRect(400, 200, 200, 200));

  // Placed at start-up, before the main window is shown and sized: the stored place stands.
  QWidget unshown;
  unshown.resize(100, 30);
  auto* early = new QWidget(&unshown);
  // The place 40,60 is below a parent only 30 high, yet it is accepted; correcting it here would
  // lose the user's stored place at every start.
  EXPECT_TRUE(applyGeometry(early, {600, 900, 9000, 7500}, {0, 0, 1500, 1500}, QStringLiteral("child")));
  EXPECT_EQ(QRect(early->pos(), early->size()), QRect(40, 60, 600, 500));
}

TEST(ApplyPosition, KeepsTheSizeAndBringsAPlaceOnNoScreenBackOn) {
  test::TempProgramFolder folder;
  QWidget window;
  window.resize(300, 200);
  EXPECT_TRUE(applyPosition(&window, 1500, 750, 0, 0, QStringLiteral("the player window")));
  EXPECT_EQ(QRect(window.pos(), window.size()), QRect(100, 50, 300, 200));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Only the horizontal place is corrected: 750 / 15 = 50 stays, and the 150, 300 passed along is
  // not used.
  EXPECT_FALSE(applyPosition(&window, -90000, 750, 150, 300, QStringLiteral("the player window")));
  EXPECT_EQ(QRect(window.pos(), window.size()), QRect(screen.left(), 50, 300, 200));
}

TEST(FontSettings, RoundTripThroughAFont) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(10.5);
  font.setBold(true);
  const FontSettings stored = fontSettingsOf(font);
  EXPECT_EQ(stored.size, 10);  // a half goes to the even neighbour
  EXPECT_TRUE(stored.bold);
  EXPECT_FALSE(stored.italic);
  // The second font supplies whatever the settings lack, here the family. Bold and italic come
  // from the settings, so the bold of the base font is switched off.
  const QFont back = fontFrom({QString(), 12, false, true}, font);
  EXPECT_EQ(back.family(), font.family());  // no stored name keeps the family
  EXPECT_EQ(back.pointSize(), 12);
  EXPECT_FALSE(back.bold());
  EXPECT_TRUE(back.italic());
  // Sizes of 0 and 2000000 are no usable point sizes, so the 12 of the base font stays.
  EXPECT_EQ(fontFrom({QString(), 0, false, false}, back).pointSize(), 12);
  EXPECT_EQ(fontFrom({QString(), 2000000, false, false}, back).pointSize(), 12);
}

}  // namespace
}  // namespace brv
