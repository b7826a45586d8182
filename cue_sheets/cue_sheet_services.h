#pragma once

#include "frame/sheet_settings.h"

#include <QString>

#include <functional>

namespace brv {

// What start-up, the main window and the library window ask of the cue-sheet viewers. The
// program's viewers (cue_sheets.h) answer unless a test installs a double.
class CueSheetServices {
 public:
  virtual ~CueSheetServices() = default;

  // The office suite's version text, empty when it cannot be found. Traces "Word Found" or
  // the failure and "Word Not Found". Never fails. Start-up enables "Create New Blank Cue
  // Sheet" from the result.
  virtual QString WhatsTheWord() = 0;
  // The same, for start-up, which does not wait for the suite: answer gets the version at
  // once when it is known without asking the suite, and otherwise once the suite has
  // answered in the background (from the event loop).
  virtual void WhatsTheWordLater(std::function<void(const QString&)> answer) { answer(WhatsTheWord()); }
  // Ends the office suite kept since start-up (shut-down).
  virtual void quitWord() = 0;

  // Opens the file in the viewer that fits its extension (writes the generated pages first).
  virtual void ShowSheet(const QString& file) = 0;
  // Shows a reference file in the reference viewer; mode 2 from the main window's menu.
  virtual void ShowReference(const QString& file, int mode) = 0;
  // Closes the current rich-text, web and document viewers.
  virtual void CloseSheets() = 0;

  // Puts new viewer windows of the kind (true: top-level, false: MDI child) into the three
  // viewer slots; they load on first use.
  virtual void setViewerKind(bool onTop) = 0;
  // Start-up: loads the rich-text viewer, the web viewer and the reference viewer, hidden.
  virtual void loadViewers() = 0;
  // Moves and sizes the current web and document viewers from the values (twips); loads
  // them when they are not loaded yet. sheet.cfg's reader calls it, and start-up with an
  // unreadable sheet.cfg after reverting the values.
  virtual void placeViewers(const SheetSettings& settings) = 0;

  // "Create New Blank Cue Sheet": a new empty document in the current document viewer,
  // which is then shown. False when it could not be done (the command stays silent).
  virtual bool createNewDocument() = 0;
  // The document viewer's menu bar and tool bars: set, then report the state read back.
  virtual bool setWordMenuBar(bool shown) = 0;
  virtual bool setWordToolbars(bool shown) = 0;
  // The Word settings window, modal.
  virtual void showWordSettings() = 0;
};

CueSheetServices& cueSheetServices();

// The viewers' program-wide geometry (gSheetHeight ... gWordTop), kept by sheet.cfg.
SheetSettings& sheetSettings();
void setCueSheetServices(CueSheetServices* services);  // nullptr puts the viewers back

}  // namespace brv
