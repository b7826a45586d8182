#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace brv {

// The small window that loads the lookup index once per run, with a progress bar and a
// Cancel button. It exists for one load only: it starts loading when first shown and
// closes itself when the load has ended.
class frmGetData final : public QDialog {
  Q_OBJECT

 public:
  explicit frmGetData(QWidget* owner = nullptr);

  QLabel* Label1 = nullptr;
  QProgressBar* pbar = nullptr;
  QPushButton* cmdCancel = nullptr;

  // How often, in milliseconds, the load lets window messages run (0: after every entry).
  void setYieldInterval(int ms) { m_yieldInterval = ms; }

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void load();
  void yieldNow();

  bool m_started = false;
  bool m_loading = false;
  int m_yieldInterval = 20;
  QElapsedTimer m_sinceYield;
};

// Shows frmGetData modally over the owner; true when the index is loaded afterwards.
bool showGetData(QWidget* owner);

}  // namespace brv
