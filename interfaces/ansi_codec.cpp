/*
 * Converts between Qt's UTF-16 strings and Windows-1252 bytes through one table for 0x80 to 0x9F;
 * the other codes are equal on both sides. Reading cannot fail, and bytes read by fromAnsi come
 * back unchanged from toAnsi, while writing turns what has no place into a question mark.
 * fromSheetText alone also recognises Unicode input.
 */
#include "interfaces/ansi_codec.h"

#include <QStringDecoder>
#include <QStringList>

#include <array>

namespace brv {
namespace {

// 0x80 to 0x9F; 0 marks the five bytes the code page leaves undefined, which are
// read as the C1 control of the same value, as Windows does.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Gives the byte for a UTF-16 unit, or -1. U+2122 stands at index 25 of the table and gives 0x99.
// U+0081 maps to itself because its slot is 0, but U+0080 gives -1, as byte 0x80 means the euro
// sign.
int ansiByte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == c && c != 0) return 0x80 + i;
  }
  if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] == 0) return c;
  return -1;
}

}  // namespace

// Writes one byte per UTF-16 unit, so a character made of a surrogate pair becomes two question
// marks.
QByteArray toAnsi(const QString& text) {
  QByteArray out(text.size(), Qt::Uninitialized);
  char* d = out.data();
  const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = src[i];
    if (c < 0x80) {
      d[i] = static_cast<char>(c);
      continue;
    }
    const int b = ansiByte(c);
    d[i] = b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

QString fromAnsi(const char* data, qsizetype size) {
  // Filled in place: the library and the lookup index turn hundreds of thousands of texts.
  QString out(size, Qt::Uninitialized);
  char16_t* d = reinterpret_cast<char16_t*>(out.data());
  for (qsizetype i = 0; i < size; ++i) {
    const auto b = static_cast<unsigned char>(data[i]);
    d[i] = (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0) ? kHigh[b - 0x80] : char16_t(b);
  }
  return out;
}

QString fromAnsi(const QByteArray& bytes) { return fromAnsi(bytes.constData(), bytes.size()); }

QString fromSheetText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder utf16(bytes[0] == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                         QStringConverter::Flag::Stateless);
    return utf16.decode(bytes.mid(2));
  }
  bool ascii = true;
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  // Plain ASCII reads the same either way, so no guess is needed.
  if (ascii) return fromAnsi(bytes);
  // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
  // bytes.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // Decoding happens when the result turns into a QString, so this must come before hasError is
  // asked.
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? fromAnsi(bytes) : text;
}

bool fitsAnsi(const QString& text) {
  for (QChar ch : text) {
    if (ansiByte(ch.unicode()) < 0) return false;
  }
  return true;
}

QByteArray toAnsiLines(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) {
    out += toAnsi(line);
    out += "\r\n";
  }
  return out;
}

QStringList fromAnsiLines(const QByteArray& bytes) {
  QStringList lines = fromAnsi(bytes).split(QLatin1Char('\n'));
  // Only the empty piece after the last line end goes: "a\r\n\r\n" gives "a" and one blank line.
  // Empty input gives no lines.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }
  return lines;
}

}  // namespace brv
