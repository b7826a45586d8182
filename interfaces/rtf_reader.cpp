#include "interfaces/rtf_reader.h"

#include "interfaces/ansi_codec.h"

#include <QColor>
#include <cctype>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace brv {
namespace {

struct GroupState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int halfPoints = 24;  // the format's default of 12 points
  int colour = 0;       // index into the colour table; 0 is the automatic colour
  bool skip = false;    // a part that is not shown (font table, pictures, headers ...)
  bool colourTable = false;
  int unicodeSkip = 1;  // characters that stand in for a \u character
};

class RtfReader {
 public:
  RtfReader(const QByteArray& rtf, QTextDocument* document) : m_in(rtf), m_cursor(document) {
    document->clear();
    m_cursor = QTextCursor(document);
    m_stack.push_back(GroupState{});
  }

  void run() {
    while (m_pos < m_in.size()) {
      const char c = m_in[m_pos];
      if (c == '{') {
        ++m_pos;
        flush();
        m_stack.push_back(state());
      } else if (c == '}') {
        ++m_pos;
        flush();
        if (m_stack.size() > 1) m_stack.pop_back();
      } else if (c == '\\') {
        ++m_pos;
        controlSymbolOrWord();
      } else if (c == '\r' || c == '\n') {
        ++m_pos;
      } else {
        ++m_pos;
        if (m_pendingSkip > 0) {
          --m_pendingSkip;
          continue;
        }
        if (state().colourTable) {
          if (c == ';') endColour();
          continue;
        }
        if (!state().skip) m_text.append(static_cast<char>(c));
      }
    }
    flush();
  }

 private:
  GroupState& state() { return m_stack.back(); }

  // Plain bytes gathered so far go in as Windows-1252 text with the current format.
  void flush() {
    if (m_text.isEmpty()) return;
    insert(fromAnsi(m_text));
    m_text.clear();
  }

  void insert(const QString& text) {
    if (state().skip || text.isEmpty()) return;
    QTextCharFormat f;
    f.setFontWeight(state().bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(state().italic);
    f.setFontUnderline(state().underline);
    if (state().halfPoints > 0) f.setFontPointSize(state().halfPoints / 2.0);
    const int colour = state().colour;
    if (colour > 0 && colour < m_colours.size() && m_colours[colour].isValid())
      f.setForeground(m_colours[colour]);
    m_cursor.insertText(text, f);
  }

  void newParagraph() {
    flush();
    if (!state().skip) m_cursor.insertBlock();
  }

  void endColour() {
    m_colours.append(m_colourSet ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colourSet = false;
  }

  void character(const QString& text) {
    if (m_pendingSkip > 0) {
      --m_pendingSkip;
      return;
    }
    flush();
    insert(text);
  }

  void controlSymbolOrWord() {
    if (m_pos >= m_in.size()) return;
    const char c = m_in[m_pos];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++m_pos;
      switch (c) {
        case '\\':
        case '{':
        case '}': character(QString(QLatin1Char(c))); return;
        case '~': character(QString(QChar(0x00A0))); return;
        case '_': character(QString(QChar(0x2011))); return;
        case '-': return;  // an optional hyphen
        case '*':
          flush();
          state().skip = true;  // a part this reader does not know
          return;
        case '\'': {
          const QByteArray hex = m_in.mid(m_pos, 2);
          m_pos += hex.size();
          bool ok = false;
          const int value = hex.toInt(&ok, 16);
          if (!ok || hex.size() != 2) return;
          if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
          }
          if (!state().skip && !state().colourTable) m_text.append(static_cast<char>(value));
          return;
        }
        case '\r':
        case '\n': newParagraph(); return;
        default: return;
      }
    }
    const qsizetype start = m_pos;
    while (m_pos < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in[m_pos]))) ++m_pos;
    const QByteArray word = m_in.mid(start, m_pos - start);
    bool hasParam = false;
    int param = 0;
    const qsizetype numStart = m_pos;
    if (m_pos < m_in.size() && m_in[m_pos] == '-') ++m_pos;
    while (m_pos < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in[m_pos]))) ++m_pos;
    if (m_pos > numStart) {
      param = m_in.mid(numStart, m_pos - numStart).toInt(&hasParam);
    }
    if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;  // the delimiter belongs to the word
    controlWord(word, hasParam, param);
  }

  void controlWord(const QByteArray& w, bool hasParam, int param) {
    static const QList<QByteArray> hidden = {"fonttbl", "stylesheet", "info", "pict", "header",
                                             "footer", "headerl", "headerr", "headerf", "footerl",
                                             "footerr", "footerf", "object", "fldinst", "themedata",
                                             "colorschememapping", "latentstyles", "listtable",
                                             "listoverridetable", "rsidtbl", "xmlnstbl", "generator",
                                             "datastore", "filetbl", "revtbl", "bkmkstart", "bkmkend"};
    const bool on = !hasParam || param != 0;
    if (w == "colortbl") {
      flush();
      state().colourTable = true;
      return;
    }
    if (hidden.contains(w)) {
      flush();
      state().skip = true;
      return;
    }
    if (state().colourTable) {
      if (w == "red") m_red = param, m_colourSet = true;
      else if (w == "green") m_green = param, m_colourSet = true;
      else if (w == "blue") m_blue = param, m_colourSet = true;
      return;
    }
    if (w == "par" || w == "row" || w == "sect" || w == "page") return newParagraph();
    if (w == "line") return character(QString(QChar(QChar::LineSeparator)));
    if (w == "tab" || w == "cell") return character(QStringLiteral("\t"));
    if (w == "emdash") return character(QString(QChar(0x2014)));
    if (w == "endash") return character(QString(QChar(0x2013)));
    if (w == "bullet") return character(QString(QChar(0x2022)));
    if (w == "lquote") return character(QString(QChar(0x2018)));
    if (w == "rquote") return character(QString(QChar(0x2019)));
    if (w == "ldblquote") return character(QString(QChar(0x201C)));
    if (w == "rdblquote") return character(QString(QChar(0x201D)));
    if (w == "u" && hasParam) {
      const int code = param < 0 ? param + 65536 : param;
      flush();
      if (m_pendingSkip == 0) insert(QString(QChar(static_cast<char16_t>(code))));
      m_pendingSkip = state().unicodeSkip;
      return;
    }
    if (w == "uc" && hasParam) {
      state().unicodeSkip = qMax(0, param);
      return;
    }
    flush();
    if (w == "b") state().bold = on;
    else if (w == "i") state().italic = on;
    else if (w == "ul") state().underline = on;
    else if (w == "ulnone") state().underline = false;
    else if (w == "fs" && hasParam) state().halfPoints = param;
    else if (w == "cf" && hasParam) state().colour = param;
    else if (w == "plain") {
      GroupState& s = state();
      s.bold = s.italic = s.underline = false;
      s.halfPoints = 24;
      s.colour = 0;
    }
  }

  const QByteArray& m_in;
  qsizetype m_pos = 0;
  QTextCursor m_cursor;
  std::vector<GroupState> m_stack;
  QByteArray m_text;
  QList<QColor> m_colours;
  int m_red = 0, m_green = 0, m_blue = 0;
  bool m_colourSet = false;
  int m_pendingSkip = 0;
};

}  // namespace

void readRtf(const QByteArray& rtf, QTextDocument* document) {
  RtfReader reader(rtf, document);
  reader.run();
}

bool looksLikeRtf(const QByteArray& bytes) { return bytes.trimmed().startsWith("{\\rtf"); }

}  // namespace brv
