#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace brv {

// Reads the little-endian fields of the program's binary files from a buffer.
//
// Two ways to meet the end of the data: settings files read a field beyond the end as 0 (a
// text as empty), as their layouts say; data files that must never be half-read (the
// library, playlists, the lookup files) ask for every read past the end, and every length
// that does not fit what is left, to fail with a BrvError.
class ByteReader {
 public:
  enum class PastEnd { ReadsZero, Fails };

  explicit ByteReader(QByteArray data, PastEnd mode = PastEnd::ReadsZero);

  qint64 size() const { return m_data.size(); }
  qint64 offset() const { return m_offset; }
  qint64 remaining() const { return m_offset >= size() ? 0 : size() - m_offset; }
  bool atEnd() const { return m_offset >= size(); }
  // True once any read reached beyond the end (only in ReadsZero mode; Fails mode throws).
  bool wentPastEnd() const { return m_pastEnd; }

  // 0-based offset, and the layouts' 1-based byte position.
  void seek(qint64 offset) { m_offset = offset; }
  void seekPosition(qint64 position1) { m_offset = position1 - 1; }
  void skip(qint64 count) { m_offset += count; }

  qint16 i16();
  qint32 i32();
  qint64 i64();
  float f32();
  double f64();
  QByteArray bytes(qint64 count);
  // Fixed text of count bytes.
  QString fixedText(qint64 count);
  // Counted texts: a 16-bit or 32-bit length, then that many bytes. A negative length, or
  // one above maxLength when given, is always a failure (BadRecordLength).
  QString text16(qint64 maxLength = -1);
  QString text32();

 private:
  bool take(qint64 count, const char** out);
  QString countedText(qint64 length);

  QByteArray m_data;
  qint64 m_offset = 0;
  PastEnd m_mode;
  bool m_pastEnd = false;
};

// Builds the bytes of a binary file field by field.
class ByteWriter {
 public:
  ByteWriter& i16(qint32 value);  // fails with Overflow outside -32768..32767
  ByteWriter& i32(qint64 value);  // fails with Overflow outside the 32-bit range
  ByteWriter& i64(qint64 value);
  ByteWriter& f32(float value);
  ByteWriter& f64(double value);
  ByteWriter& bytes(const QByteArray& raw);
  // Exactly count bytes: the text cut or padded with zero bytes.
  ByteWriter& fixedText(const QString& text, qint64 count);
  ByteWriter& text16(const QString& text);  // fails with Overflow past 32,767 bytes
  ByteWriter& text32(const QString& text);
  ByteWriter& zeros(qint64 count);

  qint64 size() const { return m_data.size(); }
  const QByteArray& data() const { return m_data; }

 private:
  QByteArray m_data;
};

// Layout of fixed 128-byte records: field k at the start of record k (counted from 1).
constexpr qint64 kRecordSize = 128;
constexpr qint64 kRecordTextMax = 126;

class RecordReader {
 public:
  explicit RecordReader(QByteArray data, ByteReader::PastEnd mode = ByteReader::PastEnd::ReadsZero)
      : m_reader(std::move(data), mode) {}

  qint16 i16(int record);
  qint32 i32(int record);
  // A length outside 0..126 is a failure (BadRecordLength).
  QString text(int record);
  bool wentPastEnd() const { return m_reader.wentPastEnd(); }
  qint64 size() const { return m_reader.size(); }

 private:
  void at(int record) { m_reader.seek(kRecordSize * (record - 1)); }
  ByteReader m_reader;
};

class RecordWriter {
 public:
  RecordWriter& i16(qint32 value);
  RecordWriter& i32(qint64 value);
  // A text of more than 126 bytes fails with BadRecordLength.
  RecordWriter& text(const QString& text);
  const QByteArray& data() const { return m_data; }
  int count() const { return static_cast<int>(m_data.size() / kRecordSize); }

 private:
  void close(const ByteWriter& field);
  QByteArray m_data;
};

// Round to the nearest whole number, a half going to the even neighbour.
qint64 roundHalfEven(double value);

}  // namespace brv
