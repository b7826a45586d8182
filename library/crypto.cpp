/*
 * Converts lookup texts between stored and plain form. Both decoders build one table from the
 * text's length and look each character up in it, while EncodeText computes the shift directly. A
 * character outside the range raises an error before it can serve as an index.
 */
#include "library/crypto.h"

#include "interfaces/brv_error.h"

namespace brv {

std::array<char16_t, kCryptoRange> BuildDecodeTable(qsizetype length) {
  std::array<char16_t, kCryptoRange> table{};
  const int shift = cryptoShift(length);
  for (int stored = 0; stored < kCryptoRange; ++stored) {
    // Adding the range keeps the remainder from going negative: at length 5, stored 34 has index
    // 2, and 2 - 5 + 95 = 92 gives 124.
    table[stored] = static_cast<char16_t>(kCryptoFirst + (stored - shift + kCryptoRange) % kCryptoRange);
  }
  return table;
}

QString DecodeText(const QString& text) {
  const auto table = BuildDecodeTable(text.size());
  QString plain(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < kCryptoFirst || c > kCryptoLast) {
      raiseError(BrvError::InvalidCall, QStringLiteral("character outside the lookup code range"));
    }
    plain[i] = QChar(table[c - kCryptoFirst]);
  }
  return plain;
}

QString DecodeText(const char* data, qsizetype length) {
  const auto table = BuildDecodeTable(length);
  QString plain(length, Qt::Uninitialized);
  QChar* out = plain.data();
  for (qsizetype i = 0; i < length; ++i) {
    // As unsigned, a byte above 127 keeps its value and fails the upper check.
    const auto c = static_cast<unsigned char>(data[i]);
    if (c < kCryptoFirst || c > kCryptoLast) {
      raiseError(BrvError::InvalidCall, QStringLiteral("character outside the lookup code range"));
    }
    out[i] = QChar(table[c - kCryptoFirst]);
  }
  return plain;
}

QString EncodeText(const QString& text) {
  const int shift = cryptoShift(text.size());
  QString stored(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < kCryptoFirst || c > kCryptoLast) {
      raiseError(BrvError::InvalidCall, QStringLiteral("character outside the lookup code range"));
    }
    // The reverse of the table's step: at length 5, plain 124 has index 92, and 97 % 95 = 2 gives
    // 34.
    stored[i] = QChar(static_cast<char16_t>(kCryptoFirst + (c - kCryptoFirst + shift) % kCryptoRange));
  }
  return stored;
}

}  // namespace brv
