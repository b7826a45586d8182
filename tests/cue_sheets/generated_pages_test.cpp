/*
 * Pins down the text of the pages the program generates for its library, its playlist and its hot
 * keys. The page files and the hot key list are compared as lines or bytes, the two tables as the
 * HTML that their build functions return for given rows. The table tests use songs made by one
 * helper, so the expected HTML differs only in title, artist and what a test changes afterwards.
 * Other tests cover which paths count as generated pages, how markup in song texts is escaped, and
 * what a grid row without a song does.
 */
#include "cue_sheets/generated_pages.h"

#include "interfaces/brv_error.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

namespace brv {
namespace {

// Title and artist vary by test; the other fields are fixed, so the expected rows below can spell
// them out. Changing a value here changes the HTML that the library tests expect.
SongRecord song(const QString& title, const QString& first, const QString& last) {
  SongRecord s;
  s.Title = title;
  s.PartNo = QStringLiteral("ESP 101");
  s.ArtistFirst = first;
  s.ArtistLast = last;
  s.SongType = QStringLiteral("SC");
  s.Level = QStringLiteral("MS");
  s.Occasion = QStringLiteral("Spring");
  s.BPM = 128;
  s.Comments = QStringLiteral("fine");
  s.Tracks.resize(1);
  return s;
}

// The nine heading cells stand before the first row, also in an empty table. The text is compared
// character by character, so its odd spacing and attribute order count.
const QString kLibraryHead = QStringLiteral(
    "<TABLE border=\"0\" CELLSPACING = \"0\" CELLPADDING = \"1\" width=\"590\">"
    "<TR><TD width=\"40\"><B>#</B></TD><TD width=\"150\"><B>Title</B></TD>"
    "<TD><B>Part#&nbsp;&nbsp;</B></TD><TD width=\"80\"><B>Artist&nbsp;&nbsp;</B></TD>"
    "<TD><B>Type&nbsp;&nbsp;</B></TD><TD><B>Level&nbsp;&nbsp;</B></TD>"
    "<TD><B>Occasion&nbsp;&nbsp;</B></TD><TD><B>BPM&nbsp;&nbsp;</B></TD>"
    "<TD width=\"100\"><B>Comments</B></TD></TR>");

TEST(GeneratedPages, PageFilesAreWrittenLineByLineWithCrLf) {
  test::TempProgramFolder folder;
  writeGeneratedPage(GeneratedPage::Library, folder.file(QStringLiteral("\\songlibrary.htm")));
  // The bytes are compared, not the lines: each line ends in CR LF, the last one too.
  EXPECT_EQ(folder.read(QStringLiteral("\\songlibrary.htm")),
            QByteArray("<HTML>\r\n<HEAD>\r\n<TITLE>Brevanto Song Library</TITLE>\r\n<STYLE>\r\n"
                       "TD {font-family:Arial,Sans-Serif;font-size:11}'\r\n</STYLE>\r\n</HEAD>\r\n"
                       "<BODY>\r\n</BODY>\r\n</HTML>\r\n"));
  const QStringList playlist = playlistPageLines();
  // The same ten lines as the library page above, with the title again in third place.
  ASSERT_EQ(playlist.size(), 10);
  EXPECT_EQ(playlist[2], QStringLiteral("<TITLE>Brevanto Playlist</TITLE>"));
}

TEST(GeneratedPages, HotKeyPageHoldsTheKeyMapWithItsOldSpacing) {
  // The list is checked by index, so a line added or dropped shifts what follows. Of the rows
  // checked here, those at even indexes are shaded and row 11 is plain. The blanks matter too: two
  // after TR in rows 12, 24 and 30, one in rows 32 and 38.
  const QStringList lines = hotKeysPageLines();
  ASSERT_EQ(lines.size(), 46);
  EXPECT_EQ(lines[2], QStringLiteral("<TITLE>Brevanto Hot Key List</TITLE>"));
  EXPECT_EQ(lines[8], QStringLiteral("<TABLE BORDER=\"1\" style=\"border-color:#333333\">"));
  EXPECT_EQ(lines[9], QStringLiteral("<TR  bgcolor=\"#999999\">"));
  EXPECT_EQ(lines[11], QStringLiteral("<TR><TD>SPACE</TD><TD>STOP/START (toggle)</TD></TR>"));
  EXPECT_EQ(lines[12], QStringLiteral("<TR  bgcolor=\"#DDDDDD\"><TD>P</TD><TD>PAUSE/UNPAUSE (toggle)</TD></TR>"));
  EXPECT_EQ(lines[24], QStringLiteral("<TR  bgcolor=\"#DDDDDD\"><TD>F6</TD><TD>INCREASE PITCH </TD></TR>"));
  EXPECT_EQ(lines[30], QStringLiteral("<TR  bgcolor=\"#DDDDDD\"><TD>F12</TD><TD>SHOW BREAK TIMER</TD></TR>"));
  EXPECT_EQ(lines[32], QStringLiteral("<TR bgcolor=\"#DDDDDD\"><TD>SHIFT B</TD><TD>SHOW BREAK TIMER</TD></TR>"));
  EXPECT_EQ(lines[38],
            QStringLiteral("<TR bgcolor=\"#DDDDDD\"><TD>SHIFT F</TD><TD>To Cursor Fast Forward & Rewind (default)</TD></TR>"));
  // Seven closing lines, 39 to 45, make up the 46. The script comes last, after the whole table,
  // and opens the print dialog of the browser that shows the page.
  EXPECT_EQ(lines.mid(39), (QStringList{"</TR>", "</TABLE>", "</BODY>", "</HTML>", "<SCRIPT>",
                                        "window.print();", "</SCRIPT>"}));
}

TEST(GeneratedPages, OnlyTheProgramFoldersOwnPageNamesAreRecognised) {
  test::TempProgramFolder folder;
  EXPECT_EQ(generatedPageOf(folder.file(QStringLiteral("\\songlibrary.htm"))), GeneratedPage::Library);
  EXPECT_EQ(generatedPageOf(folder.file(QStringLiteral("\\playlist.htm"))), GeneratedPage::Playlist);
  EXPECT_EQ(generatedPageOf(folder.file(QStringLiteral("\\hotkeys.htm"))), GeneratedPage::HotKeys);
  // The name must match in case, and the file must lie directly in the program folder: the same
  // name in a subfolder is an ordinary sheet.
  EXPECT_EQ(generatedPageOf(folder.file(QStringLiteral("\\SongLibrary.htm"))), GeneratedPage::None);
  EXPECT_EQ(generatedPageOf(folder.file(QStringLiteral("\\cuesheets\\hotkeys.htm"))), GeneratedPage::None);
}

TEST(GeneratedPages, LibraryTableFollowsTheGridRows) {
  // The three songs cover the forms of an artist: both names give "Lee, Ann", a last name alone
  // keeps its comma and blank as "Ray, ", and no name at all gives an empty cell.
  std::vector<SongRecord> songs = {song(QStringLiteral("Alpha"), QStringLiteral("Ann"), QStringLiteral("Lee")),
                                   song(QStringLiteral("Beta"), QString(), QString()),
                                   song(QStringLiteral("Gamma"), QString(), QStringLiteral("Ray"))};
  songs[1].BPM = 0;
  // The grid shows songs 2 and 0, in that order: rows are numbered by the grid, not the library.
  const QString html = BuildLibraryHTML({QStringLiteral("2"), QStringLiteral("0")}, songs, false);
  // A rule stands before each row and none after the last, so two rows bring two rules.
  const QString rule = QStringLiteral("<TR><TD colspan=9><HR></TD></TR>");
  EXPECT_EQ(html, kLibraryHead + rule +
                      "<TR><TD>1</TD><TD>Gamma</TD><TD>ESP 101</TD><TD>Ray, </TD><TD>SC</TD><TD>MS</TD>"
                      "<TD>Spring</TD><TD>128</TD><TD>fine</TD></TR>" +
                      rule +
                      "<TR><TD>2</TD><TD>Alpha</TD><TD>ESP 101</TD><TD>Lee, Ann</TD><TD>SC</TD><TD>MS</TD>"
                      "<TD>Spring</TD><TD>128</TD><TD>fine</TD></TR></TABLE>");
  // Song 1 has neither artist nor tempo: the artist cell stays empty, without a stray comma, while
  // a BPM of 0 is printed as 0.
  const QString noArtist = BuildLibraryHTML({QStringLiteral("1")}, songs, false);
  EXPECT_TRUE(noArtist.contains(QStringLiteral("<TD>ESP 101</TD><TD></TD><TD>SC</TD>")));
  EXPECT_TRUE(noArtist.contains(QStringLiteral("<TD>Spring</TD><TD>0</TD>")));
  // With the last argument true the row is ignored, though it names an existing song, and only the
  // heading remains.
  EXPECT_EQ(BuildLibraryHTML({QStringLiteral("0")}, songs, true), kLibraryHead + "</TABLE>");
}

TEST(GeneratedPages, LibraryTextsCannotAddMarkup) {
  std::vector<SongRecord> songs = {song(QStringLiteral("<script>x</script>"), QString(), QString())};
  songs[0].Comments = QStringLiteral("Rock & Roll <b>");
  // The ampersand has to be escaped before the angle brackets, or the "&lt;" made from "<" would
  // itself turn into "&amp;lt;".
  const QString html = BuildLibraryHTML({QStringLiteral("0")}, songs, false);
  EXPECT_TRUE(html.contains(QStringLiteral("<TD>&lt;script&gt;x&lt;/script&gt;</TD>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<TD>Rock &amp; Roll &lt;b&gt;</TD></TR>")));
  const QString pl = BuildPlaylistHTML({{QStringLiteral("A<B"), QStringLiteral("SC"), QStringLiteral("X&Y")}}, false);
  EXPECT_TRUE(pl.contains(QStringLiteral("<TD>A&lt;B</TD><TD>SC</TD><TD>X&amp;Y</TD></TR>")));
}

TEST(GeneratedPages, GridRowWithoutASongEndsTheBuild) {
  std::vector<SongRecord> songs = {song(QStringLiteral("Alpha"), QString(), QString())};
  // One song leaves 0 as the only valid index: -1 lies before it, 1 just past it, and x is no
  // number. Each must throw rather than skip the row or read outside the list.
  for (const char* index : {"-1", "1", "x"}) {
    EXPECT_THROW(BuildLibraryHTML({QString::fromLatin1(index)}, songs, false), BrvError) << index;
  }
}

TEST(GeneratedPages, PlaylistTableNumbersItsEntries) {
  const QList<QStringList> rows = {{"One", "SC", "ESP 1"}, {"Two", "HD", "ESP 2"}, {"Three", "RD", "ESP 3"}};
  const QString html = BuildPlaylistHTML(rows, false);
  EXPECT_TRUE(html.startsWith(QStringLiteral(
      "<TABLE width=\"590\" cellspacing=\"0\" cellpadding=\"1\" border=\"0\">"
      "<TR><TD><B>#</B></TD><TD><B>Title</B></TD><TD><B>Type</B></TD><TD><B>Label</B></TD></TR>"
      "<TR><TD colspan=\"4\"><HR></TD></TR><TR><TD>1</TD><TD>One</TD><TD>SC</TD><TD>ESP 1</TD></TR>")));
  // One rule follows the heading and one stands between neighbouring rows, so three rows give
  // three, and the table ends without one.
  EXPECT_EQ(html.count(QStringLiteral("<HR>")), 3);
  EXPECT_TRUE(html.endsWith(QStringLiteral("<TR><TD>3</TD><TD>Three</TD><TD>RD</TD><TD>ESP 3</TD></TR></TABLE>")));
  // An empty playlist gives no text at all, unlike the library table, which keeps its heading.
  EXPECT_TRUE(BuildPlaylistHTML(rows, true).isEmpty());
}

}  // namespace
}  // namespace brv
