#pragma once

#include "interfaces/brv_error.h"

#include <QString>

namespace brv {

// The context text of the step an operation is running, kept beside the step so that the
// operation's failure message can name it.
class StepContext {
 public:
  void set(const QString& text) { m_text = text; }
  const QString& text() const { return m_text; }
  // context + description + "(" + number + ")", the common form of the failure messages.
  QString describe(const BrvError& e) const {
    return m_text + e.description + QLatin1Char('(') + QString::number(e.number) + QLatin1Char(')');
  }

 private:
  QString m_text;
};

}  // namespace brv
