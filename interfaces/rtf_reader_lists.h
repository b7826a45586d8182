#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace brv {

// The numbering of an RTF sheet's lists as its list table and list overrides define it, for
// list paragraphs whose writer left out the number's text (\listtext).
class RtfLists {
 public:
  // Reading the list table: each \list, its \listid, its \listlevel's format and text.
  void startList();
  void setListId(int id);
  void startLevel();
  void setLevelFormat(int format);
  void setLevelStart(int start);
  // A character of the level's text: its first is the text's length, characters below 9
  // stand for the numbers of those levels.
  void appendLevelText(QChar ch);

  // Reading the list override table: \ls N uses the list \listid.
  void startOverride();
  void setOverrideListId(int id);
  void setOverrideNumber(int ls);

  // The number or bullet of the next paragraph of list override ls at the level; empty when
  // the sheet defines none.
  QString nextNumber(int ls, int level);

 private:
  struct Level {
    int format = 0;  // \levelnfc: 0 decimal, 1/2 upper/lower roman, 3/4 upper/lower letter, 23 bullet
    int start = 1;
    QString text;
  };
  struct List {
    int id = 0;
    std::vector<Level> levels;
    std::vector<int> counters;
  };

  List* listOf(int ls);
  static QString formatted(int value, int format);

  std::vector<List> m_lists;
  QHash<int, int> m_overrides;  // ls -> listid
  int m_overrideList = 0;
  int m_overrideNumber = 0;
};

}  // namespace brv
