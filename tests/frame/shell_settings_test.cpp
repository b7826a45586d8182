/*
 * Exercises the reading, writing and applying of two settings files, the shell window's place and
 * the choice of window kinds, against byte images built record by record. The shell tests write an
 * image to a temporary folder, read it into a ShellSettings and compare the fields, the shared
 * frameState() path or the bytes written back. Others carry the settings on to a real QWidget and
 * back, where 15 stored units make one pixel. The pos.cfg tests pass callbacks to ReadPosData and
 * watch which window kinds it asks for, in which order, and how a failing callback is reported.
 */
#include "frame/frame_state.h"
#include "frame/shell_settings.h"
#include "interfaces/brv_error.h"
#include "interfaces/byte_io.h"

#include "frame_test_util.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace brv {
namespace {

const QString kShell = QStringLiteral("config/shell.cfg");
const QString kPos = QStringLiteral("config/pos.cfg");

// Builds a current-layout file of seven 128-byte records: version, height, left, top, width,
// state, path. Height comes first here, while WindowGeometry lists left, top, width, height, so
// arguments and expected values are ordered differently.
QByteArray shell11(qint32 height, qint32 left, qint32 top, qint32 width, qint32 state, const QString& winAmp) {
  return RecordWriter().text(QStringLiteral("v.1.1")).i32(height).i32(left).i32(top).i32(width).i32(state)
      .text(winAmp).data();
}

TEST(ShellCfg, CurrentVersionReadsAndWritesBackByteExact) {
  test::TempProgramFolder folder;
  const QByteArray file = shell11(9000, 600, 450, 12000, 0, QStringLiteral("C:\\Program Files\\Winamp\\winamp.exe"));
  ASSERT_EQ(file.size(), 7 * 128);
  // A text record starts with its length as two little-endian bytes, here 05 00, followed by the
  // characters of v.1.1.
  EXPECT_EQ(file.left(7), QByteArray::fromHex("0500762e312e31"));
  // The second record starts at offset 128 and holds the height: 9000 is 0x2328, stored low byte
  // first as 28 23 00 00.
  EXPECT_EQ(file.mid(128, 4), QByteArray::fromHex("28230000"));
  folder.write(kShell, file);
  ShellSettings s;
  ASSERT_TRUE(ReadShellData(folder.file(kShell), &s));
  EXPECT_EQ(s.version, QStringLiteral("v.1.1"));
  EXPECT_EQ(s.geometry, (WindowGeometry{600, 450, 12000, 9000}));
  EXPECT_EQ(s.windowState, 0);
  EXPECT_FALSE(s.showLibraryGrid);
  // Reading also publishes the path in the shared frame state, besides filling the struct.
  EXPECT_EQ(frameState().gWinAmpPath, QStringLiteral("C:\\Program Files\\Winamp\\winamp.exe"));
  ASSERT_TRUE(WriteShellData(folder.file(QStringLiteral("config/back.cfg")), s));
  EXPECT_EQ(folder.read(QStringLiteral("config/back.cfg")), file);
}

TEST(ShellCfg, AnyVDotTextReadsAsCurrentAndAnythingElseAsVersionOne) {
  test::TempProgramFolder folder;
  folder.write(kShell, RecordWriter().text(QStringLiteral("v.1.9")).i32(9000).i32(600).i32(450).i32(12000)
                           .i32(2).text(QString()).data());
  ShellSettings s;
  ASSERT_TRUE(ReadShellData(folder.file(kShell), &s));
  EXPECT_EQ(s.geometry, (WindowGeometry{600, 450, 12000, 9000}));
  EXPECT_EQ(s.windowState, 2);

  struct Case {
    // Only -1 counts as true; 1 reads as false just as 0 does.
    qint16 gridFlag;
    bool shows;
  };
  for (const Case& c : {Case{-1, true}, Case{0, false}, Case{1, false}}) {
    // The old layout has no version record: the height comes first, so the file does not open with
    // a v. text, and the reader reports v.1.0 itself.
    const QByteArray v10 = RecordWriter().i32(9000).i32(600).i32(450).i32(12000).i32(0).i16(c.gridFlag).i16(77)
                               .text(QStringLiteral("c:\\winamp\\winamp.exe")).data();
    folder.write(kShell, v10);
    ASSERT_TRUE(ReadShellData(folder.file(kShell), &s));
    EXPECT_EQ(s.version, QStringLiteral("v.1.0"));
    EXPECT_EQ(s.geometry, (WindowGeometry{600, 450, 12000, 9000}));
    EXPECT_EQ(s.showLibraryGrid, c.shows);
    EXPECT_EQ(s.winAmpPath, QStringLiteral("c:\\winamp\\winamp.exe"));
  }
  // Written back in the current layout.
  ASSERT_TRUE(WriteShellData(folder.file(kShell), s));
  // Here s.version still says v.1.0, yet the file must start with v.1.1: the writer sets the
  // version by its own layout. The grid flag has no record in that layout.
  EXPECT_EQ(folder.read(kShell), shell11(9000, 600, 450, 12000, 0, QStringLiteral("c:\\winamp\\winamp.exe")));
}

TEST(ShellCfg, AFileThatEndsRightAfterItsLastFieldIsWhole) {
  test::TempProgramFolder folder;
  QByteArray file = shell11(9000, 600, 450, 12000, 1, QStringLiteral("ab"));
  // Keeps 4 bytes of the last record, the 2-byte length and "ab", so the file is 6 * 128 + 4 = 772
  // bytes long.
  file.chop(128 - 4);  // the last record cut after its text
  folder.write(kShell, file);
  ShellSettings s;
  EXPECT_TRUE(ReadShellData(folder.file(kShell), &s));
  EXPECT_EQ(s.winAmpPath, QStringLiteral("ab"));
}

TEST(ShellCfg, AnUnreadableFileFallsBackOnTheDefaultThenBuiltInValues) {
  struct Case {
    const char* name;
    bool live;  // write the damaged live file
    QByteArray bytes;
  };
  const Case cases[] = {
      {"missing", false, {}},
      {"empty", true, {}},
      {"truncated", true, shell11(9000, 600, 450, 12000, 0, QString()).left(300)},
      {"state out of range", true, shell11(9000, 600, 450, 12000, 7, QString())},
      {"left beyond any screen", true, shell11(9000, 600000, 450, 12000, 0, QString())},
      {"negative width", true, shell11(9000, 600, 450, -12000, 0, QString())},
  };
  const QByteArray shipped = shell11(7500, 300, 300, 9000, 0, QStringLiteral("w.exe"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case starts with an empty trace, which the count of one message below
    // relies on.
    test::TempProgramFolder folder;
    if (c.live) folder.write(kShell, c.bytes);
    folder.write(QStringLiteral("default/Shell.cfg"), shipped);  // found without regard to case
    ShellSettings s;
    // False means that the live file could not be used, not that s is unset: s now holds the
    // shipped default.
    EXPECT_FALSE(ReadShellData(folder.file(kShell), &s));
    EXPECT_EQ(s.geometry, (WindowGeometry{300, 300, 9000, 7500}));
    EXPECT_EQ(frameState().gWinAmpPath, QStringLiteral("w.exe"));
    EXPECT_EQ(test::traceMessages(folder).size(), 1);
    EXPECT_EQ(folder.exists(kShell), c.live);  // reading creates nothing

    // With the default gone too, the same read ends at the built-in values and still returns
    // false.
    QFile::remove(folder.file(QStringLiteral("default/Shell.cfg")));
    EXPECT_FALSE(ReadShellData(folder.file(kShell), &s));
    EXPECT_EQ(s, ShellSettings::builtIn());
  }
}

TEST(ShellCfg, ATextOf126BytesIsWrittenAndOneOf127FailsLeavingTheFile) {
  test::TempProgramFolder folder;
  QDir().mkpath(folder.file(QStringLiteral("config")));
  ShellSettings s = ShellSettings::builtIn();
  // 126 is the longest text that fits: a 128-byte record less its 2-byte length.
  s.winAmpPath = QString(126, QLatin1Char('x'));
  ASSERT_TRUE(WriteShellData(folder.file(kShell), s));
  const QByteArray written = folder.read(kShell);
  EXPECT_EQ(written.size(), 7 * 128);
  s.winAmpPath = QString(127, QLatin1Char('x'));
  EXPECT_FALSE(WriteShellData(folder.file(kShell), s));
  // The failed write must leave the earlier file byte for byte, so a path that is too long costs
  // no stored settings.
  EXPECT_EQ(folder.read(kShell), written);
}

// Every activation and resize writes the place: the file is replaced (a new inode, flushed)
// only when what it holds differs, a longer or shorter file included.
TEST(ShellCfg, AnUnchangedPlaceLeavesTheFileAsItIsAndAChangedOneReplacesIt) {
  test::TempProgramFolder folder;
  QDir().mkpath(folder.file(QStringLiteral("config")));
  const QString path = folder.file(kShell);
  // Yields 0 when the file cannot be examined. The check for a nonzero first result keeps two
  // failed lookups from passing as an unchanged file.
  const auto inode = [&] {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  ShellSettings s = ShellSettings::builtIn();
  ASSERT_TRUE(WriteShellData(path, s));
  const QByteArray first = folder.read(kShell);
  const ino_t written = inode();
  ASSERT_NE(written, ino_t{0});
  ASSERT_TRUE(WriteShellData(path, s));
  EXPECT_EQ(inode(), written);

  // One byte too many, then one too few: both differ from the wanted bytes only in length, so
  // comparing just the common part would miss them.
  for (const QByteArray& held : {first + QByteArray(1, '\0'), first.left(first.size() - 1)}) {
    folder.write(kShell, held);
    // Taken after the damaged bytes are written, so that a different number later can only come
    // from WriteShellData.
    const ino_t before = inode();
    ASSERT_TRUE(WriteShellData(path, s));
    EXPECT_EQ(folder.read(kShell), first);
    EXPECT_NE(inode(), before);
  }
  // 15 units move the window by one pixel, enough to require a new file.
  s.geometry.left += 15;
  ASSERT_TRUE(WriteShellData(path, s));
  EXPECT_NE(folder.read(kShell), first);
}

TEST(ShellCfg, AMaximisedWindowStoresItsLastNormalGeometryAndReadingRestoresOnlyTheState) {
  test::TempProgramFolder folder;
  QWidget shell;
  applyShellSettings(&shell, ShellSettings::builtIn());
  EXPECT_EQ(QRect(shell.pos(), shell.size()), QRect(40, 40, 1200, 800));
  shell.setWindowState(Qt::WindowMaximized);
  // In pixels this is 30, 20, 1000 x 700, the rectangle expected once the state returns to normal.
  const WindowGeometry lastNormal{450, 300, 15000, 10500};
  const ShellSettings stored = shellSettingsOf(&shell, lastNormal);
  EXPECT_EQ(stored.windowState, 2);
  // A maximised window's own rectangle is not stored; the geometry passed by the caller is.
  EXPECT_EQ(stored.geometry, lastNormal);

  QWidget fresh;
  fresh.move(5, 6);
  fresh.resize(300, 200);
  applyShellSettings(&fresh, stored);
  EXPECT_TRUE(fresh.isMaximized());
  EXPECT_EQ(QRect(fresh.pos(), fresh.size()), QRect(5, 6, 300, 200));

  ShellSettings normal = stored;
  normal.windowState = 0;
  applyShellSettings(&fresh, normal);
  EXPECT_FALSE(fresh.isMaximized());
  EXPECT_EQ(QRect(fresh.pos(), fresh.size()), QRect(30, 20, 1000, 700));
  // For a normal window the passed geometry is ignored and the widget's own is converted back, 30
  // * 15 = 450 for left, without rounding loss.
  EXPECT_EQ(shellSettingsOf(&fresh, {}).geometry, lastNormal);
}

TEST(ShellCfg, AStoredSizeOfZeroNeverReachesTheWindow) {
  test::TempProgramFolder folder;
  QWidget shell;
  ShellSettings zero;
  applyShellSettings(&shell, zero);
  // The same rectangle as the built-in settings give.
  EXPECT_EQ(QRect(shell.pos(), shell.size()), QRect(40, 40, 1200, 800));
}

TEST(PosCfg, RecordsChooseTheWindowKinds) {
  struct Case {
    QByteArray bytes;
    WindowKind cueSheets;
    WindowKind playlist;
  };
  const Case cases[] = {
      {RecordWriter().i16(1).i16(0).data(), WindowKind::TopLevel, WindowKind::MdiChild},
      {RecordWriter().i16(0).i16(1).data(), WindowKind::MdiChild, WindowKind::TopLevel},
      {RecordWriter().i16(2).i16(-1).data(), WindowKind::MdiChild, WindowKind::MdiChild},
      {RecordWriter().i16(1).data(), WindowKind::TopLevel, WindowKind::MdiChild},  // short: 0
      {QByteArray(), WindowKind::MdiChild, WindowKind::MdiChild},
  };
  test::TempProgramFolder folder;
  for (const Case& c : cases) {
    folder.write(kPos, c.bytes);
    // Both callbacks append to one list, so the comparison also proves that the cue sheet window
    // is requested before the playlist.
    QList<WindowKind> made;
    PosSettings read;
    ASSERT_TRUE(ReadPosData(folder.file(kPos),
                            {[&](WindowKind k) { made << k; }, [&](WindowKind k) { made << k; }}, &read));
    EXPECT_EQ(made, (QList<WindowKind>{c.cueSheets, c.playlist}));
    EXPECT_EQ(read.cueSheets, c.cueSheets);
  }
  // A missing file reads as zeros and is not created.
  PosSettings read;
  // Empty callbacks are accepted: the settings are then read without making windows.
  ASSERT_TRUE(ReadPosData(folder.file(QStringLiteral("config/none.cfg")), {}, &read));
  EXPECT_EQ(read, PosSettings{});
  EXPECT_FALSE(folder.exists(QStringLiteral("config/none.cfg")));

  ASSERT_TRUE(WritePosData(folder.file(kPos), {WindowKind::TopLevel, WindowKind::MdiChild}));
  EXPECT_EQ(folder.read(kPos), RecordWriter().i16(1).i16(0).data());
  // Two records of 128 bytes, each padded to full length although its value takes 2 bytes.
  EXPECT_EQ(folder.read(kPos).size(), 256);
}

TEST(PosCfg, AFailingStepIsReportedWithItsContext) {
  test::TempProgramFolder folder;
  test::ScriptedMessageBoxes boxes;
  const QString path = folder.file(kPos);
  folder.write(kPos, RecordWriter().i16(1).i16(1).data());
  bool cueSheetsMade = false;
  // The second callback raises, so ReadPosData has to catch the error, return false and report it
  // once in a box and once in the trace.
  const PosWindowMakers failingPlaylist{[&](WindowKind) { cueSheetsMade = true; },
                                        [](WindowKind) { raiseError(BrvError::InvalidCall); }};
  EXPECT_FALSE(ReadPosData(path, failingPlaylist));
  EXPECT_TRUE(cueSheetsMade);  // earlier slots keep their windows
  const QString context = QStringLiteral("Could not set Playlist form") + path +
                          QStringLiteral("|GuiOperations_ReadPosData|Invalid procedure call or argument(5)");
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("An error has occurred while reading setttings data form Brevanto\r\n") + context);
  EXPECT_EQ(boxes.shown()[0].title, QString());
  EXPECT_EQ(test::traceMessages(folder), QStringList{QStringLiteral("ERROR:") + context});

  // The file has to go first, since a folder cannot be created under a name that a file holds.
  QFile::remove(path);
  QDir().mkpath(path);  // a folder where the file should be
  // Forgets the box of the first failure, so the count below covers the second alone.
  boxes.clear();
  EXPECT_FALSE(ReadPosData(path, {}));
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("\r\nCould not open or read from ") + path +
                                             QStringLiteral("|GuiOperations_ReadPosData|Path/File access error")));
}

}  // namespace
}  // namespace brv
