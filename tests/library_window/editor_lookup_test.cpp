/*
 * Checks the song editor's data lookup, first the text matching and searching on their own, then
 * the panel in a real editor window. The fixture builds a lookup of three records: an index in
 * memory with key, last name, title and position, and a data file holding the rest of each record.
 * Opening the panel lists the index, a search narrows the list, and picking a row joins the index
 * entry with its record from the file to fill the song's fields. The index has to count as loaded
 * and its file has to exist before the panel opens.
 */
#include "library_window/editor_test_support.h"

#include "interfaces/byte_io.h"
#include "interfaces/file_store.h"
#include "library/crypto.h"
#include "library_window/lookup_search.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace brv::test {
namespace {

// In a pattern, * stands for any run of characters, ? for one, # for a digit and brackets for a
// set, negated by an exclamation mark. Runs are measured by the pattern as typed: "[a-f]sp" has
// seven characters but describes three, so it fails, while "[a-f]sp*" has eight and fits the eight
// of "ESP 1042". "Lovely Day" fits "l*y" from end to end, though none of its three-character runs
// does.
TEST(LookupSearch, PatternsAndPlainTexts) {
  struct Case {
    const char* value;
    const char* search;
    bool found;
  } cases[] = {
      {"Love Me Tender", "love", true},        // at the start, any case
      {"Endless LOVE", "love", true},          // at the end
      {"I Love Lucy", "LOVE", true},           // in the middle
      {"Lov", "love", false},                  // shorter than the text
      {"Love", "love", true},                  // as long: must be equal
      {"Glove", "love", true},
      {"Heart", "love", false},
      {"Lovely Day", "l*y", true},             // a pattern: some part fits
      {"Sunny", "s?n", true},
      {"Sunny", "s?x", false},
      {"RR 123", "###", true},                 // three digits in a row
      {"RR 12 A", "###", false},
      {"ESP 1042", "[a-f]sp*", true},
      {"XSP 1042", "[!x]sp*", false},
      {"ESP 1042", "[a-f]sp", false},          // three characters fit, but runs are as long as the text
      {"[Brackets", "[bra", true},              // a "[" without "]" stands for itself
      {"a*b", "*", true},
      {"", "?", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lookupValueMatches(QString::fromUtf8(c.value), QString::fromUtf8(c.search)), c.found)
        << c.value << " / " << c.search;
  // Here the pattern has to cover the whole text: in "abcd" the d is left over after a*c, so it
  // doesn't fit.
  EXPECT_TRUE(fitsPattern(QStringLiteral("abc"), QStringLiteral("a*c")));
  EXPECT_FALSE(fitsPattern(QStringLiteral("abcd"), QStringLiteral("a*c")));
  EXPECT_TRUE(fitsPattern(QStringLiteral("a1c"), QStringLiteral("a#c")));
}

TEST(LookupSearch, FieldsAreSearchedTrimmedInIndexOrder) {
  std::vector<LookupIndexEntry> index = {
      {"RR 101", "Smith", "  Rose Garden ", 1},
      {"ESP 200", "Rosen", "Tulips", 2},
      {"RR 102", "Jones", "Wild Rose", 3},
  };
  // The results are places in the index counted from 0, not the positions stored in the entries,
  // which is why 0 and 2 come back for the entries holding 1 and 3. "Rosen" is no hit, since only
  // the chosen field is searched.
  EXPECT_EQ(SearchLookup(index, LookupField::Title, QStringLiteral(" rose ")), (std::vector<qint32>{0, 2}));
  EXPECT_EQ(SearchLookup(index, LookupField::ArtistLast, QStringLiteral("ros")), (std::vector<qint32>{1}));
  // Ordinary characters and wildcards mix: "rr 1##" asks for two digits after the 1 and so finds
  // RR 101 and RR 102 but not ESP 200.
  EXPECT_EQ(SearchLookup(index, LookupField::Key, QStringLiteral("rr 1##")), (std::vector<qint32>{0, 2}));
  EXPECT_TRUE(SearchLookup(index, LookupField::Title, QStringLiteral("a much longer text")).empty());
}

class LookupPanelTest : public EditorTest {
 protected:
  LookupPanelTest() {
    // Three records in lookup.dat, one after another, each: four counted scrambled texts,
    // the BPM and the type number.
    ByteWriter w;
    struct Rec {
      const char* comments;
      const char* first;
      const char* level;
      const char* occasion;
      qint16 bpm;
      qint16 type;
    } recs[] = {
        {"Great opener", "Buck", "Plus", "Christmas", 128, 1},
        {"", "Patsy", "MS", "", 0, 2},
        {"Odd type", "Al", "A1", "Fall", 0, 40},
    };
    LibraryState& st = libraryState();
    const char* keys[] = {"RR 101", "ESP 200", "RR 102"};
    const char* titles[] = {"ROSE GARDEN", "Crazy", "Wild Rose"};
    for (int i = 0; i < 3; ++i) {
      // The position is taken before the record is written and counts from 1, so the first entry
      // holds 1 and each later one points at the first byte of its own record.
      st.gLookupIndex.push_back({keys[i], QStringLiteral("Last%1").arg(i), titles[i], qint32(w.data().size()) + 1});
      // The order is part of the file's layout: comments, first name, level, occasion. Swapped
      // texts would end up in the wrong fields of the editor.
      for (const char* text : {recs[i].comments, recs[i].first, recs[i].level, recs[i].occasion}) {
        const QByteArray stored = EncodeText(QString::fromUtf8(text)).toLatin1();
        // The count is that of the encoded bytes, not of the readable text, because a reader needs
        // it to find where the next text starts. An empty text still gets its count.
        w.i32(stored.size()).bytes(stored);
      }
      w.i16(recs[i].bpm).i16(recs[i].type);
    }
    st.gOldLookup = st.gLookupIndex;
    // Marks the index as loaded, so opening the panel uses the entries above and doesn't try to
    // read the index file, which holds just a placeholder word.
    st.gLookupLoaded = true;
    writeWholeFile(frameState().gLookupDatFile, w.data());
    writeWholeFile(frameState().gLookupPtrFile, QByteArray("index"));
  }

  // Reads the rows from top to bottom as the list shows them, so a sorted list gives its sorted
  // order.
  QStringList column(int c) const {
    QStringList out;
    QTreeWidget* list = songEditorWindow()->lstLookup;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out.append(list->topLevelItem(i)->text(c));
    return out;
  }

  // The row is the place in the list as shown now, after a search or a sort, not the place in the
  // index. visualItemRect gives viewport coordinates, so the click is sent to the viewport.
  void pick(int row) {
    QTreeWidget* list = songEditorWindow()->lstLookup;
    QTreeWidgetItem* item = list->topLevelItem(row);
    list->setCurrentItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  }
};

TEST_F(LookupPanelTest, WithoutTheIndexFileThePanelStaysShut) {
  // The fixture has marked the index as loaded, yet the panel must not open: the file has to be
  // there all the same.
  QFile::remove(frameState().gLookupPtrFile);
  frmManualData& e = open(-1);
  e.cmdGetData->click();
  EXPECT_EQ(boxes.texts(), QStringList{"This feature requires a separate data file to function.\r\n"
                                       "Please contact Kellford's for this file and instructions on its use."});
  EXPECT_FALSE(e.panelShown());
  EXPECT_FALSE(e.lookupPanel->isVisible());
}

TEST_F(LookupPanelTest, AnIndexThatDoesNotLoadKeepsThePanelShutAndIsTriedAgain) {
  LibraryState& st = libraryState();
  // Without the flag and the entries, opening the panel has to read the index from the files.
  st.gLookupLoaded = false;
  st.gLookupIndex.clear();
  st.gOldLookup.clear();
  frmManualData& e = open(-1);
  e.cmdGetData->click();  // the two files do not pair
  EXPECT_FALSE(e.panelShown());
  EXPECT_EQ(boxes.count(), 1);
  EXPECT_TRUE(column(0).isEmpty());
  // The failed attempt must not count as loaded: the second click tries again and brings a second
  // message.
  e.cmdGetData->click();
  EXPECT_EQ(boxes.count(), 2);
  EXPECT_FALSE(e.panelShown());
}

TEST_F(LookupPanelTest, DataLookupTogglesThePanelAndListsTheIndexOnce) {
  frmManualData& e = open(-1);
  EXPECT_EQ(e.cmdGetData->text(), QStringLiteral("Data Lookup"));
  // Taken while the panel is still shut, as the window has to grow when it opens.
  const int narrow = e.frameWindow()->width();
  e.cmdGetData->click();
  EXPECT_TRUE(e.panelShown());
  EXPECT_TRUE(e.lookupPanel->isVisible());
  EXPECT_GT(e.frameWindow()->width(), narrow);
  EXPECT_EQ(e.cmdGetData->text(), QStringLiteral("Hide Data"));
  EXPECT_EQ(e.lblCount->text(), QStringLiteral("3 titles."));
  EXPECT_EQ(column(0), (QStringList{"RR 101", "ESP 200", "RR 102"}));
  e.cmdGetData->click();
  EXPECT_FALSE(e.panelShown());
  // The caption has three states: "Data Lookup" until the first opening, "Hide Data" while the
  // panel is open and "Show Data" once it has been shut again.
  EXPECT_EQ(e.cmdGetData->text(), QStringLiteral("Show Data"));
  e.cmdGetData->click();
  EXPECT_EQ(column(0).size(), 3);  // not listed a second time
}

TEST_F(LookupPanelTest, SearchShowsHitsAndPickingFillsTheSongFields) {
  frmManualData& e = open(-1);
  e.cmdGetData->click();
  e.cmbSearch->setCurrentIndex(1);  // Title
  e.txtSearch->setText(QStringLiteral("rose"));
  e.cmdSearch->click();
  EXPECT_EQ(column(1), (QStringList{"ROSE GARDEN", "Wild Rose"}));
  EXPECT_EQ(e.lblCount->text(), QStringLiteral("2 matches found."));
  pick(0);
  EXPECT_EQ(e.txtPart->text(), QStringLiteral("RR 101"));
  // The index holds the title in capitals; the editor gets it with only the first letter of each
  // word as a capital.
  EXPECT_EQ(e.txtTitle->text(), QStringLiteral("Rose Garden"));
  EXPECT_EQ(e.txtArtistF->text(), QStringLiteral("Buck"));
  EXPECT_EQ(e.txtArtistL->text(), QStringLiteral("Last0"));
  EXPECT_EQ(e.cmbType->currentText(), QStringLiteral("HD"));
  EXPECT_EQ(e.cmbLevel->currentText(), QStringLiteral("Plus"));
  EXPECT_EQ(e.txtOccasion->text(), QStringLiteral("Christmas"));
  EXPECT_EQ(e.txtComments->toPlainText(), QStringLiteral("Great opener"));
  EXPECT_EQ(e.lblBPM->text(), QStringLiteral("128"));
  // With a title filled in, its label is no longer marked.
  EXPECT_FALSE(highlighted(e.lblTitle));
  EXPECT_FALSE(e.cmdOK->isEnabled());  // still no track
  // Row 1 of the hits is the third index entry, RR 102, because the search left ESP 200 out.
  pick(1);
  EXPECT_EQ(e.txtPart->text(), QStringLiteral("RR 102"));
  EXPECT_EQ(e.cmbType->currentText(), QStringLiteral("HD"));  // type 40 is not in the list
  // A BPM of 0 in the record is written too, replacing the 128 of the first pick.
  EXPECT_EQ(e.lblBPM->text(), QStringLiteral("0"));

  // Empty text and no matches.
  e.txtSearch->setText(QStringLiteral("  "));
  // Blanks alone count as no search text: the user is told, and the two earlier hits stay listed.
  e.cmdSearch->click();
  EXPECT_EQ(boxes.texts(), QStringList{"Please input search text."});
  EXPECT_EQ(column(0).size(), 2);
  e.txtSearch->setText(QStringLiteral("nothing like it"));
  e.cmdSearch->click();
  EXPECT_EQ(e.lblCount->text(), QStringLiteral("No matches found!"));
  EXPECT_TRUE(column(0).isEmpty());
  // While the list is empty, focus given to it ends up in the search box. The focus goes to
  // another field first, so that the search box can't simply have kept it.
  e.txtPart->setFocus();
  e.lstLookup->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return e.txtSearch->hasFocus(); }, 30000));

  // Show All lists everything again, and its items can be picked.
  e.cmdResetLookup->click();
  EXPECT_EQ(e.lblCount->text(), QStringLiteral("3 titles."));
  pick(1);
  EXPECT_EQ(e.txtPart->text(), QStringLiteral("ESP 200"));
  EXPECT_EQ(e.cmbType->currentText(), QStringLiteral("RD"));
}

TEST_F(LookupPanelTest, PickingAfterSortingByTitleFillsTheEntryShown) {
  frmManualData& e = open(-1);
  e.cmdGetData->click();
  QHeaderView* header = e.lstLookup->header();
  // Clicks five pixels inside the header of column 1, the title, which sorts the list by it: Crazy
  // moves from the second row to the first.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
  EXPECT_EQ(column(1), (QStringList{"Crazy", "ROSE GARDEN", "Wild Rose"}));
  pick(2);
  EXPECT_EQ(e.txtPart->text(), QStringLiteral("RR 102"));
  // The sort stays for a later fill.
  e.cmdResetLookup->click();
  EXPECT_EQ(column(1), (QStringList{"Crazy", "ROSE GARDEN", "Wild Rose"}));
}

TEST_F(LookupPanelTest, TheSearchBoxesMakeEnterSearch) {
  frmManualData& e = open(-1);
  e.cmdGetData->click();
  e.txtSearch->setFocus();
  // Waits because the change of default button follows the focus, which may arrive only after
  // events are handled. With OK still the default, Enter would not start a search.
  EXPECT_TRUE(QTest::qWaitFor([&] { return e.defaultButton() == e.cmdSearch; }, 30000));
  // Entry 0 searches the key, so "esp" finds just ESP 200.
  e.cmbSearch->setCurrentIndex(0);
  QTest::keyClicks(e.txtSearch, QStringLiteral("esp"));
  QTest::keyClick(e.txtSearch, Qt::Key_Return);
  EXPECT_EQ(e.lblCount->text(), QStringLiteral("1 matches found."));
  e.txtPart->setFocus();
  // Leaving the search box gives Enter back to OK.
  EXPECT_TRUE(QTest::qWaitFor([&] { return e.defaultButton() == e.cmdOK; }, 30000));
}

}  // namespace
}  // namespace brv::test
