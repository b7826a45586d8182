/*
 * Builds the HTML for the library, playlist and hot-key pages, in two separate ways. The page
 * files come from line lists: a shared head, then for two of them an empty body and for the hot
 * keys a complete table, which writeGeneratedPage encodes and writes in one go. The library and
 * playlist tables are built separately as strings from grid rows, with library text escaped on the
 * way in. The library table passes through libraryPageRows first, which turns grid indexes into
 * finished cell texts, so that other users of those rows see the same numbering and artist names.
 */
#include "cue_sheets/generated_pages.h"

#include "frame/frame_state.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/brv_error.h"
#include "interfaces/file_store.h"
#include "interfaces/paths.h"

namespace brv {
namespace {

// Ends with BODY still open, so whoever uses it has to append the closing BODY and HTML lines. The
// title goes in as it stands, without escaping.
QStringList pageHead(const QString& title) {
  return {QStringLiteral("<HTML>"),
          QStringLiteral("<HEAD>"),
          QStringLiteral("<TITLE>") + title + QStringLiteral("</TITLE>"),
          QStringLiteral("<STYLE>"),
          QStringLiteral("TD {font-family:Arial,Sans-Serif;font-size:11}'"),
          QStringLiteral("</STYLE>"),
          QStringLiteral("</HEAD>"),
          QStringLiteral("<BODY>")};
}

QStringList emptyPage(const QString& title) {
  QStringList lines = pageHead(title);
  lines << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
  return lines;
}

struct HotKeyRow {
  const char* key;
  const char* action;
};

// The player's key map, as the printed list shows it.
constexpr HotKeyRow kHotKeyRows[] = {
    {"SPACE", "STOP/START (toggle)"},
    {"P", "PAUSE/UNPAUSE (toggle)"},
    {"F", "FADE OUT"},
    {"RIGHT ARROW", "FASTFORWARD"},
    {"LEFT ARROW", "REWIND"},
    {"ENTER", "EXIT LOOPING"},
    {"BACKSPACE", "JUMP TO START OF LOOP"},
    {"HOME", "JUMP TO START OF SONG"},
    {"F1", "STOP"},
    {"F2", "STOP/START (toggle)"},
    {"F3", "DECREASE TEMPO"},
    {"F4", "INCREASE TEMPO"},
    {"F5", "DECREASE PITCH"},
    {"F6", "INCREASE PITCH "},
    {"F7", "USE LOOP/EXIT LOOP (toggle) "},
    {"F8", "SET LOOP START "},
    {"F9", "SET LOOP END"},
    {"F10", "TOP MENU LINE"},
    {"F11", "SHOW INSTRUCTIONS (ReadMeFirst.doc)"},
    {"F12", "SHOW BREAK TIMER"},
    {"CTRL E", "USE LOOP/EXIT LOOP (toggle)"},
    {"SHIFT B", "SHOW BREAK TIMER"},
    {"SHIFT E", "USE LOOP/EXIT LOOP (toggle)"},
    {"SHIFT Q", "Bring Cue Sheet to front"},
    {"SHIFT V", "To Cursor Volume"},
    {"SHIFT T", "To Cursor Tempo"},
    {"SHIFT P", "To Cursor Pitch"},
    {"SHIFT F", "To Cursor Fast Forward & Rewind (default)"},
};

// Takes its text as finished markup. Text that comes from the library or a grid has to go through
// htmlText before it gets here.
QString cell(const QString& text) { return QStringLiteral("<TD>") + text + QStringLiteral("</TD>"); }

}  // namespace

// Each candidate is the program folder's path joined with a page name, and it has to equal the
// given string exactly. The same file spelled with other case or another form of path gives None.
GeneratedPage generatedPageOf(const QString& file) {
  const struct {
    const QString& name;
    GeneratedPage page;
  } pages[] = {{kLibraryPage, GeneratedPage::Library},
               {kPlaylistPage, GeneratedPage::Playlist},
               {kHotKeysPage, GeneratedPage::HotKeys}};
  for (const auto& p : pages) {
    if (file == frameState().path(QStringLiteral("\\") + p.name)) return p.page;
  }
  return GeneratedPage::None;
}

QStringList libraryPageLines() { return emptyPage(kLibraryTitle); }
QStringList playlistPageLines() { return emptyPage(kPlaylistTitle); }

QStringList hotKeysPageLines() {
  QStringList lines = pageHead(kHotKeysTitle);
  lines << QStringLiteral("<TABLE BORDER=\"1\" style=\"border-color:#333333\">")
        << QStringLiteral("<TR  bgcolor=\"#999999\">")
        << QStringLiteral("<TD><B>KEY</B></TD><TD><B>ACTION</B></TD>");
  // Counts from 1, so the even rows get the grey background. F12 is row 20 and still takes the
  // two-blank tag, while SHIFT B, row 22, takes the one-blank tag. A key inserted higher up in the
  // table moves both the shading and that boundary.
  int row = 0;
  for (const HotKeyRow& r : kHotKeyRows) {
    ++row;
    QString start = QStringLiteral("<TR>");
    if (row % 2 == 0) {
      // The rows after F12 were added later, with one blank.
      start = row <= 20 ? QStringLiteral("<TR  bgcolor=\"#DDDDDD\">") : QStringLiteral("<TR bgcolor=\"#DDDDDD\">");
    }
    lines << start + cell(QString::fromLatin1(r.key)) + cell(QString::fromLatin1(r.action)) +
                 QStringLiteral("</TR>");
  }
  // The script makes the browser open its print dialog as soon as the page has loaded. The library
  // and playlist pages carry no such script, as their bodies are empty when written.
  lines << QStringLiteral("</TR>") << QStringLiteral("</TABLE>") << QStringLiteral("</BODY>")
        << QStringLiteral("</HTML>") << QStringLiteral("<SCRIPT>") << QStringLiteral("window.print();")
        << QStringLiteral("</SCRIPT>");
  return lines;
}

QStringList generatedPageLines(GeneratedPage page) {
  switch (page) {
    case GeneratedPage::Library: return libraryPageLines();
    case GeneratedPage::Playlist: return playlistPageLines();
    case GeneratedPage::HotKeys: return hotKeysPageLines();
    case GeneratedPage::None: break;
  }
  return {};
}

// The whole text is built in memory before the file is touched, and a failed write surfaces as an
// exception, not as a return value. For None the line list is empty, but the write is still
// attempted.
void writeGeneratedPage(GeneratedPage page, const QString& path) {
  if (!writeWholeFile(localPath(path), toAnsiLines(generatedPageLines(page))))
    throw BrvError(BrvError::PathFileAccess, QStringLiteral("Path/File access error"));
}

QString htmlText(const QString& text) { return text.toHtmlEscaped(); }

// The order here has to match the cells filled in by libraryPageRows and the widths below. The
// no-break spaces keep a gap after the short headings, and since they are not plain blanks the
// table layout counts them as part of the word.
const std::array<QString, kLibraryColumns>& libraryPageHeadings() {
  static const std::array<QString, kLibraryColumns> headings = {
      QStringLiteral("#"),        QStringLiteral("Title"),
      QStringLiteral("Part#\u00a0\u00a0"), QStringLiteral("Artist\u00a0\u00a0"),
      QStringLiteral("Type\u00a0\u00a0"),  QStringLiteral("Level\u00a0\u00a0"),
      QStringLiteral("Occasion\u00a0\u00a0"), QStringLiteral("BPM\u00a0\u00a0"),
      QStringLiteral("Comments")};
  return headings;
}

// The fixed widths add up to 40 + 150 + 80 + 100 = 370, which leaves 220 of the table's 590 pixels
// for the five columns marked 0. The same numbers stand in BuildLibraryHTML's markup, so a change
// has to be made in both places.
const std::array<int, kLibraryColumns>& libraryPageColumnWidths() {
  static constexpr std::array<int, kLibraryColumns> widths = {40, 150, 0, 80, 0, 0, 0, 0, 100};
  return widths;
}

std::vector<LibraryPageRow> libraryPageRows(const QStringList& gridIndexes, std::span<const SongRecord> songs,
                                            bool libraryEmpty) {
  std::vector<LibraryPageRow> rows;
  // Has to come before the loop: an empty library's grid may still hold a row whose index would
  // throw below.
  if (libraryEmpty) return rows;
  rows.reserve(static_cast<size_t>(gridIndexes.size()));
  int n = 0;
  for (const QString& indexText : gridIndexes) {
    ++n;
    bool ok = false;
    const int index = indexText.trimmed().toInt(&ok);
    if (!ok) throw BrvError(BrvError::TypeMismatch, QStringLiteral("Type mismatch"));
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. One bad
    // row abandons the whole list, since the rows gathered so far are local.
    if (index < 0 || index >= static_cast<int>(songs.size()))
      throw BrvError(BrvError::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    const SongRecord& s = songs[static_cast<size_t>(index)];
    QString artist = s.ArtistLast + QStringLiteral(", ") + s.ArtistFirst;
    // With both names empty the joined text is ", ", which trims to "," and is blanked. With just
    // a last name the comma stays, as in "Last, ".
    if (artist.trimmed() == QLatin1String(",")) artist.clear();
    rows.push_back({{QString::number(n), s.Title, s.PartNo, artist, s.SongType, s.Level, s.Occasion,
                     QString::number(s.BPM), s.Comments}});
  }
  return rows;
}

// An empty library still gives a table with its heading row, unlike BuildPlaylistHTML, which then
// returns an empty string.
QString BuildLibraryHTML(const QStringList& gridIndexes, std::span<const SongRecord> songs,
                         bool libraryEmpty) {
  QString html = QStringLiteral(
      "<TABLE border=\"0\" CELLSPACING = \"0\" CELLPADDING = \"1\" width=\"590\">"
      "<TR><TD width=\"40\"><B>#</B></TD><TD width=\"150\"><B>Title</B></TD>"
      "<TD><B>Part#&nbsp;&nbsp;</B></TD><TD width=\"80\"><B>Artist&nbsp;&nbsp;</B></TD>"
      "<TD><B>Type&nbsp;&nbsp;</B></TD><TD><B>Level&nbsp;&nbsp;</B></TD>"
      "<TD><B>Occasion&nbsp;&nbsp;</B></TD><TD><B>BPM&nbsp;&nbsp;</B></TD>"
      "<TD width=\"100\"><B>Comments</B></TD></TR>");
  for (const LibraryPageRow& row : libraryPageRows(gridIndexes, songs, libraryEmpty)) {
    // The rule above each song spans all columns, so the 9 has to follow kLibraryColumns. The
    // second TR opened here is the song's own row, closed after its cells.
    html += QStringLiteral("<TR><TD colspan=9><HR></TD></TR><TR>");
    // The row number and the BPM are numbers; every other cell is library text.
    for (int c = 0; c < kLibraryColumns; ++c) html += cell(c == 0 || c == 7 ? row.cells[c] : htmlText(row.cells[c]));
    html += QStringLiteral("</TR>");
  }
  return html + QStringLiteral("</TABLE>");
}

QString BuildPlaylistHTML(const QList<QStringList>& playlistRows, bool libraryEmpty) {
  if (libraryEmpty) return QString();
  QString html = QStringLiteral(
      "<TABLE width=\"590\" cellspacing=\"0\" cellpadding=\"1\" border=\"0\">"
      "<TR><TD><B>#</B></TD><TD><B>Title</B></TD><TD><B>Type</B></TD><TD><B>Label</B></TD></TR>");
  int r = 0;
  for (const QStringList& row : playlistRows) {
    ++r;
    html += QStringLiteral("<TR><TD colspan=\"4\"><HR></TD></TR>");
    html += QStringLiteral("<TR>") + cell(QString::number(r));
    // value() gives an empty string past the end of a short row, so a row with fewer than three
    // texts still yields three cells.
    for (int c = 0; c < 3; ++c) html += cell(htmlText(row.value(c)));
    html += QStringLiteral("</TR>");
  }
  return html + QStringLiteral("</TABLE>");
}

}  // namespace brv
