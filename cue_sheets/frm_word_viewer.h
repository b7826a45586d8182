#pragma once

#include "cue_sheets/viewer_window.h"

#include <QDateTime>
#include <QString>

class QFileSystemWatcher;
class QPushButton;
class QTimer;

namespace brv {

class SheetBrowser;

// The name a saved document is offered under as the selected song's cue sheet: the file
// name itself when it ends in ".doc", ".xls" or ".docx" (case counts), else with ".doc" added.
QString attachableDocumentName(const QString& savedFile);

// Offers a saved document to the library grid's selected song as its cue sheet, unless the
// song holds that name already: on Yes the song's CueSheet becomes the name and AutoSheet 1.
// The library is saved later, with its next save. No song selected: nothing is asked.
void offerDocumentToSong(const QString& savedFile);

// The Word viewer for Word and Excel cue sheets, in both kinds: FMainApplicationTop (stays
// above other windows) and FMainApplicationChild (in the main window). LibreOffice turns the
// document into a PDF, shown read-only here; "Edit" opens the document in LibreOffice's own
// window, and a document saved there is converted and shown again once its save has settled.
class FMainApplication : public ViewerWindow {
  Q_OBJECT
 public:
  explicit FMainApplication(bool onTop, QWidget* parent = nullptr);
  ~FMainApplication() override;

  // Load step: the menu-bar and tool-bar flags from the main window's check marks (and the
  // marks back from the flags), then the Word viewer's stored geometry.
  void load();
  // Opens the document; true when it could not be shown (the viewer then stays empty).
  bool JustOpen(const QString& file);
  // A new, empty document in LibreOffice's own window; false when LibreOffice did not start.
  bool createNew();
  // The open document's file; empty for none or a new one.
  QString document() const { return m_file; }
  // Closes the document: the caption says "[None]".
  void closeDocument();
  // Shows the document again when it was saved since it was shown, and offers it to the
  // selected song. True when it was shown again.
  bool refreshIfSaved();
  // How long the document must stay unchanged after a save before it is shown again.
  static constexpr int kSettleMs = 1000;

  bool MenuBar() const { return m_menuBar; }
  bool Toolbars() const { return m_toolbars; }
  bool setMenuBar(bool shown);
  bool setToolbars(bool shown);

  // The window's geometry becomes the Word viewer's stored geometry; a window dragged off
  // the top or left edge is stored at 0 there.
  void storeWordGeometry();

  SheetBrowser* oFramer;
  QPushButton* cmdEdit;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void onPrint() override;
  void activated() override;
  QAbstractScrollArea* sheetView() const override;

 private:
  enum class Shown { Yes, Failed, Replaced };
  Shown showConverted(const QString& file);
  void editDocument();
  void layoutControls();
  void watch(const QString& file);
  void documentTouched();

  QString m_file;
  QDateTime m_shownStamp;
  qint64 m_shownSize = -1;
  // The document as the watcher last found it.
  QDateTime m_touchedStamp;
  qint64 m_touchedSize = -1;
  // Counts the documents opened and closed here: a conversion that comes back to a viewer
  // that has moved on since (another document, or none) is dropped.
  int m_serial = 0;
  bool m_refreshing = false;
  bool m_refreshAgain = false;
  QFileSystemWatcher* m_watcher;
  QTimer* m_settle;
  bool m_menuBar = true;
  bool m_toolbars = true;
  bool m_layout = false;
};

}  // namespace brv
