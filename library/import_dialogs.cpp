#include "library/import_dialogs.h"

#include "library/frm_get_data.h"
#include "interfaces/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace brv {
namespace {

class StandardImportDialogs final : public ImportDialogs {
 public:
  ImportAnswer Ask(const QString& message, const QString& title) override {
    QMessageBox box(QMessageBox::Question, title, message, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* yes = box.addButton(QStringLiteral("YES"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("NO"), QMessageBox::NoRole);
    QPushButton* all = box.addButton(QStringLiteral("YES TO ALL"), QMessageBox::YesRole);
    box.exec();
    if (box.clickedButton() == yes) return ImportAnswer::Yes;
    if (box.clickedButton() == all) return ImportAnswer::YesToAll;
    return ImportAnswer::No;
  }

  void progressLoad() override {
    m_progress = std::make_unique<QDialog>(QApplication::activeWindow());
    m_progress->setWindowTitle(kProgramTitle);
    m_label = new QLabel(m_progress.get());
    m_bar = new QProgressBar(m_progress.get());
    m_bar->setRange(0, 0);
    auto* layout = new QVBoxLayout(m_progress.get());
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
  }
  void progressMax(qint32 n) override {
    if (!m_progress) progressLoad();
    m_bar->setRange(0, n);
    m_bar->setValue(0);
  }
  void progressSay(const QString& text) override {
    if (!m_progress) progressLoad();
    m_label->setText(text);
  }
  void progressShow() override {
    if (!m_progress) progressLoad();
    m_progress->show();
  }
  void progressTick() override {
    if (m_bar && m_bar->value() < m_bar->maximum()) m_bar->setValue(m_bar->value() + 1);
  }
  void progressClose() override {
    m_label = nullptr;
    m_bar = nullptr;
    m_progress.reset();
  }

  QString pickFolder(const QString& preset) override {
    const QString start = QFileInfo(preset).isDir() ? preset : QString();
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                             QStringLiteral("Please Select a Music Folder..."), start);
  }

  QString chooseImportFile() override {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Select Import File..."),
                                        QString(), QStringLiteral("BRV Import Files (*.imp *.IMP)"));
  }

  void loadLookupIndex() override { showGetData(QApplication::activeWindow()); }

  void setBusyPointer(bool busy) override {
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  }

  void yield() override { QCoreApplication::processEvents(); }

 private:
  std::unique_ptr<QDialog> m_progress;
  QLabel* m_label = nullptr;
  QProgressBar* m_bar = nullptr;
  bool m_busy = false;
};

ImportDialogs* gInstalled = nullptr;

}  // namespace

ImportDialogs& importDialogs() {
  static StandardImportDialogs standard;
  return gInstalled ? *gInstalled : standard;
}

void setImportDialogs(ImportDialogs* dialogs) { gInstalled = dialogs; }

}  // namespace brv
