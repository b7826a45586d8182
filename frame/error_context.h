#pragma once

#include "interfaces/brv_error.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace brv {

// A procedure that can fail names each of its steps with a context text, such as
// "Could Not Read Data File| frmSplash_load|". StepRunner keeps that text beside the step:
// it runs each step under its context, and at the first failure it keeps the failure with the
// context of the failing step and runs no later step.
struct StepFailure {
  QString context;
  BrvError error;

  // The common report forms: context + description + "(" + number + ")", and
  // context + description.
  QString withNumber() const;
  QString withDescription() const;
};

class StepRunner {
 public:
  // Runs the step under the context unless an earlier step failed; false when this or an
  // earlier step failed.
  template <class Step>
  bool step(const QString& context, Step&& run) {
    if (m_failure) return false;
    m_context = context;
    try {
      std::forward<Step>(run)();
      return true;
    } catch (const BrvError& error) {
      m_failure = StepFailure{context, error};
    } catch (const std::exception& error) {
      m_failure = StepFailure{
          context, BrvError(0, QString::fromLocal8Bit(error.what()), QStringLiteral("Brevanto"))};
    }
    return false;
  }

  bool failed() const { return m_failure.has_value(); }
  const StepFailure& failure() const { return *m_failure; }
  // The context of the step that runs or ran last.
  const QString& context() const { return m_context; }

 private:
  QString m_context;
  std::optional<StepFailure> m_failure;
};

// The usual way a failed step is reported: PrepareMsgBox, a message box with the heading, a
// line break and the text, and the trace line "ERROR:" + the text.
void reportFailure(const QString& heading, const QString& text, const QString& title = QString());

}  // namespace brv
