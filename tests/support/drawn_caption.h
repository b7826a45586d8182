#pragma once

#include <QString>

namespace brv::test {

// What Qt draws for a caption that takes mnemonics: "&&" is one ampersand, "&x" an
// underlined x.
inline QString withoutMnemonics(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

}  // namespace brv::test
