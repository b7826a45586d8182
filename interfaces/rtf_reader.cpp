#include "interfaces/rtf_reader.h"

#include "interfaces/ansi_codec.h"
#include "interfaces/rtf_reader_code_pages.h"
#include "interfaces/rtf_reader_fields.h"
#include "interfaces/rtf_reader_lists.h"
#include "interfaces/rtf_reader_tables.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <vector>

namespace brv {
namespace {

constexpr int kTwipsPerPixel = 15;

// What the text of a group is: shown, a table of the header, a picture's data, a field's
// instruction, a shape's property, or left out.
enum class Destination : unsigned char {
  Text, FontTable, ColourTable, Picture, Skip, NestedRowEnd, ListTable, ListOverrides, FieldInstruction,
  ShapeProperty
};

struct TabStop {
  int position;  // twips from the text's left edge
  QTextOption::TabType type;
  char16_t leader = 0;  // the character that fills the space before the stop; 0 none
};
// Shared between the groups of a paragraph, which copy their state at every brace.
using TabStops = std::shared_ptr<const std::vector<TabStop>>;

// Where a part of the sheet that is not its body goes.
enum class Story : unsigned char { Body, Header, Footer, Note, TextBox };

struct GroupState {
  Destination destination = Destination::Text;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool hidden = false;    // \v: hidden text
  bool listText = false;  // a list number or bullet, which keeps its paragraph's place
  bool uprInText = false;  // inside an \upr of the text, whose \ud part is shown
  bool levelText = false;  // the list table's text of a level's number
  bool caps = false, smallCaps = false;
  bool inShape = false;      // inside a shape (\shp), whose text box (\shptxt) is shown
  bool startsStory = false;  // the group's text is a header, footer, note or text box
  bool startsField = false;
  bool shapeValue = false;   // a shape property's value (\sv), not its name
  signed char script = 0;  // 1 superscript, -1 subscript
  int halfPoints = 24;     // the format's default of 12 points
  int colour = 0;          // index into the colour table; 0 is the automatic colour
  int highlight = 0;
  int font = -1;           // -1: the document's default font
  int rtlFont = -1;        // \af: the font of right-to-left runs
  bool rtl = false;        // \rtlch: the run is right-to-left, in the \af font
  int unicodeSkip = 1;     // characters that stand in for a \u character
  // Paragraph properties.
  bool inTable = false;
  int nesting = 0;  // \itap: 1 a table's cell, 2 a table inside a cell ...
  Qt::Alignment alignment = Qt::AlignLeft;
  int leftIndent = 0, rightIndent = 0, firstIndent = 0, spaceBefore = 0, spaceAfter = 0;  // twips
  bool pageBreakBefore = false;
  int listNumber = 0;  // \ls: the paragraph's list, 0 none
  int listLevel = 0;   // \ilvl
  TabStops tabs;
  QTextOption::TabType nextTab = QTextOption::LeftTab;  // \tqr, \tqc, \tqdec before a \tx
  char16_t nextLeader = 0;                              // \tldot, \tlhyph ... before a \tx
};

// A field being read: its instruction, and whether its result (\fldrslt) has begun.
struct Field {
  QByteArray instruction;
  RtfFieldKind kind = RtfFieldKind::Other;
  bool inResult = false;
  qint64 resultStart = 0;  // the characters inserted when the result began
};

struct FontInfo {
  QString name;
  int charset = -1;
  int codePage = 0;  // \cpg; 0 none
};

struct PictureData {
  bool shown = false;  // PNG or JPEG, which the viewer can show
  QByteArray hex;
  QByteArray binary;
  int goalWidth = 0, goalHeight = 0, scaleX = 100, scaleY = 100;
};

int clampedInt(qint64 value) {
  return static_cast<int>(std::clamp<qint64>(value, -2147483647LL, 2147483647LL));
}

// \uN is a signed 16-bit number, the characters above 32767 written below zero; a number
// outside that range names no character.
int unicodeOf(int param) {
  const int code = param < 0 ? param + 65536 : param;
  return code >= 0 && code <= 0xFFFF ? code : -1;
}

int twipsToPixels(int twips) { return std::clamp(twips, -20000, 200000) / kTwipsPerPixel; }

// Tab stops go to the end of the widest paper.
constexpr int kLastTabStop = 31680;

const QSet<QByteArray>& hiddenDestinations() {
  static const QSet<QByteArray> words = {
      "stylesheet", "info", "themedata", "colorschememapping", "latentstyles",
      "rsidtbl", "xmlnstbl", "generator", "datastore", "filetbl", "revtbl",
      "bkmkstart", "bkmkend", "annotation", "atnid", "atnauthor", "pn", "pnseclvl",
      "nonshppict", "nonesttables", "upr", "xe", "tc", "tcn", "txe", "private", "template",
      "objdata", "objclass", "objname", "shpinst", "sp", "sn", "sv", "pgdsctbl", "mmathPr",
      "docvar", "userprops", "wgrffmtfilter", "fchars", "lchars", "passwordhash", "pxe",
      "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "ftncn", "aftncn", "picprop", "blipuid"};
  return words;
}

class RtfReader {
 public:
  RtfReader(const QByteArray& rtf, QTextDocument* document)
      : m_in(rtf), m_document(document), m_cursor(document), m_tables(std::make_unique<RtfTables>(&m_colours)) {
    m_stack.push_back(GroupState{});
  }

  void run() {
    const qsizetype size = m_in.size();
    const char* data = m_in.constData();
    while (m_pos < size) {
      const char c = data[m_pos];
      if (c == '{') {
        ++m_pos;
        m_stack.push_back(state());
        state().startsStory = state().startsField = false;  // those end with their own group
        m_pendingSkip = 0;
      } else if (c == '}') {
        ++m_pos;
        endGroup();
      } else if (c == '\\') {
        ++m_pos;
        controlSymbolOrWord();
      } else if (c == '\r' || c == '\n') {
        ++m_pos;
      } else {
        ++m_pos;
        if (m_pendingSkip > 0) {
          --m_pendingSkip;
          continue;
        }
        byte(c);
        // A double-byte character's second byte is text even when it is a brace or a backslash.
        if (m_pos < size && static_cast<unsigned char>(c) >= 0x81 && state().destination == Destination::Text &&
            isLeadByte(currentCodePage(), static_cast<unsigned char>(c)))
          byte(data[m_pos++]);
      }
    }
    flush();
    while (!m_stories.empty()) endStory();
    m_tables->finish();
    placeParts();
    QTextOption option = m_document->defaultTextOption();
    option.setTabStopDistance(m_defaultTab / double(kTwipsPerPixel));
    m_document->setDefaultTextOption(option);
    QTextFrameFormat root = m_document->rootFrame()->frameFormat();
    if (std::any_of(m_margins.begin(), m_margins.end(), [](int m) { return m >= 0; }))
      root.setProperty(kPageMarginProperty, QVariant::fromValue(QList<int>(m_margins.begin(), m_margins.end())));
    else
      root.clearProperty(kPageMarginProperty);
    m_document->rootFrame()->setFrameFormat(root);
  }

 private:
  GroupState& state() { return m_stack.back(); }

  void endGroup() {
    flush();
    m_pendingSkip = 0;
    if (m_stack.size() <= 1) return;
    if (state().startsField) endField();
    if (state().destination == Destination::ShapeProperty && state().shapeValue &&
        m_stack[m_stack.size() - 2].destination != Destination::ShapeProperty &&
        m_shapeProperty.trimmed() == "fLine")
      m_shapeLine = m_shapeText.trimmed() != "0";
    const bool endsStory = state().startsStory;
    const bool endsPicture = state().destination == Destination::Picture &&
                             m_stack[m_stack.size() - 2].destination != Destination::Picture;
    const bool endsFontTable = state().destination == Destination::FontTable &&
                               m_stack[m_stack.size() - 2].destination != Destination::FontTable;
    m_stack.pop_back();
    if (endsStory) endStory();
    if (endsPicture) insertPicture();
    if (endsFontTable) endFont();
  }

  // One byte of text, as the group's destination takes it.
  void byte(char c) {
    switch (state().destination) {
      case Destination::Text:
        if (!state().hidden) m_bytes.append(c);
        return;
      case Destination::FontTable:
        if (c == ';') endFont();
        else m_fontName.append(c);
        return;
      case Destination::ColourTable:
        if (c == ';') endColour();
        return;
      case Destination::Picture:
        if (std::isxdigit(static_cast<unsigned char>(c))) m_picture.hex.append(c);
        return;
      case Destination::ListTable:
        if (state().levelText && c != ';') m_lists.appendLevelText(symbolBullet(QChar(static_cast<unsigned char>(c))));
        return;
      case Destination::FieldInstruction:
        if (!m_fields.empty() && m_fields.back().instruction.size() < 4096) m_fields.back().instruction.append(c);
        return;
      case Destination::ShapeProperty:
        if (m_shapeText.size() < 256) m_shapeText.append(c);
        return;
      case Destination::ListOverrides:
      case Destination::Skip:
      case Destination::NestedRowEnd: return;
    }
  }

  // Word writes Symbol-font bullets as characters of the private-use area.
  static QChar symbolBullet(QChar ch) {
    switch (ch.unicode()) {
      case 0xF0B7: return QChar(0x2022);
      case 0xF0A7: return QChar(0x25AA);
      case 0xF0D8: return QChar(0x27A2);
      case 0xF0FC: return QChar(0x2713);
      case 0xF06F: return QChar(0x25E6);
      default: return ch;
    }
  }

  int codePageOfFont(int font) const {
    const auto found = m_fonts.constFind(font);
    if (found == m_fonts.cend()) return m_codePage;
    if (found->codePage > 0 && hasCodePage(found->codePage)) return found->codePage;
    return codePageOfCharset(found->charset, m_codePage);
  }

  int currentCodePage() const {
    const GroupState& s = m_stack.back();
    if (s.rtl && s.rtlFont >= 0) return codePageOfFont(s.rtlFont);
    return codePageOfFont(s.font < 0 ? m_defaultFont : s.font);
  }

  // The bytes gathered so far, in the code page of the font they were written in.
  void decodeBytes() {
    if (m_bytes.isEmpty()) return;
    m_pending += decodeCodePage(m_bytes, currentCodePage());
    m_bytes.clear();
  }

  void flush() {
    decodeBytes();
    if (m_pending.isEmpty()) return;
    insert(m_pending);
    m_pending.clear();
  }

  QTextCharFormat charFormat() const {
    const GroupState& s = m_stack.back();
    QTextCharFormat f;
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    if (s.strike) f.setFontStrikeOut(true);
    if (s.caps) f.setFontCapitalization(QFont::AllUppercase);
    else if (s.smallCaps) f.setFontCapitalization(QFont::SmallCaps);
    if (!m_fields.empty() && m_fields.back().inResult && (m_fields.back().kind == RtfFieldKind::Page ||
                                                          m_fields.back().kind == RtfFieldKind::NumPages))
      f.setProperty(kPageFieldProperty, m_fields.back().kind == RtfFieldKind::Page ? 1 : 2);
    if (s.halfPoints > 0) f.setFontPointSize(std::min(s.halfPoints, 3276) / 2.0);
    if (s.script != 0)
      f.setVerticalAlignment(s.script > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
    if (s.colour > 0 && s.colour < m_colours.size() && m_colours[s.colour].isValid())
      f.setForeground(m_colours[s.colour]);
    if (s.highlight > 0 && s.highlight < m_colours.size() && m_colours[s.highlight].isValid())
      f.setBackground(m_colours[s.highlight]);
    const int font = s.font < 0 ? m_defaultFont : s.font;
    const auto found = m_fonts.constFind(font);
    // Symbol-font bullets are read as Unicode bullets, which the Symbol font itself lacks.
    if (found != m_fonts.cend() && !found->name.isEmpty() && codePageOfFont(font) != kSymbolCodePage)
      f.setFontFamilies({found->name});
    return f;
  }

  QTextBlockFormat blockFormat() const {
    const GroupState& s = m_stack.back();
    QTextBlockFormat f;
    f.setAlignment(s.alignment);
    if (s.leftIndent > 0) f.setLeftMargin(twipsToPixels(s.leftIndent));
    if (s.rightIndent > 0) f.setRightMargin(twipsToPixels(s.rightIndent));
    if (s.firstIndent != 0) f.setTextIndent(twipsToPixels(s.firstIndent));
    if (s.spaceBefore > 0) f.setTopMargin(twipsToPixels(s.spaceBefore));
    if (s.spaceAfter > 0) f.setBottomMargin(twipsToPixels(s.spaceAfter));
    setTabStops(f, s);
    return f;
  }

  // The tab stops as the sheet measures them, from the text's left edge; the layout measures
  // them from where the paragraph's first line starts. A hanging indent is a stop of its own
  // and the default stops go on after the last one set, so columns line up as written.
  void setTabStops(QTextBlockFormat& f, const GroupState& s) const {
    const int left = std::clamp(s.leftIndent, 0, kLastTabStop);
    const int start = left + std::clamp(s.firstIndent, -kLastTabStop, kLastTabStop);
    if ((!s.tabs || s.tabs->empty()) && start == 0) return;
    std::vector<TabStop> stops = s.tabs ? *s.tabs : std::vector<TabStop>{};
    std::sort(stops.begin(), stops.end(), [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
    if (start < left && std::none_of(stops.begin(), stops.end(), [&](const TabStop& t) {
          return t.position > start && t.position < left;
        }))
      stops.push_back({left, QTextOption::LeftTab});
    int last = std::max(start, stops.empty() ? 0 : std::max_element(stops.begin(), stops.end(), [](const TabStop& a, const TabStop& b) {
                                                    return a.position < b.position;
                                                  })->position);
    for (int stop = (last / m_defaultTab + 1) * m_defaultTab; stop <= kLastTabStop; stop += m_defaultTab)
      stops.push_back({stop, QTextOption::LeftTab});
    QList<QTextOption::Tab> tabs;
    QList<QPointF> leaders;
    for (const TabStop& t : stops) {
      const int from = t.position - start;
      if (from <= 0) continue;
      tabs.append(QTextOption::Tab(from / double(kTwipsPerPixel), t.type,
                                   t.type == QTextOption::DelimiterTab ? QLatin1Char('.') : QChar()));
      if (t.leader) leaders.append(QPointF(from / double(kTwipsPerPixel), t.leader));
    }
    if (!leaders.isEmpty()) f.setProperty(kTabLeaderProperty, QVariant::fromValue(leaders));
    std::sort(tabs.begin(), tabs.end(), [](const QTextOption::Tab& a, const QTextOption::Tab& b) { return a.position < b.position; });
    f.setTabPositions(tabs);
  }

  // Puts the cursor where the paragraph's text goes: into its table cell, or after a table
  // the text no longer belongs to; a paragraph takes its format with its first text.
  void place(bool content) {
    if (state().inTable) enterCell();
    else if (m_tables->active()) leaveTable();
    if (!m_blockFormatted) {
      QTextBlockFormat f = blockFormat();
      if (m_cursor.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      if (content && (m_pageBreak || state().pageBreakBefore) && !m_tables->active()) {
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pageBreak = false;
      }
      m_cursor.setBlockFormat(f);
      // A list number comes before its paragraph's own words.
      m_blockFormatted = content && !state().listText;
    }
    if (content) m_sectionStart = false;
  }

  void insert(const QString& text) {
    if (text.isEmpty()) return;
    place(true);
    if (state().listText) {
      m_numbered = true;
    } else if (state().listNumber > 0 && !m_numbered) {
      // A list paragraph without its number's text: the number from the list table.
      m_numbered = true;
      const QString number = m_lists.nextNumber(state().listNumber, state().listLevel);
      if (!number.isEmpty()) m_cursor.insertText(number + QLatin1Char('\t'), charFormat());
    }
    m_cursor.insertText(text, charFormat());
    m_inserted += text.size();
  }

  void newParagraph() {
    flush();
    if (state().destination != Destination::Text) return;
    place(false);
    m_cursor.insertBlock();
    m_cursor.setBlockFormat(blockFormat());  // not the page break of the paragraph before
    m_blockFormatted = false;
    m_numbered = false;
  }

  void character(QChar ch) {
    if (state().destination != Destination::Text || state().hidden) return;
    decodeBytes();
    m_pending += ch;
  }

  void endColour() {
    m_colours.append(m_colourSet ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colourSet = false;
  }

  void endFont() {
    if (m_fontNumber < 0) return;
    FontInfo info = m_font;
    const int codePage = info.codePage > 0 ? info.codePage : codePageOfCharset(info.charset, m_codePage);
    info.name = decodeCodePage(m_fontName, codePage == kSymbolCodePage ? 1252 : codePage).trimmed();
    m_fonts.insert(m_fontNumber, info);
    m_fontNumber = -1;
    m_fontName.clear();
    m_font = FontInfo{};
  }

  // --- tables -------------------------------------------------------------------------

  // The table a paragraph's text goes to: 1 the outermost, 2 one inside its cell...
  int tableDepth(bool nested = false) const { return std::max(nested ? 2 : 1, state().nesting); }
  const GroupState& state() const { return m_stack.back(); }

  void enterCell(int depth = 0) {
    const bool starts = !m_tables->active();
    if (m_tables->enterCell(m_cursor, depth > 0 ? depth : tableDepth())) m_blockFormatted = false;
    // A page that begins with a table: the break goes before the table, not after it.
    if (starts && (m_pageBreak || state().pageBreakBefore)) {
      m_tables->breakPageBefore();
      m_pageBreak = false;
    }
    m_sectionStart = false;
  }

  void leaveTable() {
    m_tables->leave(m_cursor);
    m_blockFormatted = false;
  }

  void endCell(int depth) {
    flush();
    if (state().destination != Destination::Text) return;
    state().inTable = true;
    enterCell(depth);
    m_tables->nextCell(m_cursor, depth);
    m_blockFormatted = false;
  }

  void endRow(int depth) {
    flush();
    m_tables->endRow(m_cursor, depth);
    m_blockFormatted = false;
  }

  // --- headers, footers, notes and text boxes -------------------------------------------

  // The interrupted story's place, while another is read into a document of its own.
  struct SavedStory {
    Story story;
    int rank;
    std::unique_ptr<QTextDocument> document;
    QTextCursor cursor;
    std::unique_ptr<RtfTables> tables;
    bool blockFormatted, pageBreak, numbered, sectionStart;
  };

  void startStory(Story story, int rank) {
    flush();
    m_stories.push_back({m_story, m_storyRank, std::move(m_storyDocument), m_cursor, std::move(m_tables),
                         m_blockFormatted, m_pageBreak, m_numbered, m_sectionStart});
    m_story = story;
    m_storyRank = rank;
    m_storyDocument = std::make_unique<QTextDocument>();
    m_cursor = QTextCursor(m_storyDocument.get());
    m_tables = std::make_unique<RtfTables>(&m_colours);
    m_blockFormatted = m_pageBreak = m_numbered = m_sectionStart = false;
    GroupState& s = state();
    s.startsStory = true;
    s.destination = Destination::Text;
    s.hidden = s.inTable = false;
    s.nesting = s.listNumber = 0;
  }

  void endStory() {
    flush();
    m_tables->finish();
    std::unique_ptr<QTextDocument> text = std::move(m_storyDocument);
    const Story story = m_story;
    const int rank = m_storyRank;
    SavedStory& saved = m_stories.back();
    m_story = saved.story;
    m_storyRank = saved.rank;
    m_storyDocument = std::move(saved.document);
    m_cursor = saved.cursor;
    m_tables = std::move(saved.tables);
    m_blockFormatted = saved.blockFormatted;
    m_pageBreak = saved.pageBreak;
    m_numbered = saved.numbered;
    m_sectionStart = saved.sectionStart;
    m_stories.pop_back();
    if (text->toPlainText().trimmed().isEmpty()) return;
    // The part's last \par ends its text: no empty line after it.
    QTextCursor tail(text.get());
    tail.movePosition(QTextCursor::End);
    const QTextBlock before = tail.block().previous();
    if (tail.block().text().isEmpty() && before.isValid() && QTextCursor(before).currentFrame() == text->rootFrame())
      tail.deletePreviousChar();
    switch (story) {
      case Story::Header:
      case Story::Footer: {
        // One header and one footer: the main one over the first page's over the left pages'.
        std::unique_ptr<QTextDocument>& kept = story == Story::Header ? m_header : m_footer;
        int& keptRank = story == Story::Header ? m_headerRank : m_footerRank;
        if (!kept || rank > keptRank) {
          kept = std::move(text);
          keptRank = rank;
        }
        return;
      }
      case Story::Note: {
        if (!m_notes) m_notes = std::make_unique<QTextDocument>();
        QTextCursor end(m_notes.get());
        end.movePosition(QTextCursor::End);
        if (!m_notes->isEmpty()) end.insertBlock();
        end.insertFragment(QTextDocumentFragment(text.get()));
        return;
      }
      case Story::TextBox: {
        // The box stands where its shape is anchored, in the reading order.
        m_shapeShown = true;
        if (state().destination != Destination::Text && !state().inShape) return;
        place(false);
        QTextFrameFormat f;
        f.setProperty(kSheetPartProperty, static_cast<int>(SheetPart::TextBox));
        f.setBorder(m_shapeLine ? 1 : 0);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setPadding(6);
        f.setMargin(4);
        QTextFrame* frame = m_cursor.insertFrame(f);
        QTextCursor inside = frame->firstCursorPosition();
        inside.insertFragment(QTextDocumentFragment(text.get()));
        m_cursor = frame->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
        m_blockFormatted = false;
        return;
      }
      case Story::Body: return;
    }
  }

  // The header at the sheet's start, the notes and the footer at its end, each in a frame
  // that printing finds by its part.
  void placeParts() {
    const auto put = [&](QTextDocument* text, SheetPart part, bool atStart) {
      if (!text) return;
      QTextCursor at(m_document);
      at.movePosition(atStart ? QTextCursor::Start : QTextCursor::End);
      QTextFrameFormat f;
      f.setProperty(kSheetPartProperty, static_cast<int>(part));
      if (atStart) f.setBottomMargin(8);
      else f.setTopMargin(12);
      // The frame takes the place of the block it goes before; that block keeps its format.
      const QTextBlockFormat kept = at.blockFormat();
      QTextFrame* frame = at.insertFrame(f);
      // The frame's first line takes the format of the line it was made at; the part's own
      // first paragraph keeps its alignment and indents.
      QTextCursor inside = frame->firstCursorPosition();
      inside.insertFragment(QTextDocumentFragment(text));
      frame->firstCursorPosition().setBlockFormat(text->begin().blockFormat());
      if (atStart) {
        QTextCursor after = frame->lastCursorPosition();
        after.movePosition(QTextCursor::NextBlock);
        after.setBlockFormat(kept);
        QTextCursor(m_document).setBlockFormat(QTextBlockFormat());
      }
    };
    put(m_header.get(), SheetPart::Header, true);
    put(m_notes.get(), SheetPart::Notes, false);
    put(m_footer.get(), SheetPart::Footer, false);
  }

  // --- fields -------------------------------------------------------------------------

  void endField() {
    if (m_fields.empty()) return;
    Field& field = m_fields.back();
    if (field.kind == RtfFieldKind::Other) field.kind = rtfFieldKind(fromAnsi(field.instruction));
    // A result the writer left out: the equation's text, the first page's number.
    if (m_inserted == field.resultStart && state().destination == Destination::Text && !state().hidden) {
      QString text;
      if (field.kind == RtfFieldKind::Equation) text = rtfEquationText(fromAnsi(field.instruction));
      else if (field.kind == RtfFieldKind::Page || field.kind == RtfFieldKind::NumPages) text = QStringLiteral("1");
      field.inResult = true;
      if (!text.isEmpty()) insert(text);
    }
    m_fields.pop_back();
  }

  // \chpgn: the page's number where it stands, as a page field shows it.
  void pageNumber() {
    flush();
    m_fields.push_back({"PAGE", RtfFieldKind::Page, true, m_inserted});
    character(QLatin1Char('1'));
    flush();
    m_fields.pop_back();
  }

  // \chftn: the note's number, at the reference and again in the note.
  void noteNumber() {
    if (m_story != Story::Note) ++m_noteNumber;
    for (const QChar ch : QString::number(m_noteNumber)) character(ch);
  }

  // --- pictures -----------------------------------------------------------------------

  void insertPicture() {
    PictureData picture = std::move(m_picture);
    m_picture = PictureData{};
    if (!picture.shown || state().destination != Destination::Text || state().hidden) return;
    const QByteArray bytes = picture.binary.isEmpty() ? QByteArray::fromHex(picture.hex) : picture.binary;
    // A picture cut short is left out without asking the image readers.
    const bool whole = bytes.startsWith("\x89PNG") ? bytes.contains("IEND") : bytes.startsWith("\xFF\xD8");
    QImage image;
    if (!whole || !image.loadFromData(bytes)) return;
    flush();
    const QString name = QStringLiteral("rtf-picture-%1").arg(++m_pictures);
    m_document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    const double scaleX = std::clamp(picture.scaleX, 1, 1000) / 100.0;
    const double scaleY = std::clamp(picture.scaleY, 1, 1000) / 100.0;
    if (picture.goalWidth > 0) f.setWidth(twipsToPixels(picture.goalWidth) * scaleX);
    if (picture.goalHeight > 0) f.setHeight(twipsToPixels(picture.goalHeight) * scaleY);
    place(true);
    m_cursor.insertImage(f);
  }

  // --- control words ------------------------------------------------------------------

  void controlSymbolOrWord() {
    if (m_pos >= m_in.size()) return;
    const char c = m_in[m_pos];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++m_pos;
      if (c == '*') {
        m_starNext = true;
        return;
      }
      if (c == '\'') {
        const QByteArray hex = m_in.mid(m_pos, 2);
        m_pos += hex.size();
        bool ok = false;
        const int value = hex.toInt(&ok, 16);
        if (!ok || hex.size() != 2) return;
        if (m_pendingSkip > 0) {
          --m_pendingSkip;
          return;
        }
        byte(static_cast<char>(value));
        return;
      }
      if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return;
      }
      switch (c) {
        case '\\':
        case '{':
        case '}': byte(c); return;
        case '~': character(QChar(0x00A0)); return;
        case '_': character(QChar(0x2011)); return;
        case '\r':
        case '\n': newParagraph(); return;
        case '\t': character(QLatin1Char('\t')); return;
        default: return;  // optional hyphens, formula marks and unknown symbols
      }
    }
    const qsizetype start = m_pos;
    while (m_pos < m_in.size() && m_pos - start < 32 && std::isalpha(static_cast<unsigned char>(m_in[m_pos])))
      ++m_pos;
    const QByteArray word = m_in.mid(start, m_pos - start);
    bool hasParam = false;
    qint64 value = 0;
    bool negative = false;
    if (m_pos < m_in.size() && m_in[m_pos] == '-') {
      negative = true;
      ++m_pos;
    }
    while (m_pos < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in[m_pos]))) {
      if (value < 100000000000LL) value = value * 10 + (m_in[m_pos] - '0');
      hasParam = true;
      ++m_pos;
    }
    const int param = clampedInt(negative ? -value : value);
    if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;  // the delimiter belongs to the word
    const bool star = m_starNext;
    m_starNext = false;
    if (word == "bin") return binary(hasParam ? param : 0);
    if (m_pendingSkip > 0) {
      --m_pendingSkip;
      return;
    }
    controlWord(word, hasParam, param, star);
  }

  // \binN: N bytes of data that are no text; a picture keeps them.
  void binary(int count) {
    const qsizetype length = std::clamp<qsizetype>(count, 0, m_in.size() - m_pos);
    if (state().destination == Destination::Picture) m_picture.binary.append(m_in.mid(m_pos, length));
    m_pos += length;
  }

  // A header, footer, note or text box starts: true when the word starts one.
  bool storyWord(const QByteArray& w) {
    Story story;
    int rank = 0;
    if (w == "header" || w == "headerr" || w == "footer" || w == "footerr") rank = 3;
    else if (w == "headerf" || w == "footerf") rank = 2;
    else if (w == "headerl" || w == "footerl") rank = 1;
    if (rank > 0) story = w.startsWith("header") ? Story::Header : Story::Footer;
    else if (w == "footnote") story = Story::Note;
    else if (w == "shptxt" && state().inShape) story = Story::TextBox;
    else return false;
    const bool shown = state().destination == Destination::Text || story == Story::TextBox;
    if (!shown || m_stories.size() >= 8) {
      flush();
      state().destination = Destination::Skip;
      return true;
    }
    startStory(story, rank);
    return true;
  }

  // Starts a destination: true when the word is one.
  bool destination(const QByteArray& w, bool star) {
    if (storyWord(w)) return true;
    if (w == "shp") {
      // A shape's text box is shown when the shape is in the sheet's text.
      state().inShape = state().inShape || state().destination == Destination::Text;
      m_shapeLine = true;
      m_shapeShown = false;
      return true;
    }
    if (state().inShape && (w == "sn" || w == "sv") && state().destination != Destination::ShapeProperty) {
      // A shape property's name, then its value: whether the box has a line round it.
      flush();
      if (w == "sn") m_shapeProperty.clear();
      else m_shapeProperty = m_shapeText;
      m_shapeText.clear();
      state().destination = Destination::ShapeProperty;
      state().shapeValue = w == "sv";
      return true;
    }
    if (w == "field" && state().destination == Destination::Text) {
      flush();
      m_fields.push_back({});
      state().startsField = true;
      return true;
    }
    if (w == "fldinst" && state().destination == Destination::Text && !m_fields.empty()) {
      flush();
      state().destination = Destination::FieldInstruction;
      return true;
    }
    if (w == "fldrslt" && !m_fields.empty() && state().destination == Destination::Text) {
      Field& field = m_fields.back();
      field.kind = rtfFieldKind(fromAnsi(field.instruction));
      field.inResult = true;
      field.resultStart = m_inserted;
    }
    if (w == "shprslt" && m_shapeShown) {
      // The same text box again, for readers that know no shapes.
      flush();
      m_shapeShown = false;
      state().destination = Destination::Skip;
      return true;
    }
    Destination d;
    if (w == "fonttbl") d = Destination::FontTable;
    else if (w == "colortbl") d = Destination::ColourTable;
    else if (w == "pict") d = Destination::Picture;
    else if (w == "nesttableprops") d = Destination::NestedRowEnd;
    else if (w == "listtable") d = Destination::ListTable;
    else if (w == "listoverridetable") d = Destination::ListOverrides;
    else if (w == "ud" || w == "shppict" || w == "fldrslt" || w == "listtext" || w == "pntext" ||
             w == "result" || w == "field") d = Destination::Text;
    else if (hiddenDestinations().contains(w)) d = Destination::Skip;
    else if (star) d = Destination::Skip;  // a part this reader does not know
    else return false;
    flush();
    // Whatever is inside a left-out part stays left out; \ud is the Unicode text that stands
    // in for the left-out \upr text, when that was text of the sheet.
    if (w == "upr") state().uprInText = state().destination == Destination::Text;
    if ((state().destination == Destination::Skip || state().destination == Destination::FieldInstruction ||
         state().destination == Destination::ShapeProperty) &&
        !(w == "ud" && state().uprInText))
      return true;
    state().destination = d;
    if (d == Destination::Picture) m_picture = PictureData{};
    if (d == Destination::FontTable) m_fontNumber = -1;
    if (w == "listtext" || w == "pntext") state().listText = true;
    return true;
  }

  void controlWord(const QByteArray& w, bool hasParam, int param, bool star) {
    if (destination(w, star)) return;
    switch (state().destination) {
      case Destination::Text: break;
      case Destination::FontTable: return fontWord(w, hasParam, param);
      case Destination::ColourTable:
        if (w == "red") m_red = std::clamp(param, 0, 255), m_colourSet = true;
        else if (w == "green") m_green = std::clamp(param, 0, 255), m_colourSet = true;
        else if (w == "blue") m_blue = std::clamp(param, 0, 255), m_colourSet = true;
        return;
      case Destination::Picture: return pictureWord(w, param);
      case Destination::NestedRowEnd:
        if (w == "nestrow") endRow(tableDepth(true));
        else m_tables->rowWord(w, hasParam, param, tableDepth(true));
        return;
      case Destination::ListTable: return listWord(w, hasParam, param);
      case Destination::ListOverrides:
        if (w == "listoverride") m_lists.startOverride();
        else if (w == "listid" && hasParam) m_lists.setOverrideListId(param);
        else if (w == "ls" && hasParam) m_lists.setOverrideNumber(param);
        return;
      case Destination::FieldInstruction:
        if (w == "u" && hasParam) m_pendingSkip = state().unicodeSkip;
        return;
      case Destination::ShapeProperty:
      case Destination::Skip: return;
    }
    if (documentWord(w, hasParam, param)) return;
    if (specialCharacter(w)) return;
    if (w == "u" && hasParam) {
      const int code = unicodeOf(param);
      if (code >= 0) character(QChar(static_cast<char16_t>(code)));
      m_pendingSkip = state().unicodeSkip;
      return;
    }
    if (w == "uc" && hasParam) {
      state().unicodeSkip = std::clamp(param, 0, 16);
      return;
    }
    if (w == "par") return newParagraph();
    if (w == "page") {
      newParagraph();
      m_pageBreak = true;
      return;
    }
    if (w == "sect") {
      // A new page, as sections start, unless the next section's \sbknone or \sbkcol says
      // it runs on.
      newParagraph();
      m_pageBreak = true;
      m_sectionStart = true;
      return;
    }
    if (w == "cell") return endCell(1);
    if (w == "row") return endRow(1);
    if (w == "nestcell") return endCell(tableDepth(true));
    if (w == "nestrow") return endRow(tableDepth(true));
    if (w == "chpgn") return pageNumber();
    if (w == "chftn") return noteNumber();
    if (tableWord(w, hasParam, param)) return;
    flush();
    if (paragraphWord(w, hasParam, param)) return;
    characterWord(w, hasParam, param);
  }

  bool documentWord(const QByteArray& w, bool hasParam, int param) {
    if (w == "ansicpg" && hasParam) {
      if (hasCodePage(param)) m_codePage = param;
    } else if (w == "mac") {
      m_codePage = 10000;
    } else if (w == "pc") {
      m_codePage = 437;
    } else if (w == "pca") {
      m_codePage = 850;
    } else if (w == "ansi") {
      m_codePage = 1252;
    } else if (w == "deff" && hasParam) {
      m_defaultFont = param;
    } else if (w == "deftab" && hasParam) {
      if (param > 0) m_defaultTab = std::clamp(param, 15, kLastTabStop);
    } else if ((w == "margl" || w == "margt" || w == "margr" || w == "margb") && hasParam) {
      const char side = w.back();
      m_margins[side == 'l' ? 0 : side == 't' ? 1 : side == 'r' ? 2 : 3] = std::clamp(param, 0, 14400);
    } else if (w == "sbknone" || w == "sbkcol" || w == "sbkpage" || w == "sbkeven" || w == "sbkodd") {
      if (m_sectionStart) m_pageBreak = w != "sbknone" && w != "sbkcol";
    } else {
      return false;
    }
    return true;
  }

  bool specialCharacter(const QByteArray& w) {
    static const QHash<QByteArray, char16_t> characters = {
        {"line", u'\x2028'}, {"tab", u'\t'},       {"emdash", 0x2014},   {"endash", 0x2013},
        {"bullet", 0x2022},             {"lquote", 0x2018},   {"rquote", 0x2019},   {"ldblquote", 0x201C},
        {"rdblquote", 0x201D},          {"emspace", 0x2003},  {"enspace", 0x2002},  {"qmspace", 0x2005},
        {"zwj", 0x200D},                {"zwnj", 0x200C},     {"zwbo", 0x200B},     {"ltrmark", 0x200E},
        {"rtlmark", 0x200F}};
    const auto found = characters.constFind(w);
    if (found == characters.cend()) return false;
    character(QChar(*found));
    return true;
  }

  bool tableWord(const QByteArray& w, bool hasParam, int param) {
    if (m_tables->rowWord(w, hasParam, param, 1)) {
      return true;
    } else if (w == "intbl") {
      state().inTable = true;
      if (state().nesting == 0) state().nesting = 1;
    } else if (w == "itap") {
      state().nesting = std::clamp(param, 0, RtfTables::kMaxDepth);
      state().inTable = param > 0;
    } else {
      return false;
    }
    return true;
  }

  bool paragraphWord(const QByteArray& w, bool hasParam, int param) {
    GroupState& s = state();
    if (w == "pard") {
      // A list number's own paragraph words belong to the paragraph it numbers.
      if (s.listText) return true;
      s.inTable = false;
      s.nesting = 0;
      s.alignment = Qt::AlignLeft;
      s.leftIndent = s.rightIndent = s.firstIndent = s.spaceBefore = s.spaceAfter = 0;
      s.pageBreakBefore = false;
      s.listNumber = s.listLevel = 0;
      s.tabs.reset();
      s.nextTab = QTextOption::LeftTab;
      s.nextLeader = 0;
    } else if (w == "tx" && hasParam) {
      auto tabs = std::make_shared<std::vector<TabStop>>(s.tabs ? *s.tabs : std::vector<TabStop>{});
      if (tabs->size() < 64) tabs->push_back({std::clamp(param, 0, kLastTabStop), s.nextTab, s.nextLeader});
      s.tabs = std::move(tabs);
      s.nextTab = QTextOption::LeftTab;
      s.nextLeader = 0;
    } else if (w == "tb") {
      s.nextTab = QTextOption::LeftTab;  // a bar, drawn by some editors; no stop
      s.nextLeader = 0;
    } else if (w == "tldot" || w == "tlmdot" || w == "tlhyph" || w == "tlul" || w == "tlth" || w == "tleq") {
      s.nextLeader = w == "tldot" ? u'.' : w == "tlmdot" ? u'\u00B7' : w == "tlhyph" ? u'-' : w == "tleq" ? u'=' : u'_';
    } else if (w == "tqr") {
      s.nextTab = QTextOption::RightTab;
    } else if (w == "tqc") {
      s.nextTab = QTextOption::CenterTab;
    } else if (w == "tqdec") {
      s.nextTab = QTextOption::DelimiterTab;
    } else if (w == "ls" && hasParam) {
      s.listNumber = std::max(0, param);
    } else if (w == "ilvl" && hasParam) {
      s.listLevel = std::clamp(param, 0, 8);
    } else if (w == "ql") {
      s.alignment = Qt::AlignLeft;
    } else if (w == "qc") {
      s.alignment = Qt::AlignHCenter;
    } else if (w == "qr") {
      s.alignment = Qt::AlignRight;
    } else if (w == "qj") {
      s.alignment = Qt::AlignJustify;
    } else if (w == "li" && hasParam) {
      s.leftIndent = param;
    } else if (w == "ri" && hasParam) {
      s.rightIndent = param;
    } else if (w == "fi" && hasParam) {
      s.firstIndent = param;
    } else if (w == "sb" && hasParam) {
      s.spaceBefore = param;
    } else if (w == "sa" && hasParam) {
      s.spaceAfter = param;
    } else if (w == "pagebb") {
      s.pageBreakBefore = !hasParam || param != 0;
    } else {
      return false;
    }
    return true;
  }

  void characterWord(const QByteArray& w, bool hasParam, int param) {
    GroupState& s = state();
    const bool on = !hasParam || param != 0;
    if (w == "b") s.bold = on;
    else if (w == "i") s.italic = on;
    else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulth" || w == "ulw" || w == "uldash" || w == "ulwave")
      s.underline = on;
    else if (w == "ulnone") s.underline = false;
    else if (w == "strike" || w == "striked") s.strike = on;
    else if (w == "v") s.hidden = on;
    else if (w == "caps") s.caps = on;
    else if (w == "scaps") s.smallCaps = on;
    else if (w == "super") s.script = 1;
    else if (w == "sub") s.script = -1;
    else if (w == "nosupersub") s.script = 0;
    else if (w == "fs" && hasParam) s.halfPoints = param;
    else if (w == "cf" && hasParam) s.colour = param;
    else if ((w == "highlight" || w == "cb" || w == "chcbpat") && hasParam) s.highlight = param;
    else if (w == "f" && hasParam) s.font = param;
    else if (w == "af" && hasParam) s.rtlFont = param;
    else if (w == "rtlch") s.rtl = true;
    else if (w == "ltrch") s.rtl = false;
    else if (w == "plain") {
      s.bold = s.italic = s.underline = s.strike = s.hidden = s.caps = s.smallCaps = false;
      s.script = 0;
      s.halfPoints = 24;
      s.colour = s.highlight = 0;
      s.font = s.rtlFont = -1;
      s.rtl = false;
    }
  }

  void fontWord(const QByteArray& w, bool hasParam, int param) {
    if (w == "f" && hasParam) {
      if (m_fontNumber >= 0 && !m_fontName.isEmpty()) endFont();
      m_fontNumber = std::max(0, param);
      m_fontName.clear();
      m_font = FontInfo{};
    } else if (w == "fcharset" && hasParam) {
      m_font.charset = param;
    } else if (w == "cpg" && hasParam) {
      m_font.codePage = param;
    }
  }

  void listWord(const QByteArray& w, bool hasParam, int param) {
    if (w == "list") m_lists.startList();
    else if (w == "listid" && hasParam) m_lists.setListId(param);
    else if (w == "listlevel") m_lists.startLevel();
    else if ((w == "levelnfc" || w == "levelnfcn") && hasParam) m_lists.setLevelFormat(param);
    else if (w == "levelstartat" && hasParam) m_lists.setLevelStart(param);
    else if (w == "leveltext") state().levelText = true;
    else if (w == "levelnumbers") state().levelText = false;
    else if (w == "u" && hasParam && state().levelText) {
      const int code = unicodeOf(param);
      if (code >= 0) m_lists.appendLevelText(symbolBullet(QChar(static_cast<char16_t>(code))));
      m_pendingSkip = state().unicodeSkip;
    } else if (w == "uc" && hasParam) {
      state().unicodeSkip = std::clamp(param, 0, 16);
    }
  }

  void pictureWord(const QByteArray& w, int param) {
    if (w == "pngblip" || w == "jpegblip") m_picture.shown = true;
    else if (w == "picwgoal") m_picture.goalWidth = param;
    else if (w == "pichgoal") m_picture.goalHeight = param;
    else if (w == "picscalex") m_picture.scaleX = param;
    else if (w == "picscaley") m_picture.scaleY = param;
  }

  const QByteArray& m_in;
  QTextDocument* m_document;
  qsizetype m_pos = 0;
  QTextCursor m_cursor;
  std::vector<GroupState> m_stack;
  QByteArray m_bytes;  // text bytes not yet decoded
  QString m_pending;   // decoded text not yet in the document
  int m_pendingSkip = 0;
  bool m_starNext = false;
  bool m_blockFormatted = false;
  bool m_pageBreak = false;
  bool m_numbered = false;  // the paragraph shows its list number already
  RtfLists m_lists;
  bool m_sectionStart = false;  // between a \sect and the next section's first text
  qint64 m_inserted = 0;        // characters put into the document and its parts so far

  Story m_story = Story::Body;  // the part being read, into m_storyDocument unless the body
  int m_storyRank = 0;
  std::unique_ptr<QTextDocument> m_storyDocument;
  std::vector<SavedStory> m_stories;
  std::unique_ptr<QTextDocument> m_header, m_footer, m_notes;
  int m_headerRank = 0, m_footerRank = 0;
  int m_noteNumber = 0;
  bool m_shapeLine = true;   // the text box has a line round it
  bool m_shapeShown = false;  // the shape's text box is shown: its stand-in for other readers is not
  QByteArray m_shapeProperty, m_shapeText;
  std::vector<Field> m_fields;

  int m_defaultTab = 720;  // \deftab, twips
  std::array<int, 4> m_margins = {-1, -1, -1, -1};

  int m_codePage = 1252;
  int m_defaultFont = 0;
  QHash<int, FontInfo> m_fonts;
  int m_fontNumber = -1;
  FontInfo m_font;
  QByteArray m_fontName;

  QList<QColor> m_colours;
  int m_red = 0, m_green = 0, m_blue = 0;
  bool m_colourSet = false;

  PictureData m_picture;
  int m_pictures = 0;

  std::unique_ptr<RtfTables> m_tables;
};

}  // namespace

void readRtf(const QByteArray& rtf, QTextDocument* document) {
  // One edit for the whole sheet: the document works out its tables' frames once, not after
  // each table, and keeps no undo steps for a text nobody edits.
  const bool undo = document->isUndoRedoEnabled();
  document->clear();
  document->setUndoRedoEnabled(false);
  QTextCursor edit(document);
  edit.beginEditBlock();
  {
    RtfReader reader(rtf, document);
    reader.run();
  }
  edit.endEditBlock();
  document->setUndoRedoEnabled(undo);
}

bool looksLikeRtf(const QByteArray& bytes) { return bytes.trimmed().startsWith("{\\rtf"); }

}  // namespace brv
