#pragma once

// Damaged copies of a valid file for the readers' fuzz tests: the same copies in every run,
// so that a failure can be found again.

#include <QByteArray>
#include <QList>

#include <string>

namespace brv::test {

struct Mutation {
  std::string what;  // how the copy was damaged, for the failure message
  QByteArray bytes;
};

// count damaged copies of valid, each different from it: cut short at any length, one to
// three bits flipped, a 16- or 32-bit field at any offset set to a huge or negative value,
// a stretch cut out, bytes added at the end, and two of these at once.
QList<Mutation> mutationsOf(const QByteArray& valid, int count, unsigned seed = 14);

}  // namespace brv::test
