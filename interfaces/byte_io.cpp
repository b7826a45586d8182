/*
 * Decodes and builds little-endian binary data, field by field or in fixed-size records. Every
 * read goes through take(), which checks the bounds, moves the offset and applies the reader's
 * past-end mode, so the typed reads only convert bytes. The writers append to one growing buffer
 * and check ranges before they append. The record classes sit on top: the reader seeks to a record
 * and reads one field, the writer pads each field to a full record.
 */
#include "interfaces/byte_io.h"

#include "interfaces/ansi_codec.h"
#include "interfaces/brv_error.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace brv {

ByteReader::ByteReader(QByteArray data, PastEnd mode) : m_data(std::move(data)), m_mode(mode) {}

// Comparing count with what is left, rather than adding it to the offset, keeps a huge count from
// overflowing. In ReadsZero mode a field that fits only in part reads as 0 and the offset still
// moves on: with 10 bytes and the offset at 8, i32() gives 0 and leaves it at 12, so a following
// i16() gives 0 too.
bool ByteReader::take(qint64 count, const char** out) {
  if (count < 0 || m_offset < 0 || m_offset > size() || count > size() - m_offset) {
    if (m_mode == PastEnd::Fails) raiseError(BrvError::InputPastEnd);
    m_pastEnd = true;
    m_offset += count;
    return false;
  }
  *out = m_data.constData() + m_offset;
  m_offset += count;
  return true;
}

qint16 ByteReader::i16() {
  const char* p = nullptr;
  return take(2, &p) ? qFromLittleEndian<qint16>(p) : 0;
}

qint32 ByteReader::i32() {
  const char* p = nullptr;
  return take(4, &p) ? qFromLittleEndian<qint32>(p) : 0;
}

qint64 ByteReader::i64() {
  const char* p = nullptr;
  return take(8, &p) ? qFromLittleEndian<qint64>(p) : 0;
}

float ByteReader::f32() {
  const char* p = nullptr;
  if (!take(4, &p)) return 0.0f;
  const quint32 bits = qFromLittleEndian<quint32>(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double ByteReader::f64() {
  const char* p = nullptr;
  if (!take(8, &p)) return 0.0;
  const quint64 bits = qFromLittleEndian<quint64>(p);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

QByteArray ByteReader::bytes(qint64 count) {
  const char* p = nullptr;
  return take(count, &p) ? QByteArray(p, count) : QByteArray();
}

QString ByteReader::fixedText(qint64 count) {
  const char* p = nullptr;
  return take(count, &p) ? fromAnsi(p, count) : QString();
}

QString ByteReader::countedText(qint64 length) {
  // Tested before take(), so that a negative length raises in both modes.
  if (length < 0) raiseError(BrvError::BadRecordLength, QStringLiteral("negative text length"));
  const char* p = nullptr;
  return take(length, &p) ? fromAnsi(p, length) : QString();
}

QString ByteReader::text16(qint64 maxLength) {
  const char* p = nullptr;
  if (!take(2, &p)) return QString();
  const qint16 length = qFromLittleEndian<qint16>(p);
  // With a limit of 126, a stored length of 127 raises here, before any of the text is read.
  if (maxLength >= 0 && length > maxLength) raiseError(BrvError::BadRecordLength);
  return countedText(length);
}

QString ByteReader::text32() {
  const char* p = nullptr;
  if (!take(4, &p)) return QString();
  return countedText(qFromLittleEndian<qint32>(p));
}

ByteWriter& ByteWriter::i16(qint32 value) {
  if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max()) {
    raiseError(BrvError::Overflow);
  }
  char buf[2];
  qToLittleEndian<qint16>(static_cast<qint16>(value), buf);
  m_data.append(buf, 2);
  return *this;
}

ByteWriter& ByteWriter::i32(qint64 value) {
  if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()) {
    raiseError(BrvError::Overflow);
  }
  char buf[4];
  qToLittleEndian<qint32>(static_cast<qint32>(value), buf);
  m_data.append(buf, 4);
  return *this;
}

ByteWriter& ByteWriter::i64(qint64 value) {
  char buf[8];
  qToLittleEndian<qint64>(value, buf);
  m_data.append(buf, 8);
  return *this;
}

ByteWriter& ByteWriter::f32(float value) {
  quint32 bits;
  std::memcpy(&bits, &value, sizeof bits);
  char buf[4];
  qToLittleEndian<quint32>(bits, buf);
  m_data.append(buf, 4);
  return *this;
}

ByteWriter& ByteWriter::f64(double value) {
  quint64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  char buf[8];
  qToLittleEndian<quint64>(bits, buf);
  m_data.append(buf, 8);
  return *this;
}

ByteWriter& ByteWriter::bytes(const QByteArray& raw) {
  m_data.append(raw);
  return *this;
}

ByteWriter& ByteWriter::fixedText(const QString& text, qint64 count) {
  // The cut is made on the encoded bytes, since count is in bytes: "abc" in 5 bytes becomes abc
  // and two zeros.
  QByteArray raw = toAnsi(text).left(count);
  raw.append(QByteArray(count - raw.size(), '\0'));
  m_data.append(raw);
  return *this;
}

ByteWriter& ByteWriter::text16(const QString& text) {
  const QByteArray raw = toAnsi(text);
  // The clamp keeps a huge size from wrapping in the cast; i16() then raises Overflow for anything
  // above 32,767, before the length or the text is appended.
  i16(static_cast<qint32>(std::min<qint64>(raw.size(), std::numeric_limits<qint32>::max())));
  m_data.append(raw);
  return *this;
}

ByteWriter& ByteWriter::text32(const QString& text) {
  const QByteArray raw = toAnsi(text);
  i32(raw.size());
  m_data.append(raw);
  return *this;
}

ByteWriter& ByteWriter::zeros(qint64 count) {
  m_data.append(QByteArray(count, '\0'));
  return *this;
}

qint16 RecordReader::i16(int record) {
  // Record 1 starts at offset 0 and record 3 at 256, so records can be read in any order.
  at(record);
  return m_reader.i16();
}

qint32 RecordReader::i32(int record) {
  at(record);
  return m_reader.i32();
}

QString RecordReader::text(int record) {
  at(record);
  return m_reader.text16(kRecordTextMax);
}

void RecordWriter::close(const ByteWriter& field) {
  m_data.append(field.data());
  // An i16 gets 126 zeros after it; a text of 126 bytes with its 2-byte length fills the 128
  // exactly.
  m_data.append(QByteArray(kRecordSize - field.size(), '\0'));
}

RecordWriter& RecordWriter::i16(qint32 value) {
  close(ByteWriter().i16(value));
  return *this;
}

RecordWriter& RecordWriter::i32(qint64 value) {
  close(ByteWriter().i32(value));
  return *this;
}

RecordWriter& RecordWriter::text(const QString& value) {
  if (toAnsi(value).size() > kRecordTextMax) raiseError(BrvError::BadRecordLength);
  close(ByteWriter().text16(value));
  return *this;
}

// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
// 4.
qint64 roundHalfEven(double value) { return static_cast<qint64>(std::nearbyint(value)); }

}  // namespace brv
