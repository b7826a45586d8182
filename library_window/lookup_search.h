#pragma once

#include "library/lookup_records.h"

#include <QString>

#include <span>
#include <vector>

namespace brv {

// The song editor's search over the lookup index.

// True when the whole text fits the pattern: "?" any one character, "*" any run (also
// none), "#" one digit, "[list]" one character of the list ("a-z" a range), "[!list]" one
// character not in it; every other character stands for itself, letters in any case. A "["
// without its "]" stands for itself.
bool fitsPattern(const QString& text, const QString& pattern);

// The fields a search can look in, as the "in..." list offers them.
enum class LookupField { Key = 1, Title = 2, ArtistLast = 3 };

// True when a value is found by the search text: it fits the text, or some part of it from
// a position to its end, or some run of as many characters as the text, fits. A plain text
// is so found in every value that contains it, in any case.
bool lookupValueMatches(const QString& value, const QString& searchText);

// The positions in the index of the entries whose field is found by the (trimmed) search
// text, in index order.
std::vector<qint32> SearchLookup(std::span<const LookupIndexEntry> index, LookupField field,
                                 const QString& searchText);

}  // namespace brv
