/*
 * Finds lookup entries by a wildcard search text. The text is parsed once into a list of tokens,
 * which is then tried against each value by a matcher that steps back to the last star.
 * SearchLookup trims both the text and the values, while lookupValueMatches takes them as given;
 * both end in matches, which uses a simple substring test when the text holds no wildcard.
 * fitsPattern is stricter and wants the whole text to fit.
 */
#include "library_window/lookup_search.h"

#include <QStringView>

#include <utility>

namespace brv {
namespace {

// A pattern taken apart once, so that a search tests many values against it cheaply.
class Pattern {
 public:
  explicit Pattern(const QString& pattern) {
    for (qsizetype i = 0; i < pattern.size(); ++i) {
      const QChar c = pattern.at(i);
      Token token;
      if (c == QLatin1Char('*')) {
        token.kind = Token::Star;
      } else if (c == QLatin1Char('?')) {
        token.kind = Token::Any;
      } else if (c == QLatin1Char('#')) {
        token.kind = Token::Digit;
      } else if (c == QLatin1Char('[') && pattern.indexOf(QLatin1Char(']'), i + 1) > i) {
        // The first "]" after the "[" closes the list. So "[]" is an empty set that no character
        // fits, and "[!]" is one that every character fits.
        const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
        QString list = pattern.mid(i + 1, close - i - 1);
        token.kind = Token::Set;
        if (list.startsWith(QLatin1Char('!'))) {
          token.negated = true;
          list.remove(0, 1);
        }
        for (qsizetype k = 0; k < list.size(); ++k) {
          // A dash makes a range only with a character on both sides: "a-cx" gives the range a to
          // c and then x, while in "a-" the dash stands for itself.
          if (k + 2 < list.size() && list.at(k + 1) == QLatin1Char('-')) {
            token.ranges.push_back({list.at(k), list.at(k + 2)});
            k += 2;
          } else {
            token.ranges.push_back({list.at(k), list.at(k)});
          }
        }
        i = close;
      } else {
        token.kind = Token::Literal;
        // Folded here once; one() folds the text's character in the same way, so both sides must
        // keep the same folding.
        token.ch = c.toCaseFolded();
      }
      m_tokens.push_back(std::move(token));
    }
  }

  qsizetype length() const { return static_cast<qsizetype>(m_tokens.size()); }

  // Each token but "*" takes exactly one character, so one step back to the last "*" is
  // enough when a character does not fit.
  bool fits(QStringView text) const {
    const qsizetype n = text.size();
    const qsizetype m = length();
    // starP is the token position of the last star met, -1 before the first, and starT is where
    // the text after that star's run begins.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < n) {
      if (p < m && m_tokens[size_t(p)].kind != Token::Star && one(m_tokens[size_t(p)], text[t])) {
        ++t;
        ++p;
      } else if (p < m && m_tokens[size_t(p)].kind == Token::Star) {
        starP = p++;
        starT = t;
      } else if (starP >= 0) {
        // The last star swallows one more character and the tokens after it start again. With
        // "a*c" on "abcbc", starT goes from 1 to 2, where "c" fits but text is left over, then to
        // 3 and 4, where the last "c" ends both.
        p = starP + 1;
        t = ++starT;
      } else {
        return false;
      }
    }
    while (p < m && m_tokens[size_t(p)].kind == Token::Star) ++p;
    // With the text used up, only stars may be left over, since they alone can stand for nothing.
    return p == m;
  }

 private:
  struct Token {
    enum Kind { Star, Any, Digit, Set, Literal } kind = Literal;
    QChar ch;
    bool negated = false;
    std::vector<std::pair<QChar, QChar>> ranges;
  };

  static bool inRanges(const Token& token, QChar c) {
    // The bounds are kept as typed, so the character is tried in both cases: "[a-c]" takes "B",
    // and "[!a-c]" refuses it.
    for (const auto& [lo, hi] : token.ranges) {
      for (QChar form : {c, c.toLower(), c.toUpper()})
        if (form >= lo && form <= hi) return true;
    }
    return false;
  }

  static bool one(const Token& token, QChar c) {
    switch (token.kind) {
      case Token::Any:
        return true;
      case Token::Digit:
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
      case Token::Set:
        return inRanges(token, c) != token.negated;
      case Token::Literal:
        return c.toCaseFolded() == token.ch;
      case Token::Star:
        break;
    }
    return false;
  }

  std::vector<Token> m_tokens;
};

bool isPlain(const QString& text) {
  for (QChar c : text)
    if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('['))
      return false;
  return true;
}

bool matches(QStringView value, const Pattern& pattern, const QString& text, bool plain) {
  if (plain) return value.contains(text, Qt::CaseInsensitive);
  // The whole value is tried first, then its parts. For "bl?e" in "My Blue Moon" the whole does
  // not fit, but at j = 3 the run of four characters, "Blue", does.
  if (pattern.fits(value)) return true;
  const qsizetype m = value.size();
  const qsizetype l = text.size();
  if (m <= l) return false;
  for (qsizetype j = 0; j <= m - l; ++j)
    if (pattern.fits(value.mid(j)) || pattern.fits(value.mid(j, l))) return true;
  return false;
}

}  // namespace

bool fitsPattern(const QString& text, const QString& pattern) { return Pattern(pattern).fits(text); }

bool lookupValueMatches(const QString& value, const QString& searchText) {
  return matches(value, Pattern(searchText), searchText, isPlain(searchText));
}

std::vector<qint32> SearchLookup(std::span<const LookupIndexEntry> index, LookupField field,
                                 const QString& searchText) {
  // A blank text becomes empty here, counts as plain and is contained in every value, so it finds
  // the whole index.
  const QString text = searchText.trimmed();
  const Pattern pattern(text);
  const bool plain = isPlain(text);
  std::vector<qint32> hits;
  for (size_t i = 0; i < index.size(); ++i) {
    const LookupIndexEntry& e = index[i];
    const QString& raw = field == LookupField::Key ? e.Key : field == LookupField::Title ? e.Title : e.ArtistLast;
    if (matches(QStringView(raw).trimmed(), pattern, text, plain)) hits.push_back(static_cast<qint32>(i));
  }
  return hits;
}

}  // namespace brv
