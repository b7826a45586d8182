/*
 * Turns a text document into plain text, with one entry for each paragraph and each table row.
 * frameText walks a frame in document order, goes into child frames and passes table cells to
 * cellText, which calls frameText again for a frame inside the cell. The entries gather in one
 * shared list, joined with line feeds at the end.
 */
#include "interfaces/rtf_reader.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace brv {
namespace {

QString blockText(const QTextBlock& block) {
  QString text = block.text();
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  // This character only marks the place of an embedded object such as an image.
  text.remove(QChar::ObjectReplacementCharacter);
  // A list item's number or bullet is not part of the block's text, so it is added here.
  if (QTextList* list = block.textList()) text.prepend(list->itemText(block) + QLatin1Char(' '));
  return text;
}

void frameText(const QTextFrame* frame, QStringList& lines);

QString cellText(const QTextTableCell& cell) {
  QStringList parts;
  for (auto it = cell.begin(); !it.atEnd(); ++it) {
    if (it.currentFrame()) {
      QStringList inner;
      frameText(it.currentFrame(), inner);
      parts << inner.join(QLatin1Char(' '));
    } else if (!it.currentBlock().text().isEmpty()) {
      parts << blockText(it.currentBlock());  // not the empty line a table inside starts with
    }
  }
  QString text = parts.join(QLatin1Char(' '));
  // Line feeds and tabs separate rows and cells in the result, so inside a cell they become
  // blanks.
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return text;
}

void frameText(const QTextFrame* frame, QStringList& lines) {
  for (auto it = frame->begin(); !it.atEnd(); ++it) {
    const QTextFrame* child = it.currentFrame();
    if (!child) {
      lines << blockText(it.currentBlock());
      continue;
    }
    const auto* table = qobject_cast<const QTextTable*>(child);
    if (!table) {
      frameText(child, lines);
      continue;
    }
    for (int r = 0; r < table->rows(); ++r) {
      QStringList cells;
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        // cellAt gives the same cell for each position it spans; only its top left one matches, so
        // a cell two columns wide is written once.
        if (cell.row() != r || cell.column() != c) continue;  // covered by a merged cell
        cells << cellText(cell);
      }
      lines << cells.join(QLatin1Char('\t'));
    }
  }
}

}  // namespace

QString sheetPlainText(const QTextDocument& document) {
  QStringList lines;
  frameText(document.rootFrame(), lines);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace brv
