#pragma once

#include "cue_sheets/cue_sheet_services.h"

#include <QPointer>

namespace brv {

class FMainApplication;
class frmSheet;
class frmSheetDoc;
class frmSheetRef;
class frmSheetWeb;

// A reference file's path as it lies on disk: its folder and name looked up without regard
// to letter case (the given path when nothing matches).
QString referenceFileOnDisk(const QString& file);

// Which viewer a cue sheet opens in, by its extension.
enum class SheetViewer { RichText, PlainText, Web, Office, OwnApplication, Empty };

// The extension as the file name ends: from its last "." (folders included) to the end; empty
// when the name holds no ".".
QString sheetExtension(const QString& file);
SheetViewer viewerForExtension(const QString& extension);

// The cue-sheet viewers: the rich-text, web and reference viewers in the window slots
// gSheetForm, gWebSheetForm and frmSheetRef, and the commands that open and close sheets.
class CueSheets final : public CueSheetServices {
 public:
  CueSheets();
  ~CueSheets() override;

  QString WhatsTheWord() override;
  void WhatsTheWordLater(std::function<void(const QString&)> answer) override;
  void quitWord() override {}
  void ShowSheet(const QString& file) override;
  void ShowReference(const QString& file, int mode) override;
  void CloseSheets() override;
  void setViewerKind(bool onTop) override;
  void loadViewers() override;
  void placeViewers(const SheetSettings& settings) override;
  bool createNewDocument() override;
  bool setWordMenuBar(bool shown) override;
  bool setWordToolbars(bool shown) override;
  void showWordSettings() override;

  // The window slots, loading the window when it is not loaded.
  frmSheet* gSheetForm();
  frmSheetWeb* gWebSheetForm();
  frmSheetRef* sheetRef();
  FMainApplication* gWordSheetForm();
  frmSheetDoc* sheetDoc();
  // The slots as they are, without loading.
  frmSheet* loadedSheetForm() const;
  frmSheetWeb* loadedWebSheetForm() const;
  frmSheetRef* loadedSheetRef() const;
  FMainApplication* loadedWordSheetForm() const;
  frmSheetDoc* loadedSheetDoc() const;
  bool viewersOnTop() const { return m_onTop; }
  // Drops every viewer window (the end of the run, or a test).
  void unloadAll();

 private:
  void openSheet(const QString& file);
  void showOfficeDocument(const QString& file);
  void showOwnApplication(const QString& file);
  bool raiseShownViewer();

  QPointer<frmSheet> m_sheet;
  QPointer<frmSheetWeb> m_web;
  QPointer<frmSheetRef> m_ref;
  QPointer<FMainApplication> m_word;
  QPointer<frmSheetDoc> m_doc;
  bool m_onTop = false;
  bool m_menuBar = true;
  bool m_toolbars = true;
};

// The program's one set of viewers, the one cueSheetServices() answers with when no double
// is installed.
CueSheets& cueSheets();

}  // namespace brv
