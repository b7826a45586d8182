/*
 * Pins two byte layouts: fields packed one behind another by ByteWriter and ByteReader, and
 * records of kRecordSize bytes by RecordWriter and RecordReader, where a field is fetched by its
 * record number, counted from 1. Layouts are compared with bytes spelled out in hex, so a writer
 * and a reader that drift together are still caught. The last test covers the rounding of halves.
 */
#include "interfaces/brv_error.h"
#include "interfaces/byte_io.h"

#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(ByteWriter, WritesLittleEndianFieldsAndCountedTexts) {
  ByteWriter w;
  // The fixed text goes out without a count, while text16 puts two count bytes before its text and
  // text32 four. The euro sign is the single byte 80, counted as 1.
  w.i16(-2).i32(0x01020304).fixedText(QStringLiteral("v.1.5"), 5).text16(QStringLiteral("Ab"))
      .text32(QStringLiteral("\u20ac"));
  EXPECT_EQ(w.data(), QByteArray::fromHex("feff" "04030201" "762e312e35" "0200" "4162" "01000000" "80"));
}

TEST(ByteWriter, RefusesNumbersOutsideTheirWidth) {
  ByteWriter w;
  EXPECT_THROW(w.i16(32768), BrvError);
  EXPECT_THROW(w.i16(-32769), BrvError);
  EXPECT_THROW(w.i32(qint64(1) << 31), BrvError);
  EXPECT_NO_THROW(w.i16(-32768).i32(-(qint64(1) << 31)));
}

TEST(ByteReader, ReadsBackWhatWasWritten) {
  ByteWriter w;
  w.i16(-1).i32(-123456).f32(1.5f).text16(QStringLiteral("caf\u00e9")).text32(QString());
  ByteReader r(w.data(), ByteReader::PastEnd::Fails);
  EXPECT_EQ(r.i16(), -1);
  EXPECT_EQ(r.i32(), -123456);
  EXPECT_EQ(r.f32(), 1.5f);
  EXPECT_EQ(r.text16(), QStringLiteral("caf\u00e9"));
  EXPECT_EQ(r.text32(), QString());
  EXPECT_TRUE(r.atEnd());
}

TEST(ByteReader, FieldsPastTheEndReadAsZeroOrFail) {
  const QByteArray data = QByteArray::fromHex("0500" "41");  // a text of 5 with 1 byte
  ByteReader lenient(data);
  // The count promises 5 bytes and 1 is there: the result is an empty text, not the "A" that could
  // be read.
  EXPECT_EQ(lenient.text16(), QString());
  EXPECT_EQ(lenient.i32(), 0);
  EXPECT_TRUE(lenient.wentPastEnd());

  ByteReader strict(data, ByteReader::PastEnd::Fails);
  try {
    strict.text16();
    FAIL() << "a text longer than the file must fail";
  } catch (const BrvError& e) {
    EXPECT_EQ(e.number, BrvError::InputPastEnd);
  }
}

TEST(ByteReader, NegativeTextLengthAlwaysFails) {
  // ffff is -1 as a signed count. Four bytes follow it, so the failure comes from the count and
  // not from a lack of input.
  const QByteArray data = QByteArray::fromHex("ffff" "00000000");
  ByteReader lenient(data);
  EXPECT_THROW(lenient.text16(), BrvError);
}

TEST(RecordFile, EachFieldStartsItsOwnRecord) {
  RecordWriter w;
  w.text(QStringLiteral("v.1.1")).i32(9000).i16(-1);
  ASSERT_EQ(w.data().size(), 3 * kRecordSize);
  // Two count bytes and five of text make 7; the rest of the record is zeros.
  EXPECT_EQ(w.data().mid(0, 7), QByteArray::fromHex("0500762e312e31"));
  EXPECT_EQ(w.data().mid(7, kRecordSize - 7), QByteArray(kRecordSize - 7, '\0'));
  EXPECT_EQ(w.data().mid(kRecordSize, 4), QByteArray::fromHex("28230000"));

  RecordReader r(w.data());
  EXPECT_EQ(r.text(1), QStringLiteral("v.1.1"));
  EXPECT_EQ(r.i32(2), 9000);
  EXPECT_EQ(r.i16(3), -1);
  EXPECT_EQ(r.i32(4), 0);  // beyond the end
  EXPECT_TRUE(r.wentPastEnd());
}

TEST(RecordFile, TextsAreLimitedTo126Bytes) {
  RecordWriter w;
  EXPECT_NO_THROW(w.text(QString(126, QLatin1Char('x'))));
  EXPECT_THROW(w.text(QString(127, QLatin1Char('x'))), BrvError);

  // A length field above 126 cannot be a record text.
  ByteWriter bad;
  bad.i16(9000).zeros(126);
  RecordReader r(bad.data());
  EXPECT_THROW(r.text(1), BrvError);
}

TEST(RecordFile, AcceptsAFileEndingRightAfterItsLastField) {
  RecordWriter w;
  w.i32(7).i16(3);
  // The second record keeps just the two bytes of its i16, without its padding.
  const QByteArray cut = w.data().left(kRecordSize + 2);
  RecordReader r(cut);
  EXPECT_EQ(r.i32(1), 7);
  EXPECT_EQ(r.i16(2), 3);
  EXPECT_FALSE(r.wentPastEnd());
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct Case { double in; qint64 out; };
  // 0.5 and 2.5 go down and 1.5 goes up, each to the even side; 2.4 and 2.6 are no halves and go
  // to the nearest.
  for (const Case& c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-0.5, 0}, Case{-1.5, -2},
                        Case{2.4, 2}, Case{2.6, 3}}) {
    EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace brv
