#pragma once

#include <QString>

namespace brv {

// The answers of the three-way replace question.
enum class ImportAnswer : qint16 { No = 1, Yes = 2, YesToAll = 3 };

// The windows the import engine works through: the three-way question, the progress
// window of the recognition, the folder picker, the open-file dialog for import files and
// the lookup index's load window. The program's shared dialogs (installed by the library
// window's room) answer unless a test has installed a scripted double.
class ImportDialogs {
 public:
  virtual ~ImportDialogs() = default;

  // The question with "YES", "NO" and "YES TO ALL", modal; closing it answers No.
  virtual ImportAnswer Ask(const QString& message, const QString& title) = 0;

  // The progress window, in its calling order: load, Max, Say, show, Tick per step, close.
  virtual void progressLoad() = 0;
  virtual void progressMax(qint32 n) = 0;
  virtual void progressSay(const QString& text) = 0;
  virtual void progressShow() = 0;
  virtual void progressTick() = 0;
  virtual void progressClose() = 0;

  // The folder picker, preset to the folder when it exists, shown modally; the folder
  // picked, or empty when the user cancelled.
  virtual QString pickFolder(const QString& preset) = 0;

  // The open-file dialog "Select Import File..." for "*.imp"; empty when cancelled.
  virtual QString chooseImportFile() = 0;

  // Shows the lookup index's load window modally over the main window.
  virtual void loadLookupIndex() = 0;

  // The main window's busy pointer during a recognition, and back to the default.
  virtual void setBusyPointer(bool busy) = 0;

  // Lets pending window messages run, so the windows stay responsive in a long step.
  virtual void yield() = 0;
};

// No windows: every question answered No, nothing picked or chosen; a base for doubles and
// for programs without a screen.
class QuietImportDialogs : public ImportDialogs {
 public:
  ImportAnswer Ask(const QString&, const QString&) override { return ImportAnswer::No; }
  void progressLoad() override {}
  void progressMax(qint32) override {}
  void progressSay(const QString&) override {}
  void progressShow() override {}
  void progressTick() override {}
  void progressClose() override {}
  QString pickFolder(const QString&) override { return QString(); }
  QString chooseImportFile() override { return QString(); }
  void loadLookupIndex() override {}
  void setBusyPointer(bool) override {}
  void yield() override {}
};

ImportDialogs& importDialogs();
void setImportDialogs(ImportDialogs* dialogs);  // nullptr puts the program's dialogs back
// The program's own dialogs; until they are set, QuietImportDialogs answers.
void setProgramImportDialogs(ImportDialogs* dialogs);

}  // namespace brv
