/*
 * Runs the lookup load inside a modal dialog: the first show queues load(), which hands
 * runLookupLoad hooks that size the bar, advance it and let window messages run. Cancel, Escape
 * and the close box do not end a running load themselves; they set gCancelLoad in the library
 * state, and they get through because yieldNow() processes events. The dialog closes once
 * runLookupLoad has returned.
 */
#include "library_window/frm_get_data.h"

#include "interfaces/twips.h"
#include "library/data_lookup.h"
#include "library/library_state.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace brv {

frmGetData::frmGetData(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QString());
  setModal(true);
  Label1 = new QLabel(this);
  pbar = new QProgressBar(this);
  pbar->setTextVisible(false);
  // A range of 0 to 0 makes Qt show a busy bar until setMaximum brings the real count.
  pbar->setRange(0, 0);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(pbar);
  layout->addWidget(cmdCancel, 0, Qt::AlignRight);
  resize(twipsToPixels(7290), twipsToPixels(1200));
  connect(cmdCancel, &QPushButton::clicked, this, [] { libraryState().gCancelLoad = true; });
}

void frmGetData::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_started) return;
  m_started = true;
  Label1->setText(kLookupLoadingText);
  // The load starts once the window is on screen.
  QTimer::singleShot(0, this, &frmGetData::load);
}

void frmGetData::reject() {
  // Escape or the close box during the load count as Cancel; the load closes the window.
  if (m_loading) {
    libraryState().gCancelLoad = true;
    return;
  }
  QDialog::reject();
}

void frmGetData::yieldNow() {
  // The timer is not valid before the first pump, so the first call goes through; with an interval
  // of 20, a call 5 ms after the last pump returns at once.
  if (m_yieldInterval > 0 && m_sinceYield.isValid() && m_sinceYield.elapsed() < m_yieldInterval) return;
  QCoreApplication::processEvents();
  m_sinceYield.start();
}

void frmGetData::load() {
  m_loading = true;
  LookupLoadHooks hooks;
  hooks.setMaximum = [this](int maximum) {
    pbar->setRange(0, maximum);
    pbar->setValue(0);
  };
  hooks.tick = [this] {
    if (pbar->value() < pbar->maximum()) pbar->setValue(pbar->value() + 1);
  };
  hooks.yield = [this] { yieldNow(); };
  runLookupLoad(hooks);
  m_loading = false;
  accept();
}

bool showGetData(QWidget* owner) {
  frmGetData window(owner);
  window.exec();
  // The answer comes from the library state and not from exec(), because load() accepts the dialog
  // after a cancelled load too.
  return libraryState().gLookupLoaded;
}

}  // namespace brv
