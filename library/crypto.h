#pragma once

#include <QString>

#include <array>

namespace brv {

// The lookup files' texts are stored scrambled: every character of the printable range
// 32 to 126 is shifted cyclically within that range by the text's length modulo the
// range's size. The mapping depends only on the text's length, never on a character's
// position. This is the one place that knows the rule.
constexpr char16_t kCryptoFirst = 32;
constexpr char16_t kCryptoLast = 126;
constexpr int kCryptoRange = kCryptoLast - kCryptoFirst + 1;

constexpr int cryptoShift(qsizetype length) { return static_cast<int>(length % kCryptoRange); }

// The table for a text of the given length: entry c - kCryptoFirst is the plain form of
// the stored character c.
std::array<char16_t, kCryptoRange> BuildDecodeTable(qsizetype length);

// The plain form of one stored text. A character outside the range fails with BrvError.
QString DecodeText(const QString& text);
// The same for a stored text as it lies in a file, length bytes from data.
QString DecodeText(const char* data, qsizetype length);
// The stored form of a plain text, the inverse of DecodeText (the lookup files are made by
// this rule; tests and benchmarks build theirs with it).
QString EncodeText(const QString& text);

}  // namespace brv
