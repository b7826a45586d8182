/*
 * A set of independent text helpers without shared state, plus one that scrolls a text widget.
 * They work on copies and return the result. Bad input is handled in two ways: ProperCase raises
 * an error for a text that is too long, while TrimFileExt writes a trace line and returns an empty
 * text.
 */
#include "frame/gen_str_cmds.h"

#include "frame/trace_log.h"
#include "interfaces/brv_error.h"
#include "interfaces/paths.h"

#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace brv {
namespace {

QString without(const QString& text, QChar c) {
  QString out = text;
  out.remove(c);
  return out;
}

}  // namespace

bool NoSpaces(const QString& text) { return !text.contains(QLatin1Char(' ')); }
bool NoUnderscores(const QString& text) { return !text.contains(QLatin1Char('_')); }
QString StripSpaces(const QString& text) { return without(text, QLatin1Char(' ')); }
QString StripUnderscores(const QString& text) { return without(text, QLatin1Char('_')); }

QString ProperCase(const QString& text) {
  // The length counts UTF-16 units, so a character outside the basic plane counts as two.
  if (text.size() > std::numeric_limits<qint16>::max()) raiseError(BrvError::Overflow);
  const QString lower = text.toLower();
  QString out;
  out.reserve(lower.size());
  // True at the start and after a character that ends a word. Digits end one too, so "o'neil-smith
  // 2nd" becomes "O'neil-smith 2Nd".
  bool capitaliseNext = true;
  for (qsizetype i = 0; i < lower.size(); ++i) {
    char32_t c = lower[i].unicode();
    // A surrogate pair is joined into one code point, because neither half is a letter by itself;
    // the extra step of i passes over the second half. A lone surrogate is handled as a single
    // unit.
    if (lower[i].isHighSurrogate() && i + 1 < lower.size() && lower[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(lower[i], lower[i + 1]);
      ++i;
    }
    if (QChar::isLetter(c)) {
      if (capitaliseNext) {
        c = QChar::toTitleCase(c);
        capitaliseNext = false;
      }
    } else if (!QChar::isMark(c) && c != u'\'' && c != u'-') {
      // Not a combining accent either: those belong to the letter before them, as in a
      // decomposed "zu\u0308rich".
      capitaliseNext = true;
    }
    out += QStringView(QChar::fromUcs4(c));
  }
  return out;
}

bool IsAlphaNumKey(int keyCode) {
  return (keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z') ||
         (keyCode >= 'a' && keyCode <= 'z');
}

QString TrimFileExt(const QString& name) {
  if (name.size() < 4) {
    WriteTrace(QStringLiteral("Gen_Str_Cmds.TrimFileExt errored:") +
               errorDescription(BrvError::InvalidCall));
    return QString();
  }
  // "song.mp3" loses ".mp3" at once, while "song.flac" first becomes "song." and then loses the
  // dot. The cut does not look for an extension, so "README" becomes "RE".
  QString out = name.left(name.size() - 4);
  if (out.endsWith(QLatin1Char('.'))) out.chop(1);
  return out;
}

QString FileNameOf(const QString& path) {
  const qsizetype at = lastSeparator(path);
  // A path that ends in a separator also gives an empty text, since nothing follows it.
  return at < 0 ? QString() : path.mid(at + 1);
}

QString literalCaption(const QString& text) {
  QString out = text;
  return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void ScrollTextBox(QAbstractScrollArea* textBox, qint32 columns, qint32 lines) {
  if (!textBox) return;
  const QFontMetrics metrics = textBox->fontMetrics();
  // A plain text box scrolls by lines already; a rich one by pixels.
  const bool byLines = qobject_cast<QPlainTextEdit*>(textBox) != nullptr;
  const qint64 lineStep = byLines ? 1 : metrics.lineSpacing();
  auto scrollBy = [](QScrollBar* bar, qint64 delta) {
    // The sum is made in 64 bits, so a huge count cannot overflow before it is clamped. After the
    // clamp the target lies within the bar's range and fits an int again.
    const qint64 target = std::clamp<qint64>(bar->value() + delta, bar->minimum(), bar->maximum());
    bar->setValue(static_cast<int>(target));
  };
  scrollBy(textBox->horizontalScrollBar(), qint64(columns) * metrics.averageCharWidth());
  scrollBy(textBox->verticalScrollBar(), qint64(lines) * lineStep);
}

}  // namespace brv
