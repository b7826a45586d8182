/*
 * Makes repeatable damaged copies of one byte array. mutationsOf goes through seven kinds of
 * damage in turn and gives a fresh copy each time to a single Mutator. Offsets, lengths and values
 * all come from that object's one seeded generator, so adding or reordering a draw can change the
 * copies that follow.
 */
#include "file_mutations.h"

#include <QtEndian>

#include <array>
#include <limits>
#include <random>

namespace brv::test {
namespace {

// Lengths and counts that a reader must not trust: the largest, the smallest, -1 and
// values that would ask for gigabytes.
constexpr std::array<qint16, 6> kHuge16{32767, -32768, -1, -2, 16384, 256};
constexpr std::array<qint32, 7> kHuge32{std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min(),
                                        -1, -2, 0x40000000, 0x00010000, 0x7FFF};

class Mutator {
 public:
  explicit Mutator(unsigned seed) : m_random(seed) {}

  // One damage of the given kind; the text says where.
  std::string damage(int kind, QByteArray& bytes) {
    const qsizetype size = bytes.size();
    switch (kind) {
      case 0: {
        // Between 0 and size - 1, so any copy that is not empty gets shorter.
        const qsizetype keep = below(size);
        bytes.truncate(keep);
        return "cut to " + std::to_string(keep) + " bytes";
      }
      case 1: {
        std::string what = "bits flipped at";
        const int flips = 1 + int(below(3));
        for (int i = 0; i < flips && size > 0; ++i) {
          const qsizetype at = below(size);
          // Two flips can hit the same bit and cancel out; mutationsOf drops a copy that ends up
          // unchanged.
          bytes[at] = char(bytes[at] ^ (1 << below(8)));
          what += " " + std::to_string(at);
        }
        return what;
      }
      case 2:
        return setField(bytes, kHuge16);
      case 3:
        return setField(bytes, kHuge32);
      case 4: {
        if (size < 2) return damage(0, bytes);
        // At least two bytes remain from here on. With 10 bytes the offset is 0 to 8, and at 8 the
        // stretch is one or two bytes long.
        const qsizetype at = below(size - 1);
        const qsizetype length = 1 + below(std::min<qsizetype>(size - at, 16));
        bytes.remove(at, length);
        return std::to_string(length) + " bytes cut out at " + std::to_string(at);
      }
      case 5: {
        const qsizetype extra = 1 + below(16);
        for (qsizetype i = 0; i < extra; ++i) bytes.append(char(below(256)));
        return std::to_string(extra) + " bytes added";
      }
      default:
        // Only kinds 0 to 4 are drawn, so this branch never leads back into itself.
        return damage(int(below(5)), bytes) + ", " + damage(int(below(5)), bytes);
    }
  }

 private:
  // One of the values, little-endian, at any offset where it fits.
  template <class T, size_t N>
  std::string setField(QByteArray& bytes, const std::array<T, N>& values) {
    const qsizetype width = qsizetype(sizeof(T));
    if (bytes.size() < width) return damage(0, bytes);
    // The + 1 lets the field end on the last byte: a 4-byte field in 10 bytes starts at 0 to 6.
    const qsizetype at = below(bytes.size() - width + 1);
    const T value = values[size_t(below(qsizetype(N)))];
    qToLittleEndian(value, bytes.data() + at);
    return std::to_string(8 * width) + "-bit " + std::to_string(value) + " at " + std::to_string(at);
  }

  // From 0 to n - 1; when n is zero or less the result is 0 and no number is drawn.
  qsizetype below(qsizetype n) { return n <= 0 ? 0 : qsizetype(m_random() % quint64(n)); }

  std::mt19937 m_random;
};

}  // namespace

QList<Mutation> mutationsOf(const QByteArray& valid, int count, unsigned seed) {
  Mutator mutator(seed);
  QList<Mutation> out;
  // The limit on tries ends the loop when few kinds can change the input. For an empty array only
  // added bytes do, so a count of 14 gives 56 tries and 8 copies.
  for (int i = 0; out.size() < count && i < count * 4; ++i) {
    QByteArray bytes = valid;
    std::string what = mutator.damage(i % 7, bytes);
    if (bytes == valid) continue;  // a flip back or a value that was already there
    out.append({"#" + std::to_string(out.size()) + ": " + what, bytes});
  }
  return out;
}

}  // namespace brv::test
