/*
 * Collects list definitions and overrides while the sheet's tables are read, then counts through
 * them to make paragraph numbers. The setters work on the list or level begun last, so startList()
 * and startLevel() come before them. nextNumber() moves the list's counters, so it has to be
 * called once for each numbered paragraph, in document order.
 */
#include "interfaces/rtf_reader_lists.h"

#include <algorithm>

namespace brv {
namespace {

// Keeps the step to the next number from overflowing.
constexpr int kMaxNumber = 1000000;

}  // namespace

void RtfLists::startList() { m_lists.push_back(List{}); }

void RtfLists::setListId(int id) {
  if (!m_lists.empty()) m_lists.back().id = id;
}

void RtfLists::startLevel() {
  // Nine levels are all that the characters 0 to 8 in a level's text can refer to.
  if (m_lists.empty() || m_lists.back().levels.size() >= 9) return;
  m_lists.back().levels.push_back(Level{});
}

void RtfLists::setLevelFormat(int format) {
  if (!m_lists.empty() && !m_lists.back().levels.empty()) m_lists.back().levels.back().format = format;
}

void RtfLists::setLevelStart(int start) {
  // Word allows 0 to 32767; a larger number still counts up without overflowing.
  if (!m_lists.empty() && !m_lists.back().levels.empty())
    m_lists.back().levels.back().start = std::clamp(start, 0, kMaxNumber);
}

void RtfLists::appendLevelText(QChar ch) {
  if (m_lists.empty() || m_lists.back().levels.empty()) return;
  QString& text = m_lists.back().levels.back().text;
  if (text.size() < 64) text.append(ch);
}

// Zero marks a half not read yet. The list id and the override number may come in either order;
// whichever comes second stores the pair.
void RtfLists::startOverride() { m_overrideList = m_overrideNumber = 0; }

void RtfLists::setOverrideListId(int id) {
  m_overrideList = id;
  if (m_overrideNumber > 0) m_overrides.insert(m_overrideNumber, m_overrideList);
}

void RtfLists::setOverrideNumber(int ls) {
  m_overrideNumber = ls;
  if (m_overrideList != 0) m_overrides.insert(m_overrideNumber, m_overrideList);
}

// Overrides naming the same list id share one List and so its counters. The pointer is into
// m_lists and holds only until a list is added.
RtfLists::List* RtfLists::listOf(int ls) {
  const auto found = m_overrides.constFind(ls);
  if (found == m_overrides.cend()) return nullptr;
  for (List& list : m_lists) {
    if (list.id == *found) return &list;
  }
  return nullptr;
}

QString RtfLists::formatted(int value, int format) {
  switch (format) {
    case 1:
    case 2: {
      static const std::pair<int, const char*> numerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                             {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                             {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                             {1, "i"}};
      QString roman;
      int rest = std::clamp(value, 1, 3999);
      for (const auto& [amount, letters] : numerals) {
        // Greedy from the largest amount: 1994 takes m, cm, xc, iv.
        for (; rest >= amount; rest -= amount) roman += QLatin1String(letters);
      }
      return format == 1 ? roman.toUpper() : roman;
    }
    case 3:
    case 4: {
      QString letters;
      // Letters have no zero, hence the minus one: 26 is z, 27 is aa, and 28 gives b, then a in
      // front, so ab.
      for (int rest = std::max(value, 1); rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(u'a' + (rest - 1) % 26));
      return format == 3 ? letters.toUpper() : letters;
    }
    case 22: return value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
    case 23:
    // No number is shown; a bullet comes from the literal characters of the level's text.
    case 255: return QString();
    default: return QString::number(value);
  }
}

QString RtfLists::nextNumber(int ls, int level) {
  List* list = listOf(ls);
  if (!list || list->levels.empty()) return QString();
  const int at = std::clamp(level, 0, static_cast<int>(list->levels.size()) - 1);
  list->counters.resize(list->levels.size(), 0);
  for (size_t i = 0; i < list->levels.size(); ++i) {
    if (static_cast<int>(i) == at) {
      // A zero counter has not begun and takes the level's start: from 3 the paragraphs count 3,
      // 4, 5.
      list->counters[i] = list->counters[i] == 0 ? list->levels[i].start : std::min(list->counters[i] + 1, kMaxNumber);
    } else if (static_cast<int>(i) > at) {
      list->counters[i] = 0;  // a deeper level starts again after this paragraph
    }
  }
  const QString& text = list->levels[static_cast<size_t>(at)].text;
  if (text.isEmpty()) return QString();
  // The stated length may exceed the characters kept, so the shorter one limits the loop.
  const int length = std::min<int>(text.at(0).unicode(), static_cast<int>(text.size()) - 1);
  QString number;
  for (int i = 1; i <= length; ++i) {
    const char16_t ch = text.at(i).unicode();
    if (ch < 9) {
      const size_t of = ch;
      if (of < list->levels.size()) {
        // A level not begun shows its start without being counted. With decimal counters 2 and 1,
        // the text "level 0, dot, level 1" gives 2.1.
        const int value = list->counters[of] == 0 ? list->levels[of].start : list->counters[of];
        number += formatted(value, list->levels[of].format);
      }
    } else {
      number += QChar(ch);
    }
  }
  return number;
}

}  // namespace brv
