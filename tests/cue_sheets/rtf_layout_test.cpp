// Cue sheets laid out as Word and LibreOffice write them: tab columns, indents, table borders
// and shading, headers, footers, notes and text boxes, measured on the laid-out document in
// twips (15 to the screen's pixel) and on the printed page.
#include "cue_sheets/sheet_printing.h"
#include "interfaces/rtf_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <gtest/gtest.h>

namespace brv {
namespace {

// An inch is 1440 twips and 96 pixels, and 1440 / 96 = 15. A stop at 4320 twips therefore lies 288
// pixels from the text's edge.
constexpr double kTwipsPerPixel = 15;
constexpr double kNear = 20;  // twips: a pixel and a little rounding

// A round-dance cue sheet as Word 2003 writes it: a title in the header, page numbers in the
// footer, measures, figures and counts in tab columns (left, right and decimal), a numbered
// list with a hanging indent, an indented paragraph with an equation field and a footnote,
// and a text box with no line round it.
const QByteArray kWordCueSheet =
    "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\stshfdbch0\\stshfloch0\\stshfhich0\\stshfbi0\\deflang1033\\deflangfe1033"
    "{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
    "{\\f1\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}}\r\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green192\\blue192;}\r\n"
    "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\fs24"
    "\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 \\snext0 Normal;}{\\s15\\ql \\li0\\ri0\\widctlpar"
    "\\tqc\\tx4320\\tqr\\tx8640\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\fs24 \\sbasedon0 \\snext15 header;}}\r\n"
    "{\\*\\listtable{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc0\\levelnfcn0\\leveljc0\\leveljcn0"
    "\\levelfollow0\\levelstartat1\\levelspace0\\levelindent0{\\leveltext\\leveltemplateid67698703\\'02\\'00.;}"
    "{\\levelnumbers\\'01;}\\fi-360\\li720\\jclisttab\\tx720\\lin720 }{\\listname ;}\\listid1}}\r\n"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\r\n"
    "{\\info{\\title Moon River}{\\author Cuer}{\\operator Cuer}}\\paperw12240\\paperh15840\\margl1440\\margr1440"
    "\\margt1440\\margb1440\\gutter0\\ltrsect \r\n"
    "\\deftab720\\widowctrl\\ftnbj\\aenddoc\\noxlattoyen\\expshrtn\\noultrlspc\\dntblnsbdb\\nospaceforul\\formshade"
    "\\horzdoc\\dgmargin\\dghspace180\\dgvspace180\\dghorigin1800\\dgvorigin1440\\dghshow1\\dgvshow1\r\n"
    "\\jexpand\\viewkind1\\viewscale100\\pgbrdrhead\\pgbrdrfoot\\splytwnine\\ftnlytwnine\\htmautsp\\nolnhtadjtbl"
    "\\useltbefaft\\alntblind\\lytcalctblwd\\lyttblrtgr\\lnbrkrule\\nobrkwrptbl\\snaptogridincell\\allowfieldendsel"
    "\\wrppunct\\asianbrkrule\\rsidroot2556\\newtblstyruls\\nogrowautofit \\fet0\\sectd \\ltrsect\\linex0\\endnhere"
    "\\sectlinegrid360\\sectdefaultcl\\sftnbj \r\n"
    "{\\header \\ltrpar \\pard\\plain \\ltrpar\\s15\\qc \\li0\\ri0\\widctlpar\\tqc\\tx4320\\tqr\\tx8640\\wrapdefault"
    "\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\fs24\\lang1033\\langfe1033\\cgrid\\langnp1033"
    "\\langfenp1033 {\\b\\caps\\fs32 Moon River Waltz\\par }}\r\n"
    "{\\footer \\ltrpar \\pard\\plain \\ltrpar\\s16\\qc \\li0\\ri0\\widctlpar\\tqc\\tx4320\\tqr\\tx8640\\wrapdefault"
    "\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\fs20\\lang1033\\langfe1033\\cgrid\\langnp1033"
    "\\langfenp1033 {Page }{\\field{\\*\\fldinst { PAGE }}{\\fldrslt {\\lang1024\\langfe1024\\noproof 1}}}{ of }"
    "{\\field{\\*\\fldinst { NUMPAGES }}{\\fldrslt {\\lang1024\\langfe1024\\noproof 1}}}{\\par }}\r\n"
    "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}\r\n"
    "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\tx1440\\tqr\\tx4320\\tqdec\\tx6480\\wrapdefault\\aspalpha"
    "\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\fs24\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 "
    "{\\b MEAS\\tab FIGURE\\tab COUNT\\tab TIME\\par }\r\n"
    "{1-4\\tab Wait; Apart Point\\tab 4\\tab 1.5\\par }\r\n"
    "{5-8\\tab Box\\tab 12\\tab 12.25\\par }\r\n"
    "\\pard \\ltrpar\\ql \\fi-360\\li720\\ri0\\widctlpar\\jclisttab\\tx720\\wrapdefault\\aspalpha\\aspnum\\faauto"
    "\\adjustright\\rin0\\lin0\\itap0\\pararsid1 {\\listtext\\pard\\plain\\ltrpar \\fs24\\lang1033\\langfe1033"
    "\\langnp1033\\langfenp1033 \\hich\\af0\\dbch\\af0\\loch\\f0 1.\\tab}\\ls1 {Open vine four to a banjo, wrap the "
    "lady in for a twirl, then a side corte and recover, and a left turning box to end\\par }\r\n"
    "\\pard \\ltrpar\\ql \\fi360\\li1440\\ri720\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright"
    "\\itap0 {Ending, one {\\field{\\*\\fldinst { EQ \\\\f(1,2) }}{\\fldrslt }} turn}{\\cs18\\super \\chftn "
    "{\\footnote \\ltrpar \\pard\\plain \\ltrpar\\s17\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\itap0 \\fs20 "
    "{\\cs18\\super \\chftn } {Counts as the choreographer wrote them.}}}{\\par }\r\n"
    "\\pard\\plain {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright4320\\shpbottom720\\shpfhdr0\\shpbxcolumn"
    "\\shpbxignore\\shpbypara\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz0\\shplid1026{\\sp{\\sn shapeType}"
    "{\\sv 202}}{\\sp{\\sn fFlipH}{\\sv 0}}{\\sp{\\sn fFlipV}{\\sv 0}}{\\sp{\\sn lTxid}{\\sv 65536}}{\\sp{\\sn fLine}"
    "{\\sv 0}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}{\\shptxt \\ltrpar \\pard\\plain \\ltrpar\\qc \\li0\\ri0\\widctlpar"
    "\\wrapdefault\\itap0 \\fs24 {\\b Phase IV Waltz\\par }}}{\\shprslt{\\*\\do\\dobxcolumn\\dobypara\\dodhgt8192"
    "\\dptxbx\\dptxbxmar{\\dptxbxtext\\ltrpar \\pard\\plain \\ltrpar\\qc \\li0\\ri0\\widctlpar\\wrapdefault\\itap0 "
    "\\fs24 {\\b Phase IV Waltz\\par }}\\dpx0\\dpy0\\dpxsize4320\\dpysize720\\dpfillfgcr255\\dpfillfgcg255"
    "\\dpfillfgcb255\\dpfillbgcr255\\dpfillbgcg255\\dpfillbgcb255\\dpfillpat1\\dplinehollow}}}{After the box\\par }\r\n"
    "\\pard\\plain {\\page }{Second page\\par }}";

// Tables as LibreOffice 7 writes them from a page: a title row as wide as the three cells
// under it, borders and cell colours, then a table with no borders at all.
const QByteArray kLibreOfficeTables =
    "{\\rtf1\\ansi\\deff3\\adeflang1025\n"
    "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f3\\froman\\fprq2\\fcharset0 Liberation Serif"
    "{\\*\\falt Times New Roman};}}\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;\\red0\\green255\\blue0;"
    "\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green255\\blue255;"
    "\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"
    "\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;\\red192\\green192\\blue192;}\n"
    "{\\stylesheet{\\s0\\snext0\\rtlch\\af7\\afs24\\alang1081 \\ltrch\\lang1033\\langfe2052\\hich\\af3\\loch"
    "\\nowidctlpar\\hyphpar0\\ltrpar\\cf0\\f3\\fs24\\lang1033\\dbch\\af5\\langfe2052 Normal;}\n"
    "{\\s20\\sbasedon0\\snext20\\loch\\nowidctlpar\\noline Table Contents;}\n"
    "}{\\*\\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}{\\info{\\creatim\\yr0\\mo0"
    "\\dy0\\hr0\\min0}}{\\*\\userprops}\\deftab709\n"
    "\\hyphauto1\\viewscale100\n"
    "\\formshade\\paperh16838\\paperw11906\\margl1134\\margr567\\margt567\\margb567\\sectd\\sbknone\\pgndec"
    "\\sftnnar\\saftnnrlc\\sectunlocked1\\pgwsxn11906\\pghsxn16838\\marglsxn1134\\margrsxn567\\margtsxn567"
    "\\margbsxn567\\ftnbj\\ftnstart1\\ftnrstcont\\ftnnar\\aenddoc\\aftnrstcont\\aftnstart1\\aftnnrlc\n"
    "{\\*\\ftnsep\\chftnsep}\\pgndec\\pard\\plain \\s16\\loch\\sl276\\slmult1\\sb0\\sa140\\ql\\ltrpar{\\loch\n"
    "Before}\n"
    "\\par \\trowd\\trql\\ltrrow\\trpaddft3\\trpaddt0\\trpaddfl3\\trpaddl0\\trpaddfb3\\trpaddb0\\trpaddfr3\\trpaddr0"
    "\\clbrdrt\\brdrs\\brdrw15\\brdrcf15\\clpadfl3\\clpadl28\\clbrdrl\\brdrs\\brdrw15\\brdrcf15\\clpadft3\\clpadt28"
    "\\clbrdrb\\brdrhair\\brdrw1\\brdrcf15\\clpadfb3\\clpadb28\\clbrdrr\\brdrs\\brdrw15\\brdrcf15\\clpadfr3\\clpadr28"
    "\\clcbpat16\\clvertalc\\cellx1649\\pard\\plain \\s20\\loch\\nowidctlpar\\noline\\intbl\\ql\\nowidctlpar\\noline"
    "\\ltrpar{\\loch\n"
    "MOON RIVER}\\cell\\row\\pard\\trowd\\trql\\ltrrow\\trpaddft3\\trpaddt0\\trpaddfl3\\trpaddl0\\trpaddfb3\\trpaddb0"
    "\\trpaddfr3\\trpaddr0\\clpadfl3\\clpadl28\\clbrdrl\\brdrs\\brdrw15\\brdrcf15\\clpadft3\\clpadt28\\clbrdrb\\brdrs"
    "\\brdrw15\\brdrcf15\\clpadfb3\\clpadb28\\clbrdrr\\brdrs\\brdrw15\\brdrcf15\\clpadfr3\\clpadr28\\clvertalc"
    "\\cellx585\\clpadfl3\\clpadl28\\clbrdrl\\brdrhair\\brdrw1\\brdrcf15\\clpadft3\\clpadt28\\clbrdrb\\brdrs\\brdrw15"
    "\\brdrcf15\\clpadfb3\\clpadb28\\clbrdrr\\brdrs\\brdrw15\\brdrcf15\\clpadfr3\\clpadr28\\clcbpat7\\clvertalc"
    "\\cellx1344\\clpadfl3\\clpadl28\\clbrdrl\\brdrhair\\brdrw1\\brdrcf15\\clpadft3\\clpadt28\\clbrdrb\\brdrs\\brdrw15"
    "\\brdrcf15\\clpadfb3\\clpadb28\\clbrdrr\\brdrs\\brdrw15\\brdrcf15\\clpadfr3\\clpadr28\\clvertalc\\cellx1649"
    "\\pard\\plain \\s20\\loch\\nowidctlpar\\noline\\intbl\\ql\\nowidctlpar\\noline\\ltrpar{\\loch\n"
    "1-4}\\cell\\pard\\plain \\s20\\loch\\nowidctlpar\\noline\\intbl\\ql\\nowidctlpar\\noline\\ltrpar{\\loch\n"
    "Wait}\\cell\\pard\\plain \\s20\\loch\\nowidctlpar\\noline\\intbl\\ql\\nowidctlpar\\noline\\ltrpar{\\loch\n"
    "4}\\cell\\row\\pard\\pard\\plain \\s16\\loch\\sl276\\slmult1\\sb0\\sa140\\sl276\\slmult1\\ql\\sb0\\sa140\\ltrpar"
    "{\\loch\n"
    "Mid}\n"
    "\\par \\trowd\\trql\\ltrrow\\trpaddft3\\trpaddt0\\trpaddfl3\\trpaddl0\\trpaddfb3\\trpaddb0\\trpaddfr3\\trpaddr0"
    "\\clpadfl3\\clpadl28\\clpadft3\\clpadt28\\clpadfb3\\clpadb28\\clpadfr3\\clpadr28\\clvertalc\\cellx286\\clpadfl3"
    "\\clpadl28\\clpadft3\\clpadt28\\clpadfb3\\clpadb28\\clpadfr3\\clpadr28\\clvertalc\\cellx587\\pard\\plain \\s20"
    "\\loch\\nowidctlpar\\noline\\intbl\\ql\\nowidctlpar\\noline\\ltrpar{\\loch\n"
    "A}\\cell\\pard\\plain \\s20\\loch\\nowidctlpar\\noline\\intbl\\ql\\nowidctlpar\\noline\\ltrpar{\\loch\n"
    "B}\\cell\\row\\pard\\pard\\plain \\s16\\loch\\sl276\\slmult1\\sb0\\sa140\\sl276\\slmult1\\ql\\sb0\\sa140\\ltrpar"
    "{\\loch\n"
    "After}\n"
    "\\par }";

// Qt may put off laying out a document until something asks for the result. Asking for the size
// makes it finish, and without that the blocks could have no lines to measure. The width is in
// pixels: 800 is 12000 twips, enough for the stops up to 7200.
void layOut(QTextDocument& doc, qreal width = 800) {
  doc.setTextWidth(width);
  doc.documentLayout()->documentSize();
}

// Goes through every block of the document in order, those inside frames and table cells included,
// and returns the first whose text has this beginning. The result is an invalid block when there
// is none.
QTextBlock blockStarting(const QTextDocument& doc, const QString& text) {
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b.text().startsWith(text)) return b;
  }
  return QTextBlock();
}

// Where the character at the index of the block starts, in twips from the text's left edge.
double xOf(const QTextBlock& block, int index) {
  // The document must have been through layOut first. The block's position already includes the
  // document's margin, so the margin is taken off again: with a margin of 4 pixels, a character at
  // pixel 100 is at (100 - 4) * 15 = 1440 twips. This holds for blocks directly in the root frame;
  // the check of a table cell further down uses blockBoundingRect instead.
  const QTextLayout* layout = block.layout();
  const QTextLine line = layout->lineForTextPosition(index);
  const double margin = block.document()->documentMargin();
  return (layout->position().x() + line.cursorToX(index) - margin) * kTwipsPerPixel;
}

// Measures the first place where the text occurs, and the text has to be in the block.
double xOf(const QTextBlock& block, const QString& text) { return xOf(block, static_cast<int>(block.text().indexOf(text))); }

// The reader marks the frames it makes for a header, footer, notes or text box with a property,
// and that mark is what tells them apart here, not their position. Returns null when the sheet has
// no such part.
QTextFrame* part(QTextDocument& doc, SheetPart kind) {
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    if (frame->frameFormat().intProperty(kSheetPartProperty) == static_cast<int>(kind)) return frame;
  }
  return nullptr;
}

// selectedText separates paragraphs with U+2029, which is turned into a newline so that the
// expected strings can be written plainly.
QString frameText(QTextFrame* frame) {
  QTextCursor c(frame->document());
  c.setPosition(frame->firstPosition());
  c.setPosition(frame->lastPosition(), QTextCursor::KeepAnchor);
  return c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

TEST(RtfLayout, TabColumnsLandWhereTheSheetSetsThem) {
  QTextDocument sheet;
  readRtf(kWordCueSheet, &sheet);
  layOut(sheet);
  const QTextBlock heading = blockStarting(sheet, QStringLiteral("MEAS"));
  ASSERT_TRUE(heading.isValid());
  // The stops as written, then the default ones every 720 twips after the last.
  const QList<QTextOption::Tab> tabs = heading.blockFormat().tabPositions();
  // A fatal check, because the lines below index the list up to 3.
  ASSERT_GE(tabs.size(), 4);
  EXPECT_NEAR(tabs[0].position * kTwipsPerPixel, 1440, 1);
  EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
  EXPECT_NEAR(tabs[1].position * kTwipsPerPixel, 4320, 1);
  EXPECT_EQ(tabs[1].type, QTextOption::RightTab);
  EXPECT_NEAR(tabs[2].position * kTwipsPerPixel, 6480, 1);
  EXPECT_EQ(tabs[2].type, QTextOption::DelimiterTab);
  EXPECT_EQ(tabs[2].delimiter, QLatin1Char('.'));
  // 6480 is nine times the sheet's \deftab of 720, so the first default stop after it is at 7200.
  EXPECT_NEAR(tabs[3].position * kTwipsPerPixel, 7200, 1);
  // Each row's columns line up under the heading's: figures from 1440, counts ending at 4320,
  // times with their points at 6480.
  for (const QString& row : {QStringLiteral("1-4"), QStringLiteral("5-8")}) {
    const QTextBlock b = blockStarting(sheet, row);
    ASSERT_TRUE(b.isValid()) << row.toStdString();
    const QStringList cells = b.text().split(QLatin1Char('\t'));
    ASSERT_EQ(cells.size(), 4);
    // Positions in the text are worked out from the cell lengths, with 1 for each tab. In the row
    // 1-4 the figure starts at 3 + 1 = 4; the figure has 17 characters, so the count ends at 4 +
    // 17 + 1 + 1 = 23. That is the index of the tab after the count, and its x is where the
    // right-aligned count ends.
    const int figure = static_cast<int>(cells[0].size()) + 1;
    const int countEnd = figure + static_cast<int>(cells[1].size() + 1 + cells[2].size());
    EXPECT_NEAR(xOf(b, figure), 1440, kNear) << row.toStdString();
    EXPECT_NEAR(xOf(b, countEnd), 4320, kNear) << row.toStdString();
    // The time is the last cell, so the last point in the row is the one that has to stand on the
    // decimal stop.
    EXPECT_NEAR(xOf(b, static_cast<int>(b.text().lastIndexOf(QLatin1Char('.')))), 6480, kNear) << row.toStdString();
  }
  EXPECT_NEAR(xOf(heading, QStringLiteral("FIGURE")), 1440, kNear);

  // Stops of each kind, measured from the text's edge whatever the paragraph's indent, and the
  // default stops of \deftab after them.
  struct Case {
    const char* paragraph;
    const char* word;
    double at;  // twips where the word starts (or ends, or has its point, as its stop says)
    enum { Starts, Centred, Ends, Point } how;
  };
  // Default stops are 360 twips apart here. With \li1440 the letter A starts at 1440 and the tab
  // goes to the next multiple, 1800. A set stop left of the text is no use: at \li1440 the one at
  // 720 is already passed, so the tab goes on to 2880. With \fi-360\li720 the line starts at 360
  // and the indent at 720 stops the tab, unless a set stop comes before the indent, as 1080 does
  // before 1440.
  const Case cases[] = {
      {"\\tx1440 A\\tab Word", "Word", 1440, Case::Starts},
      {"\\tqc\\tx4320 A\\tab Centred", "Centred", 4320, Case::Centred},
      {"\\tqr\\tldot\\tx4320 A\\tab Right", "Right", 4320, Case::Ends},
      {"\\tqdec\\tx4320 A\\tab 12.25", "12.25", 4320, Case::Point},
      {"A\\tab Default", "Default", 360, Case::Starts},
      {"\\li1440 A\\tab Default", "Default", 1800, Case::Starts},
      {"\\li1440\\tx720\\tx2880 A\\tab Past", "Past", 2880, Case::Starts},
      {"\\fi-360\\li720 1.\\tab Hanging", "Hanging", 720, Case::Starts},
      {"\\fi-720\\li1440\\tx1080 a)\\tab Set", "Set", 1080, Case::Starts},
      // Past a stop the hanging indent is the next one; default stops count from the page's edge.
      {"\\fi-360\\li1080\\tx900 a)\\tab Passed", "Passed", 1080, Case::Starts},
      {"\\fi720\\li720 A\\tab First", "First", 1800, Case::Starts},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    // Each paragraph gets a document of its own, so it is the first block and takes no tab stops
    // from a case before it.
    readRtf(QByteArray("{\\rtf1\\ansi\\deftab360{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0 ") + c.paragraph + "\\par}", &doc);
    layOut(doc);
    const QTextBlock b = doc.begin();
    const QString word = QString::fromLatin1(c.word);
    const int start = static_cast<int>(b.text().indexOf(word));
    ASSERT_GE(start, 0) << c.paragraph;
    const int end = start + static_cast<int>(word.size());
    double x = xOf(b, start);
    // Every case is reduced to one x that has to match the stop: the middle of the word, its end,
    // its decimal point or, if none of these is asked for, its start.
    if (c.how == Case::Centred) x = (xOf(b, start) + xOf(b, end)) / 2;
    if (c.how == Case::Ends) x = xOf(b, end);
    if (c.how == Case::Point) x = xOf(b, static_cast<int>(b.text().indexOf(QLatin1Char('.'))));
    EXPECT_NEAR(x, c.at, kNear) << c.paragraph;
  }
}

// Dark pixels of the document drawn with its leaders, between two x positions on a block's
// first line.
int inkBetween(QTextDocument& doc, const QTextBlock& block, double fromTwips, double toTwips) {
  // The image has one pixel for each unit of the layout, so positions in twips turn into pixels by
  // dividing by 15 and adding the margin.
  QImage image(doc.size().toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  doc.drawContents(&painter);
  // Drawing the contents leaves the space of a tab empty. The leaders are a second pass over the
  // same painter, and this pass is what the ink count is about.
  drawTabLeaders(painter, doc, QRectF(QPointF(0, 0), doc.size()));
  painter.end();
  const QTextLine line = block.layout()->lineAt(0);
  const double margin = doc.documentMargin();
  int ink = 0;
  // line.y() counts from the top of the block and only the document's margin is added, so the rows
  // are right for a block at the very top of the document, which is where the test puts it.
  for (int y = static_cast<int>(line.y() + margin); y < static_cast<int>(line.y() + margin + line.height()); ++y) {
    for (int x = static_cast<int>(fromTwips / kTwipsPerPixel + margin); x < static_cast<int>(toTwips / kTwipsPerPixel + margin); ++x)
      ink += qGray(image.pixel(x, y)) < 128;
  }
  // Only pixels darker than mid-grey were counted, so the pale edges of smoothed glyphs don't
  // count as ink.
  return ink;
}

TEST(RtfLayout, TabLeadersFillTheSpaceBeforeTheirStops) {
  struct Case {
    const char* paragraph;
    char16_t leader;  // the paragraph's one leader
    bool filled;      // before the last tab's stop
  };
  // A leader and an alignment both apply to the next \tx and may come in either order. In the last
  // case the points belong to the stop at 720 alone: the paragraph has one leader, yet the space
  // before 4320, where the last tab goes, must stay empty.
  const Case cases[] = {
      {"\\tqr\\tldot\\tx4320 A\\tab B", u'.', true},
      {"\\tldot\\tqr\\tx4320 A\\tab B", u'.', true},
      {"\\li1440\\tqr\\tlhyph\\tx4320 A\\tab B", u'-', true},
      {"\\fi-2880\\li2880\\tlul\\tx2160 A\\tab B", u'_', true},
      {"\\tqc\\tleq\\tx4320 A\\tab B", u'=', true},
      {"\\tqr\\tx4320 A\\tab B", 0, false},
      {"\\tldot\\tx720\\tx4320 A\\tab\\tab B", u'.', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paragraph);
    QTextDocument doc;
    readRtf(QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs24 ") + c.paragraph + "\\par}", &doc);
    layOut(doc, 600);
    const QTextBlock b = doc.begin();
    // The list has one point for each stop with a leader, and its y holds the leader's character
    // code. A paragraph without leaders gives an empty list.
    const auto leaders = b.blockFormat().property(kTabLeaderProperty).value<QList<QPointF>>();
    ASSERT_EQ(leaders.size(), c.leader ? 1 : 0);
    if (c.leader) {
      EXPECT_EQ(leaders[0].y(), c.leader);
    }
    // Between the letter before the last tab and the B after it.
    const int tab = static_cast<int>(b.text().lastIndexOf(QLatin1Char('\t')));
    // Moves 30 twips, two pixels, in from both sides, so that the edges of A and B are not counted
    // as leader ink.
    const double from = xOf(b, tab) + 30, to = xOf(b, tab + 1) - 30;
    // Makes sure that the tab really opened a wide gap. If it had collapsed, finding no ink would
    // prove nothing in the cases that expect none.
    ASSERT_GT(to - from, 1000);
    const int ink = inkBetween(doc, b, from, to);
    if (c.filled) EXPECT_GT(ink, 10);
    else EXPECT_EQ(ink, 0);
  }
}

TEST(RtfLayout, ListsAndIndentsAsWritten) {
  QTextDocument sheet;
  readRtf(kWordCueSheet, &sheet);
  layOut(sheet, 300);  // narrow, so the list item wraps
  const QTextBlock item = blockStarting(sheet, QStringLiteral("1.\t"));
  ASSERT_TRUE(item.isValid());
  EXPECT_NEAR(item.blockFormat().leftMargin() * kTwipsPerPixel, 720, 1);
  EXPECT_NEAR(item.blockFormat().textIndent() * kTwipsPerPixel, -360, 1);
  // The loop below starts at the second line, so with a single line it would check nothing.
  ASSERT_GE(item.layout()->lineCount(), 2);
  // The number hangs at 360; the text starts at 720 and every wrapped line under it.
  EXPECT_NEAR(xOf(item, 0), 360, kNear);
  EXPECT_NEAR(xOf(item, QStringLiteral("Open")), 720, kNear);
  for (int i = 1; i < item.layout()->lineCount(); ++i)
    EXPECT_NEAR(xOf(item, item.layout()->lineAt(i).textStart()), 720, kNear) << "line " << i + 1;

  const QTextBlock ending = blockStarting(sheet, QStringLiteral("Ending"));
  ASSERT_TRUE(ending.isValid());
  EXPECT_NEAR(ending.blockFormat().leftMargin() * kTwipsPerPixel, 1440, 1);
  EXPECT_NEAR(ending.blockFormat().rightMargin() * kTwipsPerPixel, 720, 1);
  EXPECT_NEAR(ending.blockFormat().textIndent() * kTwipsPerPixel, 360, 1);
  // The first line starts at the left indent plus the first-line indent, 1440 + 360 = 1800.
  EXPECT_NEAR(xOf(ending, 0), 1800, kNear);
}

// Three tables are looked at: one with borders and colours, one with no lines at all, and one from
// Word with shading and another table inside a cell.
TEST(RtfLayout, TablesKeepTheirColumnsBordersAndShading) {
  QTextDocument doc;
  readRtf(kLibreOfficeTables, &doc);
  QList<QTextTable*> tables;
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    if (auto* table = qobject_cast<QTextTable*>(frame)) tables << table;
  }
  ASSERT_EQ(tables.size(), 2);
  QTextTable* cue = tables[0];
  // The two rows are written with different edges, the title with 1649 alone and the cue row with
  // 585, 1344 and 1649. They still have to make one table, whose columns come from all the edges
  // together.
  ASSERT_EQ(cue->columns(), 3);
  ASSERT_EQ(cue->rows(), 2);
  const QList<QTextLength> widths = cue->format().columnWidthConstraints();
  ASSERT_EQ(widths.size(), 3);
  const double edges[] = {585, 1344, 1649};
  double left = 0;
  for (int c = 0; c < 3; ++c) {
    // Gives widths of 585, 1344 - 585 = 759 and 1649 - 1344 = 305 twips. The edges are counted
    // from the table's left side, not from the page.
    EXPECT_NEAR(widths[c].rawValue() * kTwipsPerPixel, edges[c] - left, 1) << "column " << c;
    left = edges[c];
  }
  // The title is as wide as the three cells under it, on its grey.
  const QTextTableCell title = cue->cellAt(0, 0);
  EXPECT_EQ(title.columnSpan(), 3);
  const QTextTableCellFormat titleFormat = title.format().toTableCellFormat();
  // Colours are counted from the empty first entry of the colour table, which is number 0. That
  // makes \clcbpat16 the light grey 192, \brdrcf15 the 128 grey of the lines and \clcbpat7 the
  // yellow of the cell with Wait.
  EXPECT_EQ(titleFormat.background().color(), QColor(192, 192, 192));
  EXPECT_NEAR(titleFormat.topBorder() * kTwipsPerPixel, 15, 1);
  EXPECT_EQ(titleFormat.topBorderBrush().color(), QColor(128, 128, 128));
  // The hairline is 1 twip wide, a fifteenth of a pixel, and must not be rounded down to no line.
  EXPECT_GT(titleFormat.bottomBorder(), 0) << "a hairline";
  EXPECT_NEAR(titleFormat.leftPadding() * kTwipsPerPixel, 28, 1);
  const QTextTableCellFormat wait = cue->cellAt(1, 1).format().toTableCellFormat();
  EXPECT_EQ(wait.background().color(), QColor(255, 255, 0));
  EXPECT_EQ(wait.topBorder(), 0) << "the writer gave this cell no top line";
  EXPECT_GT(wait.bottomBorder(), 0);
  EXPECT_EQ(cue->cellAt(1, 0).format().toTableCellFormat().background().style(), Qt::NoBrush);
  // The lines belong to the cells. A border on the table as well would draw a frame that the
  // writer didn't ask for.
  EXPECT_EQ(cue->format().border(), 0) << "no line of the table's own";

  // No borders where the writer set none.
  QTextTable* plain = tables[1];
  for (int c = 0; c < plain->columns(); ++c) {
    const QTextTableCellFormat f = plain->cellAt(0, c).format().toTableCellFormat();
    EXPECT_EQ(f.topBorder() + f.leftBorder() + f.bottomBorder() + f.rightBorder(), 0) << "cell " << c;
  }

  // Word's shading: a share of black over the cell's colour (or white); a table in a cell.
  QTextDocument word;
  readRtf("{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
          "\\trowd\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 \\trbrdrb\\brdrs\\brdrw10 "
          "\\trbrdrr\\brdrs\\brdrw10 \\trbrdrh\\brdrs\\brdrw10 \\trbrdrv\\brdrs\\brdrw10 "
          "\\clshdng2000\\cellx1440\\clcbpat2\\clshdng5000\\cellx2880\\cellx5000"
          "\\pard\\intbl\\itap1 A\\cell B\\cell\\pard\\intbl\\itap2 In1\\nestcell In2\\nestcell"
          "{\\*\\nesttableprops\\trowd\\trgaph108\\cellx3500\\cellx4500\\nestrow}{\\nonesttables\\par}"
          "\\pard\\intbl\\itap1 C\\cell\\pard\\intbl{\\trowd\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 "
          "\\trbrdrl\\brdrs\\brdrw10 \\trbrdrb\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 \\trbrdrh\\brdrs\\brdrw10 "
          "\\trbrdrv\\brdrs\\brdrw10 \\clshdng2000\\cellx1440\\clcbpat2\\clshdng5000\\cellx2880\\cellx5000\\row}}",
          &word);
  QTextTable* outer = nullptr;
  // Keeps the first table found under the root; the inner one hangs under the outer table's frame
  // and is looked for there.
  for (QTextFrame* frame : word.rootFrame()->childFrames()) outer = outer ? outer : qobject_cast<QTextTable*>(frame);
  ASSERT_TRUE(outer);
  ASSERT_EQ(outer->columns(), 3);
  // The row starts its gap left of the text's edge: the first cell's text is at the edge.
  EXPECT_NEAR(outer->format().leftMargin() * kTwipsPerPixel, -108, 1);
  layOut(word);
  const QTextBlock a = outer->cellAt(0, 0).firstCursorPosition().block();
  // (and the cell's line, which the layout puts before the gap)
  EXPECT_NEAR((word.documentLayout()->blockBoundingRect(a).x() - word.documentMargin()) * kTwipsPerPixel, 15, kNear);
  // The shading is in hundredths of a percent. 2000 is 20 percent black over white, 255 * 0.8 =
  // 204; 5000 is half black over the red of \clcbpat2, 255 / 2 rounded to 128.
  EXPECT_EQ(outer->cellAt(0, 0).format().toTableCellFormat().background().color().rgb(), qRgb(204, 204, 204));
  EXPECT_EQ(outer->cellAt(0, 1).format().toTableCellFormat().background().color().rgb(), qRgb(128, 0, 0));
  EXPECT_GT(outer->cellAt(0, 2).format().toTableCellFormat().leftBorder(), 0) << "the row's inside line";
  QTextTable* inner = nullptr;
  const QTextTableCell third = outer->cellAt(0, 2);
  for (QTextFrame* frame : outer->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    // A nested table is a child frame of the whole outer table and not of a cell, so its cell is
    // found by comparing positions: it must start and end within the third cell.
    if (table && table->firstPosition() >= third.firstPosition() && table->lastPosition() <= third.lastPosition())
      inner = table;
  }
  ASSERT_TRUE(inner) << "the table inside the third cell is a table";
  EXPECT_EQ(inner->columns(), 2);
  EXPECT_EQ(inner->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("In2"));
  // The second inner column runs from 3500 to 4500.
  EXPECT_NEAR(inner->format().columnWidthConstraints()[1].rawValue() * kTwipsPerPixel, 1000, 1);
  // The cells of the inner table are joined with spaces, so the outer row stays on one line with
  // three tabbed fields. The \nonesttables group, meant for readers without nested tables, adds
  // nothing.
  EXPECT_EQ(sheetPlainText(word), QStringLiteral("\nA\tB\tIn1 In2 C\n"));
}

TEST(RtfLayout, HeaderFooterNotesTextBoxesAndFields) {
  QTextDocument sheet;
  readRtf(kWordCueSheet, &sheet);
  const QList<QTextFrame*> frames = sheet.rootFrame()->childFrames();
  // The checks below index from both ends of this list and expect a header, a text box, the notes
  // and a footer in it.
  ASSERT_GE(frames.size(), 4);
  QTextFrame* header = part(sheet, SheetPart::Header);
  QTextFrame* box = part(sheet, SheetPart::TextBox);
  QTextFrame* notes = part(sheet, SheetPart::Notes);
  QTextFrame* footer = part(sheet, SheetPart::Footer);
  ASSERT_TRUE(header && box && notes && footer);
  // The header first, the notes and the footer last; the box where it stands.
  EXPECT_EQ(frames.first(), header);
  EXPECT_EQ(frames.last(), footer);
  EXPECT_EQ(frames[frames.size() - 2], notes);
  EXPECT_EQ(frameText(header), QStringLiteral("Moon River Waltz"));
  QTextCursor title(&sheet);
  // A cursor's charFormat is that of the character before it, so the cursor has to stand after the
  // first letter to see how the title is set.
  title.setPosition(header->firstPosition() + 1);
  EXPECT_EQ(title.charFormat().fontCapitalization(), QFont::AllUppercase);
  // These are the results stored in the sheet's PAGE and NUMPAGES fields, both 1. On paper the
  // same footer has to show the real numbers, which the printing test below checks.
  EXPECT_EQ(frameText(footer), QStringLiteral("Page 1 of 1"));
  // Centred as written, not in the format of the body's first or last paragraph.
  for (QTextFrame* centred : {header, footer}) {
    const QTextBlockFormat f = centred->firstCursorPosition().blockFormat();
    EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << frameText(centred).toStdString();
    ASSERT_GE(f.tabPositions().size(), 2);
    EXPECT_EQ(f.tabPositions()[0].type, QTextOption::CenterTab) << "the header style's stop at 4320";
    EXPECT_NEAR(f.tabPositions()[0].position * kTwipsPerPixel, 4320, 1);
  }
  EXPECT_EQ(frameText(box), QStringLiteral("Phase IV Waltz"));
  EXPECT_EQ(box->frameFormat().border(), 0) << "the shape has no line";
  // The words are in the sheet twice, in the shape's own text and in the \shprslt drawing for
  // older readers, and only the first may be kept.
  EXPECT_EQ(sheet.toPlainText().count(QStringLiteral("Phase IV Waltz")), 1) << "not its stand-in again";
  const QTextBlock after = blockStarting(sheet, QStringLiteral("After the box"));
  ASSERT_TRUE(after.isValid());
  // The box has to stay between the paragraphs it was written between, after Ending and before
  // After the box.
  EXPECT_GT(after.position(), box->lastPosition());
  EXPECT_LT(blockStarting(sheet, QStringLiteral("Ending")).position(), box->firstPosition());
  // The equation's fraction and the note's number, at the reference and in the note.
  EXPECT_EQ(blockStarting(sheet, QStringLiteral("Ending")).text(), QStringLiteral("Ending, one 1/2 turn1"));
  EXPECT_EQ(frameText(notes), QStringLiteral("1 Counts as the choreographer wrote them."));
}

TEST(RtfLayout, CapitalsAndSmallCapitalsShowAsWritten) {
  QTextDocument doc;
  // Ends the capitals in three ways: by closing the group, by \caps0 and by \plain, which resets
  // the small capitals along with the rest of the character format.
  readRtf("{\\rtf1\\ansi {\\caps Moon} {\\scaps River} {\\caps\\caps0 Waltz} {\\scaps\\plain Phase}}", &doc);
  // The letters stay as typed; the capitals are the format's.
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("Moon River Waltz Phase"));
  const auto capitalization = [&](const QString& word) {
    QTextCursor c(&doc);
    // One past the word's first letter, since charFormat describes the character to the left of
    // the cursor.
    c.setPosition(static_cast<int>(doc.toPlainText().indexOf(word)) + 1);
    return c.charFormat().fontCapitalization();
  };
  EXPECT_EQ(capitalization(QStringLiteral("Moon")), QFont::AllUppercase);
  EXPECT_EQ(capitalization(QStringLiteral("River")), QFont::SmallCaps);
  EXPECT_EQ(capitalization(QStringLiteral("Waltz")), QFont::MixedCase);
  EXPECT_EQ(capitalization(QStringLiteral("Phase")), QFont::MixedCase);
}

// Prints a document to a PDF file the way the viewers print, and opens it.
struct Printed {
  // Declared before the document so that it is destroyed after it: the PDF is closed before its
  // directory is removed.
  QTemporaryDir dir;
  QPdfDocument pdf;

  explicit Printed(const QTextDocument& doc) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("sheet.pdf")));
    // These checks are not fatal because Google Test's ASSERT macros can't be used in a
    // constructor. The tests go on and look at the pages and their text.
    EXPECT_TRUE(printSheetDocument(doc, &printer));
    EXPECT_EQ(pdf.load(dir.filePath(QStringLiteral("sheet.pdf"))), QPdfDocument::Error::None);
  }
  // Text taken from a PDF has line breaks and runs of spaces that depend on the layout. Each run
  // becomes one space, so that whole lines can be compared.
  QString text(int page) { return pdf.getAllText(page).text().simplified(); }
  // Where the word's last appearance on the page starts, in twips from the paper's left edge.
  double xOf(int page, const QString& word) {
    const qsizetype at = pdf.getAllText(page).text().lastIndexOf(word);
    // A missing word gives -1, which is far from every position the tests expect, so the
    // comparison fails instead of measuring some other word.
    if (at < 0) return -1;
    // PDF measures in points, 72 to the inch, and 1440 / 72 = 20 twips to the point.
    return pdf.getSelectionAtIndex(page, static_cast<int>(at), static_cast<int>(word.size())).boundingRectangle().x() *
           20;
  }
};

TEST(RtfLayout, PrintedPagesHoldTheSheetAndNothingMore) {
  QTextDocument sheet;
  readRtf(kWordCueSheet, &sheet);
  Printed printed(sheet);
  // Stops here if the page count is wrong, since the loop below reads both pages.
  ASSERT_EQ(printed.pdf.pageCount(), 2);
  // Every page: the header's title at the top, the footer's page number at the bottom.
  for (int page = 0; page < 2; ++page) {
    const QString text = printed.text(page);
    // The sheet's header says Moon River Waltz with \caps. The document keeps the letters as
    // typed, but the printed glyphs are capitals, so the PDF gives them back as capitals.
    EXPECT_TRUE(text.startsWith(QStringLiteral("MOON RIVER WALTZ"))) << text.toStdString();
    // The stored field results said 1 of 1, so the right numbers on both pages show that printing
    // works them out for each page.
    EXPECT_TRUE(text.endsWith(QStringLiteral("Page %1 of 2").arg(page + 1))) << text.toStdString();
  }
  EXPECT_TRUE(printed.text(1).contains(QStringLiteral("Second page")));
  // The column headings belong to the first page; if they showed here, the body would be repeated
  // along with the header.
  EXPECT_FALSE(printed.text(1).contains(QStringLiteral("FIGURE")));
  // The tab columns on paper: the sheet's 1-inch left margin, then the stop at 1440.
  EXPECT_NEAR(printed.xOf(0, QStringLiteral("FIGURE")), 1440 + 1440, 30);
  EXPECT_NEAR(printed.xOf(0, QStringLiteral("MEAS")), 1440, 30);
  // The header's title centred on the paper, as on screen.
  const double title = printed.xOf(0, QStringLiteral("MOON RIVER WALTZ"));
  // The title has to start between 2440 and 6120 twips: well inside the left margin, but left of
  // the paper's middle, as a centred line does.
  EXPECT_GT(title, 1440 + 1000) << "not at the margin";
  EXPECT_LT(title, 12240 / 2) << "its middle at the page's";
  // Indents, and a table's columns, as on screen.
  EXPECT_NEAR(printed.xOf(0, QStringLiteral("Open")), 1440 + 720, 30);
  // The margin of 1440 plus the 1800 at which the paragraph's first line starts, 3240 twips from
  // the paper's edge.
  EXPECT_NEAR(printed.xOf(0, QStringLiteral("Ending")), 1440 + 1800, 30);
  QTextDocument tables;
  readRtf(kLibreOfficeTables, &tables);
  Printed printedTables(tables);
  // The margin of 1134, the column's edge, the cell's padding of 28.
  EXPECT_NEAR(printedTables.xOf(0, QStringLiteral("Wait")), 1134 + 585 + 28, 30);
  // The second table's first column ends at 286, giving 1134 + 286 + 28 = 1448. xOf takes the last
  // B on the page, which is the cell's and not the one in Before.
  EXPECT_NEAR(printedTables.xOf(0, QStringLiteral("B")), 1134 + 286 + 28, 30);

  // Tab leaders, which the layout leaves out, on paper too, between the words they join.
  QTextDocument dotted;
  readRtf("{\\rtf1\\ansi\\pard\\tqr\\tldot\\tx4320 Waltz\\tab 12\\par}", &dotted);
  Printed leaders(dotted);
  const QString line = leaders.text(0);
  // Asks for at least 20 points in one run and allows a single space at either end, as text
  // extraction may add one there.
  EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("^Waltz ?\\.{20,} ?12$")))) << line.toStdString();
  // The last point still has to be left of the number, so the leader doesn't run into the text it
  // leads to.
  EXPECT_LT(leaders.xOf(0, QStringLiteral(".")), leaders.xOf(0, QStringLiteral("12")));

  // A sheet with no header or footer prints its words and nothing of the printing's own.
  for (const QByteArray& rtf : {QByteArray("{\\rtf1\\ansi Only these words\\par}"),
                                QByteArray("{\\rtf1\\ansi Page one\\par\\page Page two\\par}")}) {
    QTextDocument doc;
    readRtf(rtf, &doc);
    Printed plain(doc);
    QStringList pages;
    for (int p = 0; p < plain.pdf.pageCount(); ++p) pages << plain.text(p);
    // The pages are joined with a bar, so one comparison checks the words and the number of pages:
    // an extra blank page would leave a bar at the end, and a page number added by the printing
    // would show as text.
    EXPECT_EQ(pages.join(QLatin1Char('|')), rtf.contains("two") ? QStringLiteral("Page one|Page two")
                                                               : QStringLiteral("Only these words"));
  }
}

}  // namespace
}  // namespace brv
