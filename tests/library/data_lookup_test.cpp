/*
 * Checks the text scrambling of the lookup files, the loading of the index from lookup.ptr, the
 * key search over that index and the reading of single records from lookup.dat. The fixture writes
 * both files from plain samples, a test runs the load, and the outcome is read from the shared
 * library state and the message boxes shown. A load has to come before a search or a record read,
 * because both work from the index it leaves behind. The later tests cancel the load, damage the
 * index file or spoil a stored position, and check what state remains.
 */
#include "interfaces/brv_error.h"
#include "library/crypto.h"
#include "library/data_lookup.h"
#include "library_window/frm_get_data.h"

#include "library_test_support.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace brv {
namespace {

// Filled by position in sample(), so swapping two QString fields here would still compile and
// silently put texts in the wrong place.
struct Sample {
  QString key;
  QString title;
  QString artistLast;
  QString comments;
  QString artistFirst;
  QString level;
  QString occasion;
  qint16 bpm = 0;
  qint16 type = 0;
};

// Key and title follow from the argument, the rest is the same for all samples: "K007" gives the
// title "K007 title", 128 BPM and type 1. Records can therefore be told apart by key and title
// alone.
Sample sample(const QString& key) {
  return {key, key + QStringLiteral(" title"), QStringLiteral("Last"), QStringLiteral("A comment"),
          QStringLiteral("First"), QStringLiteral("Plus"), QStringLiteral("Spring"), 128, 1};
}

class DataLookup : public test::LibraryTest {
 protected:
  // Both files, built field by field with the stored (scrambled) texts.
  void writeLookup(const QList<Sample>& entries, float ptrStamp = 2.5f, float datStamp = 2.5f) {
    // The stamps are equal unless a test passes its own; a load refuses a pair whose stamps
    // differ.
    const test::LookupFiles files = test::lookupFiles(entries, ptrStamp, datStamp);
    ptrBytes = files.ptr;
    folder.write(QStringLiteral("lookup.ptr"), files.ptr);
    folder.write(QStringLiteral("lookup.dat"), files.dat);
  }
  // The index keeps the order of this list without sorting it, so a position returned by
  // FindLookupKey is a position in keys. The final assertion leaves only this helper when it
  // fails; the calling test goes on.
  void loadKeys(const QStringList& keys) {
    QList<Sample> entries;
    for (const QString& k : keys) entries.append(sample(k));
    writeLookup(entries);
    runLookupLoad();
    ASSERT_TRUE(libraryState().gLookupLoaded);
  }
  QByteArray ptrBytes;
};

TEST(Crypto, ShiftsThePrintableRangeByTheTextsLength) {
  EXPECT_EQ(EncodeText(QStringLiteral("ABC")), QStringLiteral("DEF"));  // length 3: three places on
  EXPECT_EQ(DecodeText(QStringLiteral("DEF")), QStringLiteral("ABC"));
  EXPECT_EQ(DecodeText(QStringLiteral(" ")), QStringLiteral("~"));      // the range wraps round
  EXPECT_EQ(DecodeText(QString()), QString());
  // The lengths surround a full turn of the 95 characters: 94 shifts one short of it, 95 shifts
  // nothing, 96 shifts by one, and 200 by 10 after two turns. Stepping by 7, which shares no
  // factor with 95, reaches every character of the range once the text is 95 long.
  for (const int length : {1, 94, 95, 96, 200}) {
    QString plain;
    for (int i = 0; i < length; ++i) plain.append(QChar(kCryptoFirst + (i * 7) % kCryptoRange));
    EXPECT_EQ(DecodeText(EncodeText(plain)), plain) << length;
  }
  const auto table = BuildDecodeTable(95);
  for (int c = 0; c < kCryptoRange; ++c) EXPECT_EQ(table[c], kCryptoFirst + c);  // a whole turn
  // A tab lies below the range and an accented letter above it. Neither has a place in the table,
  // so decoding throws instead of passing the character through.
  EXPECT_THROW(DecodeText(QStringLiteral("a\tb")), BrvError);
  EXPECT_THROW(DecodeText(QStringLiteral("caf\u00e9")), BrvError);
}

TEST_F(DataLookup, LoadsTheWholeIndexWithProgress) {
  QList<Sample> entries;
  for (int i = 0; i < 120; ++i) entries.append(sample(QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'))));
  writeLookup(entries);
  int maximum = -1;
  int ticks = 0;
  int yields = 0;
  // The callbacks go by position: the progress maximum, one progress step, and the yield. The last
  // load of this test leaves two of them empty.
  runLookupLoad({[&](int m) { maximum = m; }, [&] { ++ticks; }, [&] { ++yields; }});
  const LibraryState& st = libraryState();
  EXPECT_TRUE(st.gLookupLoaded);
  ASSERT_EQ(st.gLookupIndex.size(), 120u);
  EXPECT_EQ(st.gOldLookup.size(), 120u);
  // The expected entry borrows DatPos from the entry under test, so this compares key, artist and
  // title but says nothing about the position.
  EXPECT_EQ(st.gLookupIndex[7], (LookupIndexEntry{QStringLiteral("K007"), QStringLiteral("Last"),
                                                  QStringLiteral("K007 title"), st.gLookupIndex[7].DatPos}));
  EXPECT_EQ(maximum, 2);  // 119 / 50, rounded half up
  // A progress step stands for fifty entries and 120 entries hold two full fifties; the yield
  // comes once per entry, which is what lets a cancel take effect between entries.
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(yields, 120);

  // Bytes after the entries the head announces are noted with the file's name; the
  // announced entries serve.
  const QByteArray tail = ptrBytes + ptrBytes.mid(8);
  // The tail repeats everything from offset 8 on, past the four bytes of stamp and four of highest
  // index. The surplus is thus made of well-formed entries, and the announced count alone decides
  // where reading ends.
  folder.write(QStringLiteral("lookup.ptr"), tail);
  boxes.clear();
  runLookupLoad();
  EXPECT_TRUE(st.gLookupLoaded);
  EXPECT_EQ(st.gLookupIndex.size(), 120u);
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_TRUE(trace().contains(QStringLiteral("Lookup file ") + folder.file(QStringLiteral("lookup.ptr")) +
                               QStringLiteral(": %1 bytes after the 120 entries it announces")
                                   .arg(tail.size() - ptrBytes.size())));

  writeLookup({sample(QStringLiteral("ONLY 1"))});  // highest index 0: one entry
  runLookupLoad({[&](int m) { maximum = m; }, {}, {}});
  ASSERT_EQ(st.gLookupIndex.size(), 1u);
  EXPECT_EQ(st.gLookupIndex[0].Key, QStringLiteral("ONLY 1"));
  EXPECT_EQ(maximum, 0);
}

TEST_F(DataLookup, KeyMatching) {
  loadKeys({QStringLiteral("ABC 123"), QStringLiteral("ABD1"), QStringLiteral("B 7"), QStringLiteral("C 1")});
  struct Case {
    QString name;
    qint32 found;
  };
  // Case is ignored, an underscore in the name stands for a blank, and a name may leave out the
  // key's blank. The reverse does not hold: "AB D1" has a blank that the key "ABD1" lacks, so it
  // is not found, and a hyphen is no substitute either.
  const Case cases[] = {
      {QStringLiteral("ABC 123"), 0}, {QStringLiteral("abc 123"), 0}, {QStringLiteral("ABC123"), 0},
      {QStringLiteral("abc123"), 0},  {QStringLiteral("ABC_123"), 0}, {QStringLiteral("ABC-123"), -1},
      {QStringLiteral("ABD1"), 1},    {QStringLiteral("AB D1"), -1},  {QStringLiteral("b7"), 2},
      {QStringLiteral("c_1"), 3},     {QStringLiteral("D 1"), -1},    {QString(), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindLookupKey(c.name, 0), c.found) << c.name.toStdString();

  // The hint is where the scan starts, clamped into the index.
  EXPECT_EQ(FindLookupKey(QStringLiteral("ABC123"), 1), -1);
  // Minus five becomes 0, where ABC 123 sits, and 99 becomes 3, the last position, where C 1 sits.
  // The scan does not turn back to entries before the hint.
  EXPECT_EQ(FindLookupKey(QStringLiteral("ABC123"), -5), 0);
  EXPECT_EQ(FindLookupKey(QStringLiteral("C 1"), 99), 3);
}

TEST_F(DataLookup, TheScanStopsAtTheFirstKeyThatSortsAfterTheName) {
  // Deliberately out of order: looking for B 5 from the start meets C 9 first, which sorts after
  // it and ends the scan. A hint of 2 starts beyond that barrier.
  loadKeys({QStringLiteral("A 1"), QStringLiteral("C 9"), QStringLiteral("B 5")});
  EXPECT_EQ(FindLookupKey(QStringLiteral("B 5"), 0), -1) << "entries past C 9 are not examined";
  EXPECT_EQ(FindLookupKey(QStringLiteral("B 5"), 2), 2);
  EXPECT_EQ(FindLookupKey(QStringLiteral("c 9"), 0), 1);
}

TEST_F(DataLookup, TheFirstMatchFromTheHintWins) {
  loadKeys({QStringLiteral("A 1"), QStringLiteral("A1"), QStringLiteral("a 1"), QStringLiteral("B 1")});
  struct Case {
    QString name;
    qint32 hint;
    qint32 found;
  };
  // The name A1 fits all three spellings, so the hint decides between 0, 1 and 2. The name A 1
  // does not fit the key A1, so from hint 1 it passes over that entry and lands on 2.
  const Case cases[] = {
      {QStringLiteral("A 1"), 0, 0}, {QStringLiteral("A 1"), 1, 2}, {QStringLiteral("A1"), 0, 0},
      {QStringLiteral("A1"), 1, 1},  {QStringLiteral("A1"), 2, 2},  {QStringLiteral("A_1"), 3, -1},
      {QStringLiteral("A 1"), 3, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindLookupKey(c.name, c.hint), c.found) << c.name.toStdString() << " from " << c.hint;
  }
}

TEST_F(DataLookup, AnIndexNeverLoadedFindsNothing) {
  EXPECT_EQ(FindLookupKey(QStringLiteral("ABC 123"), 0), -1);
  EXPECT_FALSE(ReadLookupRecord(0));
}

TEST_F(DataLookup, MismatchedStampsAreToldOnEveryRequest) {
  writeLookup({sample(QStringLiteral("A 1"))}, 2.5f, 3.0f);
  runLookupLoad();
  // The refused load leaves gLookupLoaded false, so a second request checks the files and reports
  // again.
  runLookupLoad();
  ASSERT_EQ(boxes.count(), 2);
  for (const MsgRequest& r : boxes.shown()) {
    EXPECT_EQ(r.title, QStringLiteral("Mispaired Data Files!"));
    EXPECT_EQ(r.text, QStringLiteral("The files used in Data Lookup do not match versions.\r\n"
                                     "Please contact Kellford's for the 'Data Lookup files.'"));
    EXPECT_EQ(r.icon, MsgIcon::Critical);
  }
  EXPECT_FALSE(libraryState().gLookupLoaded);
  EXPECT_TRUE(libraryState().gLookupIndex.empty());
}

TEST_F(DataLookup, MissingFilesAreToldAndNothingIsCreated) {
  runLookupLoad();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("lookup.ptr")));
  // Guards against opening the file in a mode that would create it; an empty lookup.ptr left
  // behind would turn a missing file into a damaged one.
  EXPECT_FALSE(folder.exists(QStringLiteral("lookup.ptr")));
  EXPECT_FALSE(libraryState().gLookupLoaded);
}

TEST_F(DataLookup, CancelStopsTheLoadAndTheNextRequestReadsItAll) {
  QList<Sample> entries;
  for (int i = 0; i < 10; ++i) entries.append(sample(QStringLiteral("K%1").arg(i)));
  writeLookup(entries);
  int read = 0;
  runLookupLoad({{}, {}, [&] {
                   if (++read == 3) libraryState().gCancelLoad = true;
                 }});
  const LibraryState& st = libraryState();
  EXPECT_EQ(read, 3) << "the entry being read is the last";
  EXPECT_FALSE(st.gLookupLoaded);
  // The load itself clears the cancel flag; left set, it would stop the next load as well.
  EXPECT_FALSE(st.gCancelLoad);
  // A cancelled load leaves one default entry, while a damaged file leaves none. The size of the
  // index therefore does not tell whether it is usable; gLookupLoaded does.
  EXPECT_EQ(st.gLookupIndex, std::vector<LookupIndexEntry>(1));
  EXPECT_EQ(FindLookupKey(QStringLiteral("K1"), 0), -1);

  runLookupLoad();
  EXPECT_TRUE(st.gLookupLoaded);
  EXPECT_EQ(st.gLookupIndex.size(), 10u);
}

TEST_F(DataLookup, TheLoadWindowLoadsOnceShownAndItsCancelButtonStopsIt) {
  QList<Sample> entries;
  for (int i = 0; i < 200; ++i) entries.append(sample(QStringLiteral("K%1").arg(i)));
  writeLookup(entries);
  {
    frmGetData window;
    window.setYieldInterval(0);
    // The click is queued before exec() and runs once events are processed, so it reaches the
    // window while that is open.
    QTimer::singleShot(0, window.cmdCancel, &QPushButton::click);
    window.exec();
    EXPECT_EQ(window.Label1->text(), kLookupLoadingText);
    // The highest index is 199, and 199 / 50 = 3.98 rounds to 4.
    EXPECT_EQ(window.pbar->maximum(), 4);
  }
  EXPECT_FALSE(libraryState().gLookupLoaded);
  EXPECT_EQ(libraryState().gLookupIndex.size(), 1u);

  EXPECT_TRUE(showGetData(nullptr));
  EXPECT_EQ(libraryState().gLookupIndex.size(), 200u);
}

TEST_F(DataLookup, ReadsRecordsByPositionEachReadReplacingTheLast) {
  Sample second = sample(QStringLiteral("B 2"));
  // The empty comment and the zero BPM would expose values left over from the first record, which
  // has both filled.
  second.comments.clear();
  second.level = QStringLiteral("Mainstream");
  second.bpm = 0;
  second.type = 2;
  writeLookup({sample(QStringLiteral("A 1")), second});
  runLookupLoad();
  ASSERT_TRUE(ReadLookupRecord(0));
  EXPECT_EQ(libraryState().gLookupRec,
            (LookupRecord{QStringLiteral("A 1"), QStringLiteral("A 1 title"), QStringLiteral("First"),
                          QStringLiteral("Last"), 1, QStringLiteral("Plus"), QStringLiteral("Spring"), 128,
                          QStringLiteral("A comment")}));
  ASSERT_TRUE(ReadLookupRecord(1));
  EXPECT_EQ(libraryState().gLookupRec,
            (LookupRecord{QStringLiteral("B 2"), QStringLiteral("B 2 title"), QStringLiteral("First"),
                          QStringLiteral("Last"), 2, QStringLiteral("Mainstream"), QStringLiteral("Spring"), 0,
                          QString()}));
  // A position past the last entry is answered with false and no message, unlike a broken position
  // in the file.
  EXPECT_FALSE(ReadLookupRecord(2));
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(DataLookup, ADamagedIndexGivesAMessageAndAnEmptyIndex) {
  writeLookup({sample(QStringLiteral("A 1")), sample(QStringLiteral("B 2"))});
  const QByteArray whole = ptrBytes;
  // Overwrites bytes in place without changing the file's length, so each patched case fails on
  // the value alone.
  auto patched = [&](qsizetype at, const QByteArray& bytes) {
    QByteArray out = whole;
    out.replace(at, bytes.size(), bytes);
    return out;
  };
  struct Case {
    const char* what;
    QByteArray ptr;
  };
  // The stamp fills bytes 0 to 3, the highest index starts at 4, the length of the first key at 8
  // and its text at 12. Numbers are little-endian: ffffff7f is 2147483647, feffffff is -2 and
  // f0ffffff is -16. Six bytes end in the middle of the highest index.
  const Case cases[] = {
      {"truncated", whole.left(whole.size() - 3)},
      {"entry count past the file", patched(4, QByteArray::fromHex("ffffff7f"))},
      {"negative entry count", patched(4, QByteArray::fromHex("feffffff"))},
      {"text longer than the file", patched(8, QByteArray::fromHex("ffffff7f"))},
      {"negative text length", patched(8, QByteArray::fromHex("f0ffffff"))},
      {"character outside the range", patched(12, QByteArray("\x01", 1))},
      {"header only", whole.left(6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetLibraryState();
    boxes.clear();
    folder.write(QStringLiteral("lookup.ptr"), c.ptr);
    runLookupLoad();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(folder.file(QStringLiteral("lookup.ptr"))));
    // In the truncated case the first entry is still whole, yet nothing of it may remain: a partly
    // read index is dropped.
    EXPECT_TRUE(libraryState().gLookupIndex.empty());
    EXPECT_FALSE(libraryState().gLookupLoaded);
    EXPECT_EQ(FindLookupKey(QStringLiteral("A 1"), 0), -1);
  }
}

TEST_F(DataLookup, ARecordPositionOutsideTheDataFileGivesAMessage) {
  writeLookup({sample(QStringLiteral("A 1"))});
  for (const qint32 position : {1000000, -4, 0, 7}) {
    SCOPED_TRACE(position);
    resetLibraryState();
    boxes.clear();
    runLookupLoad();
    // Set after the load, which would otherwise overwrite it with the position from the file.
    libraryState().gLookupIndex[0].DatPos = position;
    EXPECT_FALSE(ReadLookupRecord(0));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(folder.file(QStringLiteral("lookup.dat"))));
    // The key is present although the read failed, so a caller has to go by the return value and
    // not by a filled key.
    EXPECT_EQ(libraryState().gLookupRec.Key, QStringLiteral("A 1"));
    EXPECT_EQ(libraryState().gLookupRec.Comments, QString());
  }
}

}  // namespace
}  // namespace brv
