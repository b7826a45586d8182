/*
 * Shows how far a long job has come: the bar starts at 0 of 100, Max replaces the upper end and
 * Tick adds one.
 */
#include "frame/frm_auto_prog.h"

#include "interfaces/brv_error.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace brv {

frmAutoProg::frmAutoProg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAutoProg"));
  setWindowTitle(QStringLiteral("Brevanto"));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  pbar = new QProgressBar(this);
  pbar->setObjectName(QStringLiteral("pbar"));
  pbar->setRange(0, 100);
  // A new QProgressBar holds a value below its minimum, so without this line the first Tick would
  // only reach 0.
  pbar->setValue(0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(pbar);
  setMinimumWidth(360);
}

void frmAutoProg::Say(const QString& text) { Label1->setText(text); }

void frmAutoProg::Max(qint32 n) { pbar->setMaximum(n); }

void frmAutoProg::Tick() {
  // With a maximum of 3, three ticks fill the bar and the fourth throws before the bar is changed.
  const int next = pbar->value() + 1;
  // The bar would silently clamp; a caller that counts wrong must hear of it.
  if (next > pbar->maximum()) throw BrvError(380, QStringLiteral("Invalid property value"));
  pbar->setValue(next);
}

}  // namespace brv
