#pragma once

#include "cue_sheets/generated_pages.h"

#include <QStackedWidget>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPdfDocument;
class QPdfView;
class QPrinter;
class QTextBrowser;

namespace brv {

class LibraryPageView;
class PdfPane;

// The viewers' browser: HTML pages in a text browser, PDF files in a PDF view. It goes to a
// file only while the window's navigation permission says so; links inside a page follow
// the same permission.
class SheetBrowser : public QStackedWidget {
  Q_OBJECT
 public:
  explicit SheetBrowser(QWidget* parent = nullptr);
  ~SheetBrowser() override;

  std::function<bool()> allowNavigation;

  // Loads the file, when allowed; false when navigation was stopped or the file could not
  // be read. downloadComplete follows every load that went ahead.
  bool Navigate2(const QString& file);

  bool hasDocument() const { return m_kind != Kind::None; }
  bool isHtmlDocument() const { return m_kind == Kind::Html; }
  bool isPdfDocument() const { return m_kind == Kind::Pdf; }
  QString file() const { return m_file; }

  // The HTML document's title and body.
  QString title() const;
  void setTitle(const QString& title);
  void setBodyHtml(const QString& html);
  // The library page's table, shown in place of the page's empty body: a table of tens of
  // thousands of songs is more than a text browser lays out without freezing the program.
  void showLibraryPage(std::vector<LibraryPageRow> rows);
  bool isLibraryPageShown() const;

  // Prints the whole document on the printer; false when there is nothing to print.
  bool print(QPrinter* printer) const;

  QTextBrowser* html() const { return m_html; }
  // Null until the first PDF is shown.
  QPdfView* pdf() const;
  QPdfDocument* pdfDocument() const;
  LibraryPageView* libraryPage() const { return m_libraryPage; }

 signals:
  void downloadComplete();

 private:
  enum class Kind { None, Html, Pdf };
  void followLink(const QUrl& url);

  QTextBrowser* m_html;
  std::unique_ptr<PdfPane> m_pdfPane;
  LibraryPageView* m_libraryPage;
  Kind m_kind = Kind::None;
  QString m_file;
  QString m_source;  // the HTML page as read, so that a body can be replaced
};

// A PDF's pages print as images at the printer's resolution, but no finer than this: at
// 600 dots an inch a letter page is 140 MB as it is drawn.
constexpr int kMaxPdfPrintDpi = 600;
int pdfPrintResolution(const QPrinter* printer);

// The browser viewers' print step: the print dialog, then the whole document. "The Print
// command is currently disabled." while nothing is shown; "Print command Error: " and the
// reason when it cannot print. prepareForError: the playlist window steps aside before the
// error as well.
void printBrowserSheet(SheetBrowser* browser, QWidget* parent, bool prepareForError);

// The browser viewers' layout: the browser fills the window but for the print button's band
// at the bottom, which holds the button at the left.
void layoutBrowserWindow(QWidget* window, SheetBrowser* browser, QWidget* printButton);

}  // namespace brv
