/*
 * Tells which kind of field an instruction holds and turns an equation instruction into plain
 * text. The kind hangs on the instruction's first word alone. Equations go through a recursive
 * parser: sequence() copies text until a backslash, element() reads the switch there and calls
 * sequence() again for each bracketed argument. Both move the same read position, so each starts
 * where the other stopped.
 */
#include "interfaces/rtf_reader_fields.h"

#include <QStringList>

namespace brv {
namespace {

class Equation {
 public:
  // Keeps a reference, so the string must outlive the parser.
  explicit Equation(const QString& text) : m_text(text) {}

  // Text up to the end or to the ',' or ')' that ends an argument.
  QString sequence(int depth) {
    QString out;
    while (m_at < m_text.size()) {
      const QChar c = m_text.at(m_at);
      // At depth 0 commas and brackets are plain text. Deeper, the separator is left unread for
      // element() to consume.
      if (depth > 0 && (c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char(')'))) break;
      if (c == QLatin1Char('\\')) {
        out += element(depth);
      } else {
        out += c;
        ++m_at;
      }
    }
    return out;
  }

 private:
  QString word() {
    QString name;
    while (m_at < m_text.size() && m_text.at(m_at).isLetter()) name += m_text.at(m_at++).toLower();
    return name;
  }

  // A switch with its options and its arguments in brackets.
  QString element(int depth) {
    ++m_at;  // the backslash
    if (m_at >= m_text.size()) return QString();
    if (!m_text.at(m_at).isLetter()) return QString(m_text.at(m_at++));  // an escaped character
    const QString name = word();
    QString open = QStringLiteral("("), close = QStringLiteral(")");
    // Options: \up 2, \lc\{, \co3 and the like.
    while (m_at < m_text.size()) {
      while (m_at < m_text.size() && (m_text.at(m_at).isDigit() || m_text.at(m_at).isSpace())) ++m_at;
      if (m_at + 1 >= m_text.size() || m_text.at(m_at) != QLatin1Char('\\') || !m_text.at(m_at + 1).isLetter()) break;
      const qsizetype mark = m_at;
      ++m_at;
      const QString option = word();
      if (option == QLatin1String("lc") || option == QLatin1String("rc") || option == QLatin1String("bc")) {
        if (m_at + 1 < m_text.size() && m_text.at(m_at) == QLatin1Char('\\')) {
          const QChar bracket = m_text.at(m_at + 1);
          m_at += 2;
          // \lc sets only the opening bracket, \rc only the closing one; \bc\{ sets both, giving {
          // and }.
          if (option != QLatin1String("rc")) open = bracket;
          if (option == QLatin1String("rc")) close = bracket;
          else if (option == QLatin1String("bc")) close = closing(bracket);
        }
      } else if (option.size() > 2 && option != QLatin1String("up") && option != QLatin1String("do")) {
        // Back to the backslash, so that sequence() reads the longer word as an element of its
        // own.
        m_at = mark;  // another element, not an option of this one
        break;
      }
    }
    QStringList arguments;
    if (m_at < m_text.size() && m_text.at(m_at) == QLatin1Char('(')) {
      ++m_at;
      while (m_at < m_text.size()) {
        arguments << sequence(depth + 1);
        // The text ended without a closing bracket: the arguments read so far still count.
        if (m_at >= m_text.size()) break;
        const QChar end = m_text.at(m_at++);
        if (end == QLatin1Char(')')) break;
      }
    }
    // \f(1,2) arrives here as "1" and "2" and becomes 1/2.
    if (name == QLatin1String("f") && arguments.size() >= 2) return arguments.at(0) + QLatin1Char('/') + arguments.at(1);
    if (name == QLatin1String("r"))
      return arguments.size() >= 2 ? arguments.at(0) + QChar(0x221A) + arguments.at(1)
                                   : QChar(0x221A) + arguments.join(QString());
    if (name == QLatin1String("b")) return open + arguments.join(QLatin1Char(',')) + close;
    if (name == QLatin1String("l")) return arguments.join(QLatin1Char(','));
    if (name == QLatin1String("a")) return arguments.join(QLatin1Char(' '));
    return arguments.join(QString());
  }

  static QString closing(QChar open) {
    switch (open.unicode()) {
      case '(': return QStringLiteral(")");
      case '[': return QStringLiteral("]");
      case '{': return QStringLiteral("}");
      case '<': return QStringLiteral(">");
      // A character without a partner, such as |, closes itself.
      default: return QString(open);
    }
  }

  const QString& m_text;
  qsizetype m_at = 0;
};

// Stops at the first non-letter: "page \* MERGEFORMAT" gives PAGE, while PAGEREF stays a different
// word.
QString firstWord(const QString& instruction) {
  const QString trimmed = instruction.trimmed();
  qsizetype end = 0;
  while (end < trimmed.size() && trimmed.at(end).isLetter()) ++end;
  return trimmed.left(end).toUpper();
}

}  // namespace

RtfFieldKind rtfFieldKind(const QString& instruction) {
  const QString word = firstWord(instruction);
  if (word == QLatin1String("PAGE")) return RtfFieldKind::Page;
  if (word == QLatin1String("NUMPAGES") || word == QLatin1String("SECTIONPAGES")) return RtfFieldKind::NumPages;
  if (word == QLatin1String("EQ")) return RtfFieldKind::Equation;
  return RtfFieldKind::Other;
}

QString rtfEquationText(const QString& instruction) {
  QString text = instruction.trimmed();
  // Assumes rtfFieldKind() found an equation: the first two characters go unchecked.
  text.remove(0, 2);  // EQ
  Equation equation(text);
  return equation.sequence(0).trimmed();
}

}  // namespace brv
