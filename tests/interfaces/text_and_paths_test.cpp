/*
 * Checks the conversions between the program's Windows-style data and the local system:
 * Windows-1252 bytes and Unicode text, backslash paths with drive letters and local paths, and
 * dates as text. Most checks are pure input and output. Only the path tests that need a home or
 * real files on disk set up a temporary program folder.
 */
#include "interfaces/ansi_codec.h"
#include "interfaces/date_text.h"
#include "interfaces/paths.h"

#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(AnsiCodec, MapsWindows1252BothWays) {
  const QString text = QStringLiteral("Caf\u00e9 \u20ac \u2019 \u0160 \u00ff");
  const QByteArray bytes = toAnsi(text);
  EXPECT_EQ(bytes, QByteArray("Caf\xe9 \x80 \x92 \x8a \xff"));
  EXPECT_EQ(fromAnsi(bytes), text);
}

TEST(AnsiCodec, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // Each character that does not fit becomes one question mark, so the text keeps its length but
  // cannot be read back.
  EXPECT_EQ(toAnsi(QStringLiteral("a\u4e2db\u0394")), QByteArray("a?b?"));
  EXPECT_FALSE(fitsAnsi(QStringLiteral("\u4e2d")));
  EXPECT_TRUE(fitsAnsi(QStringLiteral("\u20ac")));
}

TEST(AnsiCodec, LinesAreWrittenWithCrLfAndReadWithEither) {
  EXPECT_EQ(toAnsiLines({QStringLiteral("0"), QStringLiteral("1")}), QByteArray("0\r\n1\r\n"));
  EXPECT_EQ(fromAnsiLines("a\r\nb\nc"), (QStringList{"a", "b", "c"}));
  // A line end closes a line and does not open another: two line ends give "a" and one empty line,
  // not two.
  EXPECT_EQ(fromAnsiLines("a\r\n\r\n"), (QStringList{"a", ""}));
}

TEST(AnsiCodec, TextSheetsReadUnicodeOnlyWhenTheyAreUnicode) {
  struct Case {
    const char* what;
    QByteArray bytes;
    QString text;
  };
  const QString cafe = QString::fromUtf8("Caf\u00e9 \u00bd");
  // The UTF-16 rows give their length because they contain zero bytes, at which a plain literal
  // would end: 2 bytes of mark and 6 characters of 2 bytes make 14. In the nearly UTF-8 row the
  // first two bytes would pass as é, but the last byte begins a sequence that never ends, so the
  // whole text is read as Windows-1252.
  const Case cases[] = {
      {"UTF-8 without a mark", "Caf\xc3\xa9 \xc2\xbd", cafe},
      {"UTF-8 with a mark", "\xef\xbb\xbf" "Caf\xc3\xa9 \xc2\xbd", cafe},
      {"UTF-16 little-endian", QByteArray("\xff\xfe" "C\0a\0f\0\xe9\0 \0\xbd\0", 14), cafe},
      {"UTF-16 big-endian", QByteArray("\xfe\xff\0C\0a\0f\0\xe9\0 \0\xbd", 14), cafe},
      {"Windows-1252", "Caf\xe9 \xbd", cafe},
      {"Windows-1252 that is nearly UTF-8", "\xc3\xa9t\xe9", QString::fromUtf8("\u00c3\u00a9t\u00e9")},
      {"plain ASCII", "Heads square thru", QStringLiteral("Heads square thru")},
  };
  for (const Case& c : cases) EXPECT_EQ(fromSheetText(c.bytes), c.text) << c.what;
  // The program's own files stay Windows-1252 whatever their bytes look like.
  EXPECT_EQ(fromAnsi("Caf\xc3\xa9"), QString::fromUtf8("Caf\u00c3\u00a9"));
}

TEST(Paths, LiteralsAndDriveRootsBecomeLocalPaths) {
  test::TempProgramFolder folder;
  const QString home = folder.home();
  struct Case { QString in; QString out; };
  // Whatever the drive letter or its case, the drive's root becomes the home folder. A path
  // without a drive only has its backslashes turned.
  const Case cases[] = {
      {QStringLiteral("c:\\MP3\\"), home + QStringLiteral("/MP3/")},
      {QStringLiteral("C:\\AutoLoad\\"), home + QStringLiteral("/AutoLoad/")},
      {QStringLiteral("D:\\Music\\a.mp3"), home + QStringLiteral("/Music/a.mp3")},
      {QStringLiteral("/srv/music/a.mp3"), QStringLiteral("/srv/music/a.mp3")},
      {QStringLiteral("\\config\\shell.cfg"), QStringLiteral("/config/shell.cfg")},
  };
  for (const Case& c : cases) EXPECT_EQ(localPath(c.in), c.out) << c.in.toStdString();
  // The two separators that meet here become one, and the next check shows one added where there
  // is none.
  EXPECT_EQ(joinPath(QStringLiteral("/opt/brv/"), QStringLiteral("\\config\\shell.cfg")),
            QStringLiteral("/opt/brv/config/shell.cfg"));
  EXPECT_EQ(joinPath(QStringLiteral("/opt/brv"), QStringLiteral("library.kel")),
            QStringLiteral("/opt/brv/library.kel"));
}

TEST(Paths, SplitsAtEitherSeparator) {
  EXPECT_EQ(fileNamePart(QStringLiteral("C:\\Music\\song.mp3")), QStringLiteral("song.mp3"));
  EXPECT_EQ(fileNamePart(QStringLiteral("/home/a/song.mp3")), QStringLiteral("song.mp3"));
  // The folder keeps its last separator and its mixed slashes, so folder and file name put
  // together give the original path again.
  EXPECT_EQ(folderPart(QStringLiteral("C:\\Music/sub\\song.mp3")), QStringLiteral("C:\\Music/sub\\"));
  EXPECT_EQ(folderPart(QStringLiteral("song.mp3")), QString());
}

TEST(Paths, FindsShippedFilesWithoutRegardToCase) {
  test::TempProgramFolder folder;
  folder.write(QStringLiteral("\\default\\player.cfg"), "x");
  EXPECT_EQ(findCaseBlind(folder.file(QStringLiteral("default")), QStringLiteral("Player.cfg")),
            folder.file(QStringLiteral("\\default\\player.cfg")));
  // With no match the returned path names a file that does not exist, so the caller has to check.
  EXPECT_FALSE(QFile::exists(
      findCaseBlind(folder.file(QStringLiteral("default")), QStringLiteral("Grid.cfg"))));
}

TEST(DateText, ReadsItsOwnFormAndTheUsWindowsForms) {
  const QDateTime when(QDate(2026, 12, 18), QTime(19, 5, 0));
  EXPECT_EQ(parseDateTime(formatDateTime(when)), when);
  EXPECT_EQ(parseDateTime(QStringLiteral("12/18/2026 7:05:00 PM")), when);
  // A date without a time means midnight.
  EXPECT_EQ(parseDateTime(QStringLiteral("12/18/2026")), QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
  EXPECT_FALSE(parseDateTime(QStringLiteral("not a date")).isValid());
  EXPECT_TRUE(formatDateTime(when).contains(QStringLiteral("2026")));
}

}  // namespace
}  // namespace brv
