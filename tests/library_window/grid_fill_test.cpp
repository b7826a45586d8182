/*
 * Checks the logic behind the song grid without opening a window: which songs become rows, what a
 * cell says, how rows are ordered and which row typed letters find. Filling turns the song vector
 * and a type filter into row numbers that index that vector. The sorting functions rearrange or
 * list those same numbers and leave the songs where they are. Two small state objects carry over
 * between calls, one for heading clicks and one for typed text, so the order of calls in their
 * tests is part of what is tested.
 */
#include "library/grid_fill.h"

#include "interfaces/date_text.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace brv {
namespace {

// Gives a record with one default-made track, so a test sets just the fields it is about.
SongRecord song(const QString& title, const QString& type = QStringLiteral("SC")) {
  SongRecord s;
  s.Title = title;
  s.SongType = type;
  s.Tracks.resize(1);
  return s;
}

// Puts each known key into the map as off before switching on the named ones, so a missing key is
// not mixed up with one that is off. The case of a missing key is tried separately with an empty
// map.
QMap<QString, bool> filterOf(std::initializer_list<const char*> on) {
  QMap<QString, bool> map;
  for (const QString& key : kTypeFilterKeys) map[key] = false;
  for (const char* key : on) map[QString::fromLatin1(key)] = true;
  return map;
}

// Tries each type under each group with just that group switched on, so a type that showed under
// two groups, or under none, would fail. Case does not matter: "Rd" shows under RD. Empty, unknown
// and misspelt types such as "S C" fall to OTHER.
TEST(GridFill, EachTypeBelongsToOneOfTheFiveGroups) {
  struct Case {
    const char* type;
    const char* group;
  };
  const Case cases[] = {{"SC", "SC"},     {"sc", "SC"},       {"HD", "HD"},   {"Rd", "RD"},
                        {"CLOG", "CLOG"}, {"Clog", "CLOG"},   {"CLG", "CLOG"}, {"", "OTHER"},
                        {"Contra", "OTHER"}, {"OTHER", "OTHER"}, {"S C", "OTHER"}};
  for (const Case& c : cases) {
    for (const QString& group : kTypeFilterKeys) {
      // Made anew for each group because filling can rewrite a song's type, as "clg" becoming
      // "Clog" in the next test shows.
      std::vector<SongRecord> songs = {song(QStringLiteral("x"), QString::fromLatin1(c.type))};
      QMap<QString, bool> map = filterOf({});
      map[group] = true;
      const GridFill fill = fillGridRows(songs, false, TypeFilterView(map));
      const bool shown = group == QLatin1String(c.group);
      EXPECT_EQ(fill.content, shown ? GridContent::Songs : GridContent::AllFiltered)
          << c.type << " under " << group.toStdString();
      EXPECT_EQ(fill.shownCount, shown ? 1 : 0);
    }
  }
  // Being a known type and belonging to a group are different questions: "CLG" is shown under CLOG
  // above, yet it does not count as a known type itself.
  EXPECT_TRUE(IsKnownType(QStringLiteral("cLoG")));
  EXPECT_FALSE(IsKnownType(QStringLiteral("CLG")));
  // A key the dictionary does not hold reads as off.
  std::vector<SongRecord> songs = {song(QStringLiteral("x"))};
  EXPECT_EQ(fillGridRows(songs, false, TypeFilterView({})).content, GridContent::AllFiltered);
}

TEST(GridFill, FillsInLibraryOrderAndCountsShownSongsAndSheets) {
  std::vector<SongRecord> songs = {song(QStringLiteral("a")), song(QStringLiteral("b"), QStringLiteral("Contra")),
                                   song(QStringLiteral("c")), song(QStringLiteral("d"), QStringLiteral("clg"))};
  songs[2].CueSheet = QStringLiteral("/sheets/c.txt");
  songs[1].CueSheet = QStringLiteral("/sheets/b.txt");
  // Songs 0 and 2 are SC, 3 is "clg" and so CLOG, and 1 is OTHER and drops out. The rows hold
  // positions in the vector, which is why 1 is skipped and not closed up.
  const GridFill fill = fillGridRows(songs, false, TypeFilterView(filterOf({"SC", "CLOG"})));
  EXPECT_EQ(fill.rows, (std::vector<qint32>{0, 2, 3}));
  EXPECT_EQ(fill.shownCount, 3);
  EXPECT_EQ(fill.sheetCount, 1);  // the filtered-out song's sheet is not counted
  // Filling also changes the songs passed in: the loose spelling "clg" is now stored as "Clog".
  EXPECT_EQ(songs[3].SongType, QStringLiteral("Clog"));

  // With everything filtered out there is still one row, numbered -1. It names no song, so code
  // that uses rows as indexes has to check for it, and it is not counted as shown.
  const GridFill none = fillGridRows(songs, false, TypeFilterView(filterOf({})));
  EXPECT_EQ(none.content, GridContent::AllFiltered);
  EXPECT_EQ(none.rows, std::vector<qint32>{-1});
  EXPECT_EQ(none.shownCount, 0);
  EXPECT_EQ(none.sheetCount, 0);

  // The flag decides, not the vector: four songs are passed and SC is on, yet the result is an
  // empty library. Here there is no -1 row either.
  const GridFill empty = fillGridRows(songs, true, TypeFilterView(filterOf({"SC"})));
  EXPECT_EQ(empty.content, GridContent::EmptyLibrary);
  EXPECT_TRUE(empty.rows.empty());
}

TEST(GridFill, CellTexts) {
  SongRecord s = song(QStringLiteral("  Title "));
  s.PartNo = QStringLiteral("RB 123");
  s.Level = QStringLiteral("MS");
  s.Occasion = QStringLiteral("Xmas");
  s.Comments = QStringLiteral("note");
  s.BPM = 128;
  // The time of day is stored too, but the cell below shows the date alone.
  s.LastUsed = dateTimeToLastUsed(QDateTime(QDate(2026, 12, 18), QTime(19, 5)));
  EXPECT_EQ(gridCellText(s, 17, kColIndex), QStringLiteral("17"));
  // The spaces around the title are kept, unlike blanks in the artist's names further down.
  EXPECT_EQ(gridCellText(s, 17, kColTitle), QStringLiteral("  Title "));
  EXPECT_EQ(gridCellText(s, 17, kColLabel), QStringLiteral("RB 123"));
  EXPECT_EQ(gridCellText(s, 17, kColBPM), QStringLiteral("128"));
  EXPECT_EQ(gridCellText(s, 17, kColLastUsed), formatShortDate(QDate(2026, 12, 18)));
  EXPECT_EQ(gridCellText(s, 17, kColComments), QStringLiteral("note"));
  // Zero means no value for both fields, so the cells are blank and do not read "0" or show a
  // made-up date.
  s.BPM = 0;
  s.LastUsed = 0;
  EXPECT_EQ(gridCellText(s, 17, kColBPM), QString());
  EXPECT_EQ(gridCellText(s, 17, kColLastUsed), QString());

  struct Case {
    const char* first;
    const char* last;
    const char* cell;
  };
  // The comma stays when just one name is there, on the side that tells which is missing: "Smith,
  // " has no first name and ", Ann" no last name. Two names of one space each give an empty cell,
  // not a lone comma.
  const Case cases[] = {{"", "Smith", "Smith, "}, {"Ann", "", ", Ann"}, {"", "", ""},
                        {"Ann", "Smith", "Smith, Ann"}, {" ", " ", ""}};
  for (const Case& c : cases) {
    s.ArtistFirst = QString::fromLatin1(c.first);
    s.ArtistLast = QString::fromLatin1(c.last);
    EXPECT_EQ(gridCellText(s, 0, kColArtist), QString::fromLatin1(c.cell)) << c.first << "|" << c.last;
  }
}

TEST(GridSort, HeadingClicksToggleTheKindPerColumn) {
  GridSortState state;
  struct Step {
    int col;
    qint16 kind;
  };
  // One state runs through all the steps. Column 7 swaps between 3 and 4, and columns 1 and 9
  // between 1 and 2. Column 2 gives 1 both times because other columns were clicked in between, so
  // a return starts over. Column 8 stays at 9, and columns 0 and 10 give 0.
  const Step steps[] = {{7, 3}, {7, 4}, {7, 3}, {1, 1}, {1, 2}, {1, 1}, {2, 1}, {8, 9},
                        {8, 9}, {2, 1}, {9, 1}, {9, 2}, {0, 0}, {10, 0}};
  for (const Step& step : steps) EXPECT_EQ(nextSortKind(state, step.col), step.kind) << step.col;
  // The last two clicks, on columns 0 and 10, were not sortable headings, so the state still names
  // column 9.
  EXPECT_EQ(state.gSortCol, 9);
  GridSortState fresh;
  // The kind is 9 on both clicks of column 8, so the direction has to be read from gSortDir, which
  // goes from "a" to "d".
  nextSortKind(fresh, 8);
  EXPECT_EQ(fresh.gSortDir, QStringLiteral("a"));
  nextSortKind(fresh, 8);
  EXPECT_EQ(fresh.gSortDir, QStringLiteral("d"));
}

TEST(GridSort, EachKindOrdersRows) {
  std::vector<SongRecord> songs = {song(QStringLiteral("banana")), song(QStringLiteral("Apple")),
                                   song(QStringLiteral("apple")), song(QStringLiteral("10")),
                                   song(QStringLiteral("9")), song(QString())};
  songs[0].BPM = 120;
  songs[1].BPM = 0;
  songs[2].BPM = 96;
  songs[3].BPM = 128;
  songs[4].BPM = 9;
  songs[5].BPM = 120;
  // Sorted in place again and again, so each call starts from the order the last one left. That is
  // how the checks see whether equal rows keep their order.
  std::vector<qint32> rows = {0, 1, 2, 3, 4, 5};

  // "9" comes before "10" because texts that are numbers compare by value; as plain text "10"
  // would be first.
  sortGridRows(rows, songs, kColTitle, kSortGenericAscending, QString());
  EXPECT_EQ(rows, (std::vector<qint32>{5, 4, 3, 1, 2, 0}));  // empty, numbers, texts case-blind
  sortGridRows(rows, songs, kColTitle, kSortGenericDescending, QString());
  EXPECT_EQ(rows, (std::vector<qint32>{0, 1, 2, 3, 4, 5}));  // equal texts keep their order
  // Songs 0 and 5 both have 120 and stay in the order 0, 5 in both directions, so descending is
  // not simply the ascending list turned round.
  sortGridRows(rows, songs, kColBPM, kSortNumericAscending, QString());
  EXPECT_EQ(rows, (std::vector<qint32>{1, 4, 2, 0, 5, 3}));
  sortGridRows(rows, songs, kColBPM, kSortNumericDescending, QString());
  EXPECT_EQ(rows, (std::vector<qint32>{3, 0, 5, 2, 4, 1}));
}

// Texts that agree in their first units, or where one is the start of another, or that
// differ only past the eighth unit or in case, order as whole case-blind texts.
TEST(GridSort, TextsSharingTheirStartOrderAsWholeTexts) {
  const QStringList titles = {QStringLiteral("Swing River 2"), QStringLiteral("swing river 10"),
                              QStringLiteral("Swing"),         QStringLiteral("Swing Rive"),
                              QStringLiteral("SWING RIVER 1"), QStringLiteral("Sw"),
                              QStringLiteral("Swing River"),   QStringLiteral("\u00dcber Alles"),
                              QStringLiteral("Swing\u00a0"),   QStringLiteral("uber")};
  std::vector<SongRecord> songs;
  for (const QString& t : titles) songs.push_back(song(t));
  QStringList expected = titles;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const QString& a, const QString& b) { return a.toCaseFolded() < b.toCaseFolded(); });
  for (const bool descending : {false, true}) {
    std::vector<qint32> rows(titles.size());
    for (qint32 i = 0; i < static_cast<qint32>(rows.size()); ++i) rows[static_cast<size_t>(i)] = i;
    sortGridRows(rows, songs, kColTitle, descending ? kSortGenericDescending : kSortGenericAscending, QString());
    QStringList got;
    for (qint32 r : rows) got.append(titles[r]);
    QStringList want = expected;
    // Reversing is right here because no two titles fold to the same text. Equal titles would keep
    // their order in both directions and break this check.
    if (descending) std::reverse(want.begin(), want.end());
    EXPECT_EQ(got, want) << descending;
  }
}

TEST(GridSort, LastUsedPutsRecentFirstAndNeverUsedLastThenTheReverse) {
  std::vector<SongRecord> songs(4, song(QStringLiteral("x")));
  songs[0].LastUsed = 0;
  songs[1].LastUsed = dateTimeToLastUsed(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
  songs[2].LastUsed = dateTimeToLastUsed(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
  songs[3].LastUsed = dateTimeToLastUsed(QDateTime(QDate(2026, 1, 5), QTime(22, 0)));
  std::vector<qint32> rows = {0, 1, 2, 3};
  // The kind decides what is compared: the title column is passed, yet the rows are ordered by
  // last use.
  sortGridRows(rows, songs, kColTitle, kSortLastUsed, QStringLiteral("a"));
  EXPECT_EQ(rows, (std::vector<qint32>{2, 1, 3, 0}));  // one day compares equal
  // Starts from 2, 1, 3, 0. Songs 1 and 3 share a day and keep their order, and the capital "D"
  // works like "d".
  sortGridRows(rows, songs, kColLastUsed, kSortLastUsed, QStringLiteral("D"));
  EXPECT_EQ(rows, (std::vector<qint32>{0, 1, 3, 2}));
}

TEST(GridSort, SecondColumnSortOrdersWithinRunsOfTheSortColumn) {
  std::vector<SongRecord> songs = {song(QStringLiteral("b"), QStringLiteral("SC")),
                                   song(QStringLiteral("a"), QStringLiteral("sc")),
                                   song(QStringLiteral("c"), QStringLiteral("HD")),
                                   song(QStringLiteral("A"), QStringLiteral("SC")),
                                   song(QStringLiteral("a"), QStringLiteral("HD"))};
  // Display order by TYPE: SC, sc, SC as one run (case-blind), then HD, HD.
  const std::vector<qint32> rows = {0, 1, 3, 2, 4};
  // Inside the SC run the titles b, a, A give 1, 3, 0, with 1 before 3 because "a" and "A" are
  // equal and keep their order. The HD run gives 4, 2. No song leaves its run, although "a" in HD
  // would sort before "b" in SC.
  const QString keys = secondColumnSortKeys(rows, songs, kColType, kColTitle);
  EXPECT_EQ(keys, QStringLiteral("1,3,0,4,2"));
  // The key list names all five songs, and the filter is applied as it is read, so the SC keys 1,
  // 3 and 0 drop out.
  EXPECT_EQ(SortGridByKeyList(keys, songs, TypeFilterView(filterOf({"HD"}))),
            (std::vector<qint32>{4, 2}));
  // Keys that name no song are passed over.
  EXPECT_EQ(SortGridByKeyList(QStringLiteral("4,x,99,-1,0"), songs,
                              TypeFilterView(filterOf({"SC", "HD"}))),
            (std::vector<qint32>{4, 0}));
}

TEST(GridTypeAhead, FindsTheBestRowInTheColumn) {
  std::vector<SongRecord> songs = {song(QStringLiteral("Swing Time")), song(QStringLiteral("Apple")),
                                   song(QStringLiteral("swan")), song(QStringLiteral("SWEET")),
                                   song(QStringLiteral("Sw")), song(QString())};
  std::vector<qint32> rows = {0, 1, 2, 3, 5};
  struct Case {
    const char* typed;
    int row;
  };
  // Among rows that begin with the typed text the first in alphabetical order wins, not the
  // topmost: "s" finds "swan" in row 2 before "Swing Time" in row 0. Empty text finds nothing,
  // even though one song has an empty title.
  const Case cases[] = {{"s", 2}, {"sw", 2}, {"swe", 3}, {"a", 1}, {"z", -1}, {"", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(typeAheadRow(rows, songs, kColTitle, QString::fromLatin1(c.typed)), c.row) << c.typed;
  // Song 4 lands at position 5, and 5 is the answer below: the result is a place in the rows, not
  // a song number.
  rows.push_back(4);
  EXPECT_EQ(typeAheadRow(rows, songs, kColTitle, QStringLiteral("SW")), 5);  // exact length wins
  EXPECT_EQ(typeAheadRow(rows, songs, kColTitle, QStringLiteral("sWi")), 0);
}

TEST(GridTypeAhead, KeysWithinHalfASecondAddUp) {
  TypeAheadText typed;
  // A thousand ticks to the second, so the times below read as milliseconds.
  const qint64 hz = 1000;
  EXPECT_EQ(typed.key(u' ', 0, hz), QString());  // a space first is ignored
  EXPECT_EQ(typed.key(u's', 100, hz), QStringLiteral("s"));
  EXPECT_EQ(typed.key(u'w', 400, hz), QStringLiteral("sw"));
  // Inside a text typed without a pause a space is a character like the others, so titles of
  // several words can be found.
  EXPECT_EQ(typed.key(u' ', 800, hz), QStringLiteral("sw "));
  EXPECT_EQ(typed.key(u'x', 1400, hz), QStringLiteral("x"));  // after a pause: a new text
  EXPECT_EQ(typed.key(u' ', 2000, hz), QString());            // a space after a pause ends it
  // The key returned nothing to search for, but the stored text is still there.
  EXPECT_EQ(typed.text(), QStringLiteral("x"));
  // 2300 is 300 after the space but 900 after the "x". Had the space moved the time on, the result
  // would be "xy".
  EXPECT_EQ(typed.key(u'y', 2300, hz), QStringLiteral("y"));  // the space kept the old time
  EXPECT_EQ(typed.key(u'-', 2400, hz), QString());           // punctuation clears
  EXPECT_EQ(typed.text(), QString());
  EXPECT_EQ(typed.key(u'7', 2500, hz), QStringLiteral("7"));
}

}  // namespace
}  // namespace brv
